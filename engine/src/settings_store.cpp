/*
 * Keeps string settings in a sorted map backed by one checksummed text file. The first access
 * loads the file through ensureLoaded; typed getters and setters convert to and from strings on
 * top of find and set. Changes stay in memory, marked by dirty_, until flush, setDirectory or the
 * destructor writes the whole map out. serialize and parse are each other's inverse, so a change
 * to the format has to be made in both. A file that fails a check is dropped as a whole, and the
 * callers' defaults apply.
 */
#include "stage/settings_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "stage/file_utils.h"
#include "stage/log.h"

namespace stage {

namespace {

// The first line names the format; the last line carries the number of
// entries and a CRC-32 of everything before it, so that a file cut short or
// damaged anywhere is recognised as such.
constexpr std::string_view kHeader = "busyday-settings 1\n";
constexpr std::string_view kEndTag = "end ";

using Values = std::map<std::string, std::string, std::less<>>;

// Leaves only printable ASCII in the file, with '=' and line breaks escaped, so the first raw '='
// on a line is the separator and a newline ends an entry.
void appendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char ch : bytes) {
    // Unsigned, because a byte of 0x80 or more could be a negative char and index outside kHex.
    // Byte 0xC3 gives digits 12 and 3, written as \xc3.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F && c != '=') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reverses appendEscaped. Raw control bytes, unknown escapes and uppercase hex digits are refused.
// On false, out may hold a part of the text.
bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
      out += c;
      continue;
    }
    if (++i >= text.size()) return false;
    if (text[i] == '\\') {
      out += '\\';
    } else if (text[i] == 'n') {
      out += '\n';
    } else if (text[i] == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

uint32_t crcOf(std::string_view bytes) {
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Succeeds only if the whole text is one number in range: "12px" fails even though from_chars
// stored 12, so callers must ignore out on false.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::string errnoText() { return std::strerror(errno); }

// write may take only part of the data, so the loop drops what was taken and goes on. A call
// interrupted by a signal is repeated.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace

// Created on the first call, which is also when the environment is read; later changes to the
// variables do not move the store.
SettingsStore& SettingsStore::getInstance() {
  static SettingsStore instance(defaultDirectory());
  return instance;
}

// Tries XDG_DATA_HOME, then HOME, then the user's passwd entry. HOME=/home/u gives
// /home/u/.local/share/busyday. An empty result means there is no folder, and the store then works
// in memory only.
std::string SettingsStore::defaultDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid by the XDG rules and are ignored.
  if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "busyday").string();
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return {};
  return (std::filesystem::path(home) / ".local" / "share" / "busyday").string();
}

// Reads nothing yet; the file is opened on the first access to a value.
SettingsStore::SettingsStore(std::string directory) : directory_(std::move(directory)) {}

SettingsStore::~SettingsStore() {
  if (dirty_) flush();
}

// Pending changes go to the old folder, so the flush must come before directory_ changes. Clearing
// loaded_ makes the next access read the file in the new one.
void SettingsStore::setDirectory(std::string directory) {
  if (dirty_) flush();
  directory_ = std::move(directory);
  values_.clear();
  loaded_ = false;
  dirty_ = false;
}

std::string SettingsStore::getFilePath() const {
  if (directory_.empty()) return {};
  return (std::filesystem::path(directory_) / kFileName).string();
}

// The map's order makes equal values give equal bytes. An empty map still yields a header and an
// end line with count 0.
std::string SettingsStore::serialize(const Values& values) {
  std::string out(kHeader);
  for (const auto& [key, value] : values) {
    appendEscaped(out, key);
    out += '=';
    appendEscaped(out, value);
    out += '\n';
  }
  char end[64];
  // The checksum is taken before the end line is appended, so it covers the header and the entries
  // but not itself; parse computes it over the same range.
  std::snprintf(end, sizeof end, "end %zu %08x\n", values.size(), crcOf(out));
  out += end;
  return out;
}

// Checks the frame first (header, final newline, end line, checksum) and only then reads entries.
// On false, values is empty and reason completes a sentence for the log.
bool SettingsStore::parse(std::string_view text, Values& values, std::string& reason) {
  values.clear();
  if (text.substr(0, kHeader.size()) != kHeader) {
    reason = "it does not start with the settings header";
    return false;
  }
  if (text.empty() || text.back() != '\n') {
    reason = "its last line is cut short";
    return false;
  }
  // Starts the search just before the final newline to find the one that precedes the last line.
  // The header check has already ruled out a text too short for the subtraction.
  const size_t endLine = text.rfind('\n', text.size() - 2);
  if (endLine == std::string_view::npos || endLine + 1 < kHeader.size()) {
    reason = "it has no end line";
    return false;
  }
  const std::string_view body = text.substr(0, endLine + 1);
  // Both newlines around the end line are left out: with a size of 20 and endLine at 5, it takes
  // 20 - 5 - 2 = 13 characters, from 6 to 18.
  const std::string_view end = text.substr(endLine + 1, text.size() - endLine - 2);
  size_t count = 0;
  uint32_t crc = 0;
  {
    if (end.substr(0, kEndTag.size()) != kEndTag) {
      reason = "it has no end line";
      return false;
    }
    const std::string_view rest = end.substr(kEndTag.size());
    const size_t space = rest.find(' ');
    const std::string_view crcText = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
    // The length test must come before from_chars, which is given exactly eight characters.
    // Comparing the end pointer makes sure that all eight were hex digits.
    if (space == std::string_view::npos || !parseNumber(rest.substr(0, space), count) || crcText.size() != 8 ||
        std::from_chars(crcText.data(), crcText.data() + 8, crc, 16).ptr != crcText.data() + 8) {
      reason = "its end line is malformed";
      return false;
    }
  }
  if (crcOf(body) != crc) {
    reason = "its checksum does not match its contents";
    return false;
  }
  std::string key, value;
  size_t pos = kHeader.size();
  size_t entries = 0;
  while (pos < body.size()) {
    // Always finds a newline, as body ends with one.
    const size_t eol = body.find('\n', pos);
    const std::string_view line = body.substr(pos, eol - pos);
    pos = eol + 1;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !unescape(line.substr(0, eq), key) || !unescape(line.substr(eq + 1), value)) {
      reason = "line " + std::to_string(entries + 2) + " is not an escaped key=value pair";
      values.clear();
      return false;
    }
    // A repeated key keeps its last value, while entries counts both lines.
    values.insert_or_assign(key, value);
    ++entries;
  }
  if (entries != count) {
    reason = "it holds " + std::to_string(entries) + " entries where its end line says " + std::to_string(count);
    values.clear();
    return false;
  }
  return true;
}

