/*
 * Finds assets by relative name in an ordered list of search folders and reads them with a size
 * limit. A resolution folder, when set, is tried inside each search folder before the plain file,
 * and contentScaleForFilename follows the same order so that the scale fits the file found.
 * Failures come back as an empty path or nullopt; reportMissing is a separate step that callers
 * take themselves.
 */
#include "stage/file_utils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "stage/log.h"

namespace stage {

namespace fs = std::filesystem;

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

// Accepts names that stay below the folder they are joined to. A leading slash is refused because
// joining an absolute path with fs::path discards the folder before it.
static bool isSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
  const fs::path p{std::string(name)};
  // Compares whole path parts, so "a/../b" is refused while "a..b" passes.
  return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

void FileUtils::setResolutionFolder(std::string folder, float scale) {
  resolutionFolder_ = std::move(folder);
  // The scale counts only together with a folder; without one, or with a scale of zero or less, it
  // falls back to 1.
  resolutionScale_ = resolutionFolder_.empty() || scale <= 0 ? 1 : scale;
}

float FileUtils::contentScaleForFilename(std::string_view name) const {
  if (resolutionFolder_.empty() || !isSafeRelativeName(name)) return 1;
  std::error_code ec;
  // The order must match fullPathForFilename. With a scale of 2, a plain file in the first folder
  // gives 1 even if the second folder holds a sharper one.
  for (const auto& dir : searchPaths_) {
    if (fs::is_regular_file(fs::path(dir) / resolutionFolder_ / std::string(name), ec)) return resolutionScale_;
    if (fs::is_regular_file(fs::path(dir) / std::string(name), ec)) return 1;
  }
  return 1;
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
  if (!isSafeRelativeName(name)) return {};
  // With an error code the file tests return false instead of throwing when a folder is absent or
  // unreadable.
  std::error_code ec;
  for (const auto& dir : searchPaths_) {
    if (!resolutionFolder_.empty()) {
      const fs::path sharper = fs::path(dir) / resolutionFolder_ / std::string(name);
      if (fs::is_regular_file(sharper, ec)) return sharper.string();
    }
    const fs::path candidate = fs::path(dir) / std::string(name);
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  // Without search paths, names are relative to the working directory.
  if (searchPaths_.empty() && fs::is_regular_file(fs::path(std::string(name)), ec)) return std::string(name);
  return {};
}

std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, size_t maxSize) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure. The limit is checked before the buffer is allocated, so an
  // oversized file costs no memory.
  if (size < 0 || static_cast<uint64_t>(size) > maxSize) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A short read counts as failure, whereas an empty file is a success with no bytes.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

// Collects from read until it returns 0, or gives nullopt once it returns a negative number. The
// result may be one byte longer than limit, which is how a caller can tell that there was more.
std::optional<std::string> readAtMost(size_t limit, size_t expected, const std::function<long(char*, size_t)>& read) {
  const size_t cap = limit + 1;
  // The spare byte leaves room for the final read that returns 0. With a limit of 10000 and 5000
  // expected the buffer starts at 5001, and grows to 10001 only if that fills.
  std::string text(std::clamp<size_t>(expected + 1, 4096, cap), '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (text.size() == cap) break;
      text.resize(std::min(cap, text.size() * 2));
    }
    const long n = read(text.data() + got, text.size() - got);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  return text;
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(std::string_view name, size_t maxSize) const {
  const std::string path = fullPathForFilename(name);
  if (path.empty()) return std::nullopt;
  return readWholeFile(path, maxSize);
}

std::optional<std::string> FileUtils::getStringFromFile(std::string_view name, size_t maxSize) const {
  auto bytes = getDataFromFile(name, maxSize);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

void FileUtils::reportMissing(std::string_view name) {
  const std::string key(name);
  // Each name is logged and passed to the observer once, however often it is asked for.
  if (std::find(missing_.begin(), missing_.end(), key) != missing_.end()) return;
  missing_.push_back(key);
  logWarning("missing asset \"%s\": it is not in the asset folders or does not load", key.c_str());
  if (observer_) observer_(key);
}

}  // namespace stage
