// A file of emscripten's in-memory file system, kept in the browser's local
// storage. localStorage is written at once (not like IndexedDB, whose sync
// may not finish before a reload), so what was mirrored is there on the next load.
#include <cstdlib>
#include <cstdio>
#include <map>
#include <vector>

#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/platform/web_page.h"

extern "C" {
unsigned char* stage_web_storage_get(const char* key, int* size);
int stage_web_storage_set(const char* key, const unsigned char* bytes, int size);
void stage_web_storage_remove(const char* key);
}

namespace stage {
namespace {

// What was stored last for each key, so that an unchanged file is not written again.
std::map<std::string, std::vector<uint8_t>>& lastStored() {
  static std::map<std::string, std::vector<uint8_t>> stored;
  return stored;
}

constexpr size_t kMaxStoredFile = 1u << 20;

}  // namespace

bool WebStorage::restoreFile(const std::string& path, const std::string& key) {
  int size = 0;
  unsigned char* bytes = stage_web_storage_get(key.c_str(), &size);
  if (!bytes) return false;
  std::vector<uint8_t> contents(bytes, bytes + size);
  std::free(bytes);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    log("web: cannot write \"%s\" back from the browser's storage", path.c_str());
    return false;
  }
  const bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  std::fclose(file);
  lastStored()[key] = std::move(contents);
  return ok;
}

void WebStorage::mirrorFile(const std::string& path, const std::string& key) {
  auto contents = readWholeFile(path, kMaxStoredFile);
  auto& stored = lastStored();
  auto last = stored.find(key);
  if (!contents) {
    if (last != stored.end()) {
      stage_web_storage_remove(key.c_str());
      stored.erase(last);
    }
    return;
  }
  if (last != stored.end() && last->second == *contents) return;
  if (!stage_web_storage_set(key.c_str(), contents->data(), static_cast<int>(contents->size()))) {
    log("web: the browser's storage refused \"%s\" (full, or turned off)", key.c_str());
    return;
  }
  stored[key] = std::move(*contents);
}

}  // namespace stage
