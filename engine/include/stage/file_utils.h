// FileUtils: where the game's asset files are found, and what happens when one
// is not there.
//
// Asset names are relative ("GV_Guitar.png", "fonts/Marker Felt.ttf"); they are
// looked up in the search paths in order. Names that could escape the asset
// folders (absolute paths, "..") are refused. A missing or unreadable asset is
// reported once per name: one "missing" report to the observer, one log line,
// and the missing-asset counter goes up by one. Nothing here throws.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class FileUtils {
 public:
  // Files larger than this are refused by readFile (bytes).
  static constexpr size_t kDefaultMaxFileSize = 64u << 20;

  static FileUtils& getInstance();

  void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
  void addSearchPath(std::string path) { searchPaths_.push_back(std::move(path)); }
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // A folder under every search path that is looked in first, holding the
  // same files drawn at `scale` pixels a design point ("hd", 2); an empty
  // folder name turns it off. Files it lacks come from the search path itself.
  void setResolutionFolder(std::string folder, float scale);
  const std::string& getResolutionFolder() const { return resolutionFolder_; }
  // Pixels a design point of the file a name resolves to: the folder's scale
  // when it is found there, else 1.
  float contentScaleForFilename(std::string_view name) const;

  // The full path of an asset, or an empty string when no search path has it.
  std::string fullPathForFilename(std::string_view name) const;
  bool isFileExist(std::string_view name) const { return !fullPathForFilename(name).empty(); }
  // The bytes of an asset, or nothing when it is missing, unreadable or larger than maxSize.
  std::optional<std::vector<uint8_t>> getDataFromFile(std::string_view name,
                                                      size_t maxSize = kDefaultMaxFileSize) const;
  std::optional<std::string> getStringFromFile(std::string_view name, size_t maxSize = kDefaultMaxFileSize) const;

  // Reports an asset that could not be loaded (missing or broken), once per name.
  void reportMissing(std::string_view name);
  // The number of distinct assets reported missing since the last reset.
  size_t missingCount() const { return missing_.size(); }
  const std::vector<std::string>& missingNames() const { return missing_; }
  void resetMissing() { missing_.clear(); }
  // Called once for every newly missing asset (the headless trace writes "missing FILE").
  void setMissingObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

 private:
  std::vector<std::string> searchPaths_;
  std::string resolutionFolder_;
  float resolutionScale_ = 1;
  std::vector<std::string> missing_;
  std::function<void(const std::string&)> observer_;
};

// Reads a whole file by its path (not an asset name), at most maxSize bytes.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path, size_t maxSize);

// Reads a source to its end, or until it has given limit + 1 bytes, so that a
// caller tells one over its limit (even an endless one) from one at it.
// `read(buffer, size)` works as ::read: the bytes it put in the buffer, 0 at
// the end, -1 on an error. The buffer grows with what comes, from `expected`
// bytes (the size the source is thought to have): a limit of megabytes costs
// a file of a few hundred bytes nothing. Nothing when `read` failed.
std::optional<std::string> readAtMost(size_t limit, size_t expected, const std::function<long(char*, size_t)>& read);

}  // namespace stage
