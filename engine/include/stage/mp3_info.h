// Mp3Info: what an MP3 stream is made of, read from its frame headers alone.
//
// Guarantees: the duration is exact for files that carry a Xing/Info (with a
// LAME tag: encoder delay and padding removed) or VBRI header, and otherwise
// is the number of whole frames found times the samples per frame. A leading
// ID3v2 tag and trailing ID3v1/APE tags are skipped. Any byte sequence is safe
// to parse: a file with no run of valid frames is reported as not an MP3.
//
// It does not decode audio, check CRCs or support free-format bitrates.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace stage {

struct Mp3Info {
  int sampleRate = 0;          // Hz
  int channels = 0;            // 1 or 2
  int samplesPerFrame = 0;     // per channel
  uint64_t frames = 0;         // audio frames (a Xing/Info frame is not counted)
  uint64_t samples = 0;        // per channel, after encoder delay and padding
  bool hasLengthHeader = false;  // a Xing/Info or VBRI header gave the frame count
  double durationSeconds() const { return sampleRate > 0 ? double(samples) / sampleRate : 0.0; }
};

// Parses an MP3 file's bytes; nothing when they hold no valid MPEG audio frames.
std::optional<Mp3Info> parseMp3(std::span<const uint8_t> bytes);

// The playing time of an MP3 file's bytes in seconds; 0 when it is not an MP3.
double mp3DurationSeconds(std::span<const uint8_t> bytes);

}  // namespace stage
