// Random: the engine's uniform random source, seedable for tests and autoplay.
//
// The bits come from std::mt19937, whose output the C++ standard fixes; the
// distributions are written here rather than taken from <random>, whose
// results differ between standard libraries. So a seed gives the same
// sequence of every call below on every platform and compiler.
//
// Unseeded, the process-wide instance starts from a seed drawn from
// std::random_device, so that normal play differs from run to run.
//
// It is not cryptographic and not thread-safe (main thread only).
#pragma once

#include <cstdint>
#include <random>

namespace stage {

class Random {
 public:
  static Random& getInstance();

  // A source that starts from this seed.
  explicit Random(uint32_t seed) : engine_(seed) {}

  // Restarts the sequence from this seed.
  void seed(uint32_t value) { engine_.seed(value); }

  // 32 uniform random bits (the next mt19937 output).
  uint32_t nextUint32() { return static_cast<uint32_t>(engine_()); }
  // A uniform integer in [min, max], both ends included, without modulo bias.
  // With min > max the two are swapped.
  int uniformInt(int min, int max);
  // A uniform float in [0, 1): a multiple of 2^-24, 1 never occurs.
  float uniform01();
  // A uniform float in [min, max) (just [min] when min == max; swapped when min > max).
  float uniformReal(float min, float max);

 private:
  std::mt19937 engine_;
};

}  // namespace stage
