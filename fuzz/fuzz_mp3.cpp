// MP3 frame headers from arbitrary bytes (the sound length the recording
// backend reports): never a crash, and a length that is a finite number.
// The input is parsed once; mp3DurationSeconds is parseMp3's duration.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "stage/mp3_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto info = stage::parseMp3(std::span<const uint8_t>(data, size));
  if (!info) return 0;
  if (info->sampleRate <= 0 || (info->channels != 1 && info->channels != 2)) std::abort();
  if (info->frames == 0) std::abort();
  const double seconds = info->durationSeconds();
  if (!std::isfinite(seconds) || seconds < 0) std::abort();
  return 0;
}
