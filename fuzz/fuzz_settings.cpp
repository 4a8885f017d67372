// The settings file from arbitrary bytes: parsing never crashes, and whatever
// it accepts is written back to a file that reads as the same values.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "stage/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string, std::less<>> values;
  std::string reason;
  if (!stage::SettingsStore::parse(text, values, reason)) {
    if (!values.empty() || reason.empty()) std::abort();
    return 0;
  }
  const std::string written = stage::SettingsStore::serialize(values);
  std::map<std::string, std::string, std::less<>> reread;
  if (!stage::SettingsStore::parse(written, reread, reason) || reread != values) std::abort();
  return 0;
}
