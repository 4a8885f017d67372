// SettingsStore: a small persistent key-value store (bools, ints, floats, strings).
//
// Values live in memory; flush() writes them all to "settings.txt" in the
// store's folder: by default $XDG_DATA_HOME/busyday/ (an absolute
// XDG_DATA_HOME only), else ~/.local/share/busyday/. The file is read lazily,
// at the first get or set after construction or setDirectory().
//
// Guarantees:
// - A flush is atomic: the new contents go to a fresh temporary file made
//   exclusively in the same folder (no planted file or link is ever opened),
//   which is synced and renamed over the old file, and the folder is synced.
//   A crash at any moment leaves the old or the new file, complete; the next
//   flush removes the temporary file such a crash leaves.
// - Only a regular file is read: a FIFO, device or folder in its place reads
//   as defaults with one log line, without blocking.
// - A file that is corrupt, truncated, binary, larger than kMaxFileSize or
//   unreadable reads as defaults with one log line; it is left as it is until
//   the next flush replaces it. A missing file is simply empty.
// - Keys and string values may hold any bytes (newlines, '=', backslashes, NUL);
//   they are escaped in the file and read back unchanged.
// - A getter returns its default when the key is absent or holds a value that
//   does not parse as the asked type (e.g. getIntegerForKey on "abc").
//
// - Values set since the last flush are written when the store lets go of its
//   folder: at destruction (the process-wide store's at normal exit) and on
//   setDirectory(). So a value stored without an explicit flush still reaches
//   the next launch. A store with no changes never rewrites its file on its own.
//
// It does not: save after every set (a crash loses what was not flushed),
// merge with other processes writing the same file, or lock. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace stage {

class SettingsStore {
 public:
  static constexpr size_t kMaxFileSize = 1u << 20;  // bytes, for reading and writing
  static constexpr const char* kFileName = "settings.txt";
  // What a temporary file's name adds to the settings file's (mkstemp's pattern).
  static constexpr const char* kTemporarySuffix = ".tmp-XXXXXX";

  // The process-wide store, in the default folder until setDirectory().
  static SettingsStore& getInstance();
  // The folder that the process-wide store uses by default; empty when neither XDG_DATA_HOME nor HOME is known.
  static std::string defaultDirectory();

  // An independent store for the given folder (created on the first flush).
  explicit SettingsStore(std::string directory);
  // Flushes values that changed since the last flush.
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Flushes unflushed changes to the current folder, then uses the settings file of another folder.
  void setDirectory(std::string directory);
  const std::string& getDirectory() const { return directory_; }
  // The full path of the settings file.
  std::string getFilePath() const;

  bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
  int getIntegerForKey(std::string_view key, int defaultValue = 0) const;
  float getFloatForKey(std::string_view key, float defaultValue = 0.0f) const;
  std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;

  void setBoolForKey(std::string_view key, bool value);
  void setIntegerForKey(std::string_view key, int value);
  // Stored as the shortest text that reads back as the same float (locale-independent).
  void setFloatForKey(std::string_view key, float value);
  void setStringForKey(std::string_view key, std::string_view value);
  void deleteValueForKey(std::string_view key);
  bool hasKey(std::string_view key) const;

  // True when values changed since the last successful flush (or load).
  bool hasUnflushedChanges() const { return dirty_; }

  // Writes every value to the file atomically. False (and one log line) when it
  // could not be written, or would be larger than kMaxFileSize; the old file then stays.
  bool flush();

  // The file's text for the given values, and back; exposed for tests and tools.
  static std::string serialize(const std::map<std::string, std::string, std::less<>>& values);
  // False, with the reason, when the text is not a complete settings file.
  static bool parse(std::string_view text, std::map<std::string, std::string, std::less<>>& values,
                    std::string& reason);

 private:
  void ensureLoaded() const;
  void removeStrayTemporaries() const;
  const std::string* find(std::string_view key) const;
  void set(std::string_view key, std::string value);

  std::string directory_;
  mutable std::map<std::string, std::string, std::less<>> values_;
  mutable bool loaded_ = false;
  bool dirty_ = false;
};

}  // namespace stage
