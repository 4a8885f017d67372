// The settings file from arbitrary bytes: parsing never crashes, and whatever
// it accepts is written back to a file that reads as the same values.
//
// Random bytes almost never carry a matching checksum, so each input is tried
// twice: as a whole file, and as the body of a file whose header, entry count
// and checksum are made to fit, so that the entry parser behind the checksum
// is fuzzed as well.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "stage/settings_store.h"

namespace {

using Values = std::map<std::string, std::string, std::less<>>;

void check(std::string_view text) {
  Values values;
  std::string reason;
  if (!stage::SettingsStore::parse(text, values, reason)) {
    if (!values.empty() || reason.empty()) std::abort();
    return;
  }
  const std::string written = stage::SettingsStore::serialize(values);
  Values reread;
  if (!stage::SettingsStore::parse(written, reread, reason) || reread != values) std::abort();
}

// The file's first line, as the store writes it (an empty store is just the
// header and the end line).
const std::string& header() {
  static const std::string text = [] {
    const std::string empty = stage::SettingsStore::serialize({});
    return empty.substr(0, empty.find('\n') + 1);
  }();
  return text;
}

std::string withFittingEnd(std::string_view body) {
  std::string file = header();
  file.append(body);
  if (file.back() != '\n') file += '\n';
  const size_t lines = static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) - 1;
  const auto crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(file.data()), uInt(file.size())));
  char end[64];
  std::snprintf(end, sizeof end, "end %zu %08x\n", lines, crc);
  return file + end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text);
  check(withFittingEnd(text));
  return 0;
}
