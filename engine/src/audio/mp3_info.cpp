#include "stage/mp3_info.h"

#include <cstring>

namespace stage {

namespace {

struct FrameHeader {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int layer = 0;    // 1, 2 or 3
  int sampleRate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
  size_t length = 0;  // bytes, header included
  bool hasCrc = false;

  bool sameStream(const FrameHeader& o) const {
    return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
  }
};

// kbps by [MPEG-1 ? 0 : 1][layer - 1][index]
constexpr int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}},
};
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

uint32_t readBE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::optional<FrameHeader> decodeHeader(std::span<const uint8_t> bytes, size_t pos) {
  if (pos + 4 > bytes.size()) return std::nullopt;
  const uint8_t* b = bytes.data() + pos;
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (b[1] >> 3) & 3;
  const int layerBits = (b[1] >> 1) & 3;
  const int bitrateIndex = b[2] >> 4;
  const int rateIndex = (b[2] >> 2) & 3;
  const int emphasis = b[3] & 3;
  // Reserved values, and free format (index 0), whose frame length cannot be
  // known from the header; rejecting them also keeps false syncs rare.
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
      emphasis == 2) {
    return std::nullopt;
  }
  FrameHeader h;
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  h.layer = 4 - layerBits;
  h.hasCrc = (b[1] & 1) == 0;
  h.sampleRate = kSampleRates[h.version == 1 ? 0 : h.version == 2 ? 1 : 2][rateIndex];
  h.channels = (b[3] >> 6) == 3 ? 1 : 2;
  const int padding = (b[2] >> 1) & 1;
  const long bitrate = long(kBitrates[h.version == 1 ? 0 : 1][h.layer - 1][bitrateIndex]) * 1000;
  if (h.layer == 1) {
    h.samplesPerFrame = 384;
    h.length = size_t((12 * bitrate / h.sampleRate + padding) * 4);
  } else if (h.layer == 2 || h.version == 1) {
    h.samplesPerFrame = 1152;
    h.length = size_t(144 * bitrate / h.sampleRate + padding);
  } else {
    h.samplesPerFrame = 576;
    h.length = size_t(72 * bitrate / h.sampleRate + padding);
  }
  if (h.length < 4) return std::nullopt;
  return h;
}

// A header counts as the start of the stream only when the next frame follows
// right after it (or the file ends there): random bytes often look like one
// header, rarely like two in a row.
std::optional<FrameHeader> confirmedHeader(std::span<const uint8_t> bytes, size_t pos) {
  const auto h = decodeHeader(bytes, pos);
  if (!h) return std::nullopt;
  const size_t next = pos + h->length;
  if (next == bytes.size()) return h;
  const auto n = decodeHeader(bytes, next);
  if (!n || !n->sameStream(*h)) return std::nullopt;
  return h;
}

size_t skipId3v2(std::span<const uint8_t> bytes) {
  size_t pos = 0;
  // Some tools write more than one tag in a row.
  while (pos + 10 <= bytes.size() && std::memcmp(bytes.data() + pos, "ID3", 3) == 0) {
    const uint8_t* b = bytes.data() + pos;
    if ((b[6] | b[7] | b[8] | b[9]) & 0x80) break;  // not a valid sync-safe size
    const size_t size = (size_t(b[6]) << 21) | (size_t(b[7]) << 14) | (size_t(b[8]) << 7) | size_t(b[9]);
    const bool footer = (b[5] & 0x10) != 0;
    pos += 10 + size + (footer ? 10 : 0);
  }
  return pos;
}

struct LengthHeader {
  bool isLengthHeader = false;  // the frame is a Xing/Info/VBRI frame, not audio
  std::optional<uint64_t> frames;
  uint32_t delay = 0;
  uint32_t padding = 0;
};

LengthHeader readLengthHeader(std::span<const uint8_t> bytes, size_t pos, const FrameHeader& h) {
  LengthHeader out;
  if (h.layer != 3) return out;
  const size_t end = pos + h.length;
  if (end > bytes.size()) return out;
  const size_t sideInfo = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
  const size_t xing = pos + 4 + (h.hasCrc ? 2 : 0) + sideInfo;
  if (xing + 8 <= end && (std::memcmp(bytes.data() + xing, "Xing", 4) == 0 ||
                          std::memcmp(bytes.data() + xing, "Info", 4) == 0)) {
    out.isLengthHeader = true;
    const uint32_t flags = readBE32(bytes.data() + xing + 4);
    size_t p = xing + 8;
    if (flags & 1) {
      if (p + 4 > end) return out;
      out.frames = readBE32(bytes.data() + p);
      p += 4;
    }
    if (flags & 2) p += 4;    // stream bytes
    if (flags & 4) p += 100;  // seek table
    if (flags & 8) p += 4;    // quality
    // The LAME extension stores encoder delay and padding in 12 bits each,
    // 21 bytes into its block.
    if (p + 24 <= end && std::memcmp(bytes.data() + p, "LAME", 4) == 0) {
      const uint8_t* d = bytes.data() + p + 21;
      out.delay = (uint32_t(d[0]) << 4) | (d[1] >> 4);
      out.padding = ((uint32_t(d[1]) & 0x0F) << 8) | d[2];
    }
    return out;
  }
  // The Fraunhofer header always sits 32 bytes after the frame header.
  const size_t vbri = pos + 4 + 32;
  if (vbri + 18 <= end && std::memcmp(bytes.data() + vbri, "VBRI", 4) == 0) {
    out.isLengthHeader = true;
    out.frames = readBE32(bytes.data() + vbri + 14);
  }
  return out;
}

}  // namespace

std::optional<Mp3Info> parseMp3(std::span<const uint8_t> bytes) {
  size_t pos = skipId3v2(bytes);
  std::optional<FrameHeader> first;
  for (; pos + 4 <= bytes.size(); ++pos) {
    if ((first = confirmedHeader(bytes, pos))) break;
  }
  if (!first) return std::nullopt;

  Mp3Info info;
  info.sampleRate = first->sampleRate;
  info.channels = first->channels;
  info.samplesPerFrame = first->samplesPerFrame;

  const LengthHeader lengthHeader = readLengthHeader(bytes, pos, *first);
  if (lengthHeader.frames && *lengthHeader.frames > 0) {
    info.frames = *lengthHeader.frames;
    info.hasLengthHeader = true;
    const uint64_t total = info.frames * uint64_t(info.samplesPerFrame);
    const uint64_t trimmed = uint64_t(lengthHeader.delay) + lengthHeader.padding;
    info.samples = trimmed < total ? total - trimmed : total;
    return info;
  }
  if (lengthHeader.isLengthHeader) pos += first->length;

  // Walk the frames; after a damaged stretch, resynchronise on the next
  // confirmed header as a decoder would. A last frame cut short is not counted.
  while (pos + 4 <= bytes.size()) {
    const auto h = decodeHeader(bytes, pos);
    if (h && h->sameStream(*first)) {
      if (pos + h->length > bytes.size()) break;
      ++info.frames;
      pos += h->length;
      continue;
    }
    ++pos;
    while (pos + 4 <= bytes.size()) {
      const auto c = confirmedHeader(bytes, pos);
      if (c && c->sameStream(*first)) break;
      ++pos;
    }
  }
  if (info.frames == 0) return std::nullopt;
  info.samples = info.frames * uint64_t(info.samplesPerFrame);
  return info;
}

double mp3DurationSeconds(std::span<const uint8_t> bytes) {
  const auto info = parseMp3(bytes);
  return info ? info->durationSeconds() : 0.0;
}

}  // namespace stage
