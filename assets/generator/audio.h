// Audio: sample buffers, the little synthesiser the sound recipes are built
// from, and MP3 encoding with LAME.
//
// Guarantees: all synthesis is deterministic (noise comes from a seeded
// generator); a loop buffer is exactly periodic, so its end joins its start
// without a step. encodeMp3 writes CBR MPEG audio with a LAME Info tag that
// records encoder delay and padding, so gapless decoders give back exactly the
// samples that went in. It does not resample.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace busyday::assets {

constexpr int kSampleRate = 44100;

struct Pcm {
  int rate = kSampleRate;
  std::vector<float> samples;  // mono, -1..1
};

class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float white();  // -1..1
  double uniform();  // 0..1

 private:
  uint64_t state_;
};

// A buffer being composed. When `loop` is set, everything added past the end
// wraps around to the start, so the finished buffer repeats seamlessly.
class Track {
 public:
  Track(double seconds, bool loop);
  size_t size() const { return s_.size(); }
  double seconds() const { return double(s_.size()) / kSampleRate; }
  bool loop() const { return loop_; }
  float& at(long i);
  std::vector<float>& data() { return s_; }

  // A tone with harmonics: partial k (1-based) has amplitude partials[k-1] and
  // decays with time constant decay / k (seconds); attack in seconds.
  void tone(double t0, double freq, double dur, double amp, std::vector<double> partials, double decay,
            double attack = 0.004, double vibratoHz = 0, double vibratoDepth = 0);
  // A sine sweeping from f0 to f1 (exponentially) with a smooth bell envelope.
  void sweep(double t0, double dur, double f0, double f1, double amp, double harmonic2 = 0);
  // Filtered noise: band between lowHz and highHz, envelope attack / hold / release.
  void noise(double t0, double dur, double amp, double lowHz, double highHz, double attack, double release,
             Noise& rng);
  // Adds another buffer at t0 with a gain.
  void add(const std::vector<float>& other, double t0, double gain);

  // Scales the buffer so its peak is `peak`.
  void normalize(double peak);
  // Short fades at both ends (not for loops).
  void fadeEdges(double inSeconds, double outSeconds);

 private:
  std::vector<float> s_;
  bool loop_;
};

// Continuous filtered noise, made loopable by a crossfade when `loop` is set.
std::vector<float> noiseBed(double seconds, double lowHz, double highHz, bool loop, Noise& rng);
// One-pole filters in place.
void lowpass(std::vector<float>& s, double hz);
void highpass(std::vector<float>& s, double hz);

// Encodes mono PCM as MP3 bytes; nothing (with a message) on failure.
std::optional<std::vector<uint8_t>> encodeMp3(const Pcm& pcm, int kbps, std::string& error);

}  // namespace busyday::assets
