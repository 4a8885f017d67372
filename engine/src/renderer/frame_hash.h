// Running hashes of what a frame draws: the queue's items, the backdrop's
// leading commands and a frame's whole sum are kept as 64-bit mixes of their
// words, so that a frame can be compared with the last one without keeping it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace stage::detail {

inline uint64_t mixed(uint64_t h, uint64_t value) { return (h ^ value) * 0x100000001b3ull + (h >> 29); }

inline uint64_t hashBytes(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = mixed(h, word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, bytes - i);
  return mixed(h, tail ^ (static_cast<uint64_t>(bytes) << 56));
}

}  // namespace stage::detail
