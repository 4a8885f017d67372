#include "stage/random.h"

#include <cmath>
#include <utility>

namespace stage {

Random& Random::getInstance() {
  static Random instance{std::random_device{}()};
  return instance;
}

int Random::uniformInt(int min, int max) {
  if (min > max) std::swap(min, max);
  const uint64_t range = uint64_t(int64_t(max) - int64_t(min)) + 1;  // 1 .. 2^32
  if (range == (uint64_t(1) << 32)) return int(int64_t(min) + int64_t(nextUint32()));
  // Draws at or above the largest multiple of range would favour the low
  // values; they are drawn again (at most half of all draws, usually none).
  const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % range);
  uint64_t r = nextUint32();
  while (r >= limit) r = nextUint32();
  return int(int64_t(min) + int64_t(r % range));
}

float Random::uniform01() {
  // The top 24 bits fill a float's mantissa exactly, so no rounding can reach 1.
  return float(nextUint32() >> 8) * (1.0f / 16777216.0f);
}

float Random::uniformReal(float min, float max) {
  if (min > max) std::swap(min, max);
  // In double, so that the width of the widest float range does not overflow.
  const auto r = float(double(min) + (double(max) - double(min)) * double(uniform01()));
  // Rounding can land on max itself when the range is wide; keep it half-open.
  if (r >= max && max > min) return std::nextafter(max, min);
  return r;
}

}  // namespace stage