// Runs at most once per folder, and const getters may trigger it. loaded_ is set before any step
// can fail, so an unreadable file is warned about once and not on every access.
void SettingsStore::ensureLoaded() const {
  if (loaded_) return;
  loaded_ = true;
  values_.clear();
  if (directory_.empty()) return;
  const std::string path = getFilePath();
  // Non-blocking, so that a FIFO (or a device) in the file's place cannot
  // hold the game at start: it is refused below as not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A file that does not exist is normal before the first flush, so it gives no warning.
    if (errno != ENOENT) logWarning("settings: cannot read \"%s\" (%s); using defaults", path.c_str(), errnoText().c_str());
    return;
  }
  struct stat st {};
  std::string text;
  std::string problem;
  if (::fstat(fd, &st) != 0) {
    problem = errnoText();
  } else if (!S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
  } else if (size_t(st.st_size) > kMaxFileSize) {
    problem = "it is larger than " + std::to_string(kMaxFileSize) + " bytes";
  } else {
    // Read to the cap, not to the size seen by fstat: the file may have grown since.
    auto read = readAtMost(kMaxFileSize, size_t(st.st_size), [fd](char* buffer, size_t size) -> long {
      for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
      }
    });
    // The error text is taken before close, which could change errno.
    if (!read) problem = errnoText();
    else text = std::move(*read);
    if (problem.empty() && text.size() > kMaxFileSize)
      problem = "it is larger than " + std::to_string(kMaxFileSize) + " bytes";
  }
  ::close(fd);
  // A failed parse puts its reason into problem, so the warning below serves bad contents as well
  // as read errors. dirty_ stays as it is: a damaged file alone does not make the destructor
  // write.
  if (problem.empty() && !parse(text, values_, problem)) values_.clear();
  if (!problem.empty()) {
    values_.clear();
    logWarning("settings: \"%s\" is damaged (%s); using defaults until the next flush replaces it", path.c_str(),
        problem.c_str());
  }
}

