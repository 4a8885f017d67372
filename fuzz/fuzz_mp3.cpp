// MP3 frame headers from arbitrary bytes (the sound length the recording
// backend reports): never a crash, and a length that is a finite number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "stage/mp3_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const auto info = stage::parseMp3(bytes);
  const double seconds = stage::mp3DurationSeconds(bytes);
  if (!std::isfinite(seconds) || seconds < 0) std::abort();
  if (info && (info->sampleRate <= 0 || (info->channels != 1 && info->channels != 2))) std::abort();
  if (!info && seconds != 0) std::abort();
  return 0;
}