// Returns null for a missing key. The pointer leads into values_, so it must not be used after the
// key is deleted or the folder changed.
const std::string* SettingsStore::find(std::string_view key) const {
  ensureLoaded();
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void SettingsStore::set(std::string_view key, std::string value) {
  // Loading must come first: a load after the insert would clear values_ and lose the new value.
  ensureLoaded();
  const auto it = values_.find(key);
  // Setting the value already held does not mark the store dirty, which spares a rewrite at exit.
  if (it != values_.end() && it->second == value) return;
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_ = true;
}

// Accepts exactly "true" and "false"; other text, such as "1" or "True", gives the default.
bool SettingsStore::getBoolForKey(std::string_view key, bool defaultValue) const {
  const std::string* v = find(key);
  if (v && *v == "true") return true;
  if (v && *v == "false") return false;
  return defaultValue;
}

// The stored text must be a whole int: "1.5" leaves ".5" unread and gives the default, as does a
// value out of range.
int SettingsStore::getIntegerForKey(std::string_view key, int defaultValue) const {
  const std::string* v = find(key);
  int out = 0;
  return v && parseNumber(*v, out) ? out : defaultValue;
}

float SettingsStore::getFloatForKey(std::string_view key, float defaultValue) const {
  const std::string* v = find(key);
  float out = 0;
  return v && parseNumber(*v, out) ? out : defaultValue;
}

std::string SettingsStore::getStringForKey(std::string_view key, std::string_view defaultValue) const {
  const std::string* v = find(key);
  return v ? *v : std::string(defaultValue);
}

void SettingsStore::setBoolForKey(std::string_view key, bool value) { set(key, value ? "true" : "false"); }

void SettingsStore::setIntegerForKey(std::string_view key, int value) { set(key, std::to_string(value)); }

void SettingsStore::setFloatForKey(std::string_view key, float value) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  set(key, std::string(buf, result.ptr));
}

void SettingsStore::setStringForKey(std::string_view key, std::string_view value) { set(key, std::string(value)); }

// Deleting a missing key does not mark the store dirty.
void SettingsStore::deleteValueForKey(std::string_view key) {
  ensureLoaded();
  if (const auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

// Must run before flush makes its own temporary file, whose name would match too.
void SettingsStore::removeStrayTemporaries() const {
  // The stem of every temporary name: "settings.txt.tmp-" and six characters.
  const std::string stem = std::string(kFileName) + std::string(kTemporarySuffix).substr(0, 5);
  std::error_code ec;
  // With ec given, a folder that cannot be opened makes an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
    const std::string name = entry.path().filename().string();
    // unlink removes a link itself, never what it points to.
    if (name.size() == stem.size() + 6 && name.compare(0, stem.size(), stem) == 0) ::unlink(entry.path().c_str());
  }
}

bool SettingsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

// Writes the whole map even when nothing has changed. True means the new file is in place; after a
// failure dirty_ is left alone, so unsaved changes are tried again by a later flush or the
// destructor.
bool SettingsStore::flush() {
  // Values from the file that were never asked for must survive the rewrite.
  ensureLoaded();
  if (directory_.empty()) {
    logWarning("settings: no folder for the settings file (set XDG_DATA_HOME or HOME); values are kept in memory only");
    return false;
  }
  const std::string data = serialize(values_);
  const std::string path = getFilePath();
  // ensureLoaded applies the same limit, so a larger file would be refused on the next start and
  // its values lost.
  if (data.size() > kMaxFileSize) {
    logWarning("settings: not writing \"%s\": %zu bytes is more than the %zu that can be read back; the old file is kept",
        path.c_str(), data.size(), kMaxFileSize);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  if (ec) {
    // Said here with its own reason: what writing into it would say next
    // ("No such file or directory") hides why.
    logWarning("settings: cannot make the folder \"%s\" (%s); values are kept in memory only", directory_.c_str(),
               ec.message().c_str());
    return false;
  }

  // Writes go through a fresh temporary file made exclusively in the same
  // folder (mkstemp: O_CREAT | O_EXCL, so a planted name or link is never
  // opened, let alone followed), then renamed over the settings file. Leftovers
  // of writes cut short by a crash are removed first.
  removeStrayTemporaries();
  std::string temp = path + kTemporarySuffix;
  // Fills in the unique part of the name inside temp itself, so unlink and rename below use the
  // real name. The file starts readable by its owner alone; fchmod then opens it to other readers.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  const auto fail = [&](const char* step) {
    // Taken first, since unlink and lstat may overwrite errno.
    const std::string reason = errnoText();
    if (fd >= 0) ::unlink(temp.c_str());
    struct stat old {};
    const bool hasOld = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    logWarning("settings: cannot write \"%s\" (%s: %s); %s", path.c_str(), step, reason.c_str(),
               hasOld ? "the old file is kept" : "values are kept in memory only");
    return false;
  };
  if (fd < 0) return fail("create");
  ::fchmod(fd, 0644);
  if (!writeAll(fd, data)) {
    ::close(fd);
    return fail("write");
  }
  // The data must be on disk before the rename makes it the settings file.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("sync");
  }
  // close can report a write error that came late, so it is checked while the old file is still
  // untouched.
  if (::close(fd) != 0) return fail("close");
  // The rename replaces the old file in one step: a reader sees either the old contents or the
  // new, not a mixture.
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
  // Syncing the folder makes the rename itself durable. Some file systems
  // refuse to sync a directory; the file is complete either way.
  const int dirFd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  dirty_ = false;
  return true;
}

}  // namespace stage
