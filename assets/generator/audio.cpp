/*
 * Synthesises mono sound in float buffers and encodes it as MP3 with LAME. The composing methods
 * of Track add their samples through at(), which wraps or discards positions outside the buffer,
 * so sounds may overlap and run past the ends. Sums may exceed 1 while composing; normalize sets
 * the final level and encodeMp3 clamps whatever is still too loud. Noise comes from a generator
 * passed in by the caller, and each draw advances it, so changing the order of the calls changes
 * the sound.
 */
#include "audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

float Noise::white() { return float(uniform() * 2.0 - 1.0); }

double Noise::uniform() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The shifts and this multiplication form the xorshift64* generator. Dropping 11 bits leaves 53,
  // as many as a double holds exactly, so the quotient runs from 0 up to but not including 1.
  return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
}

// At least one sample is allocated, so the modulo in at() never divides by zero.
Track::Track(double seconds, bool loop) : s_(size_t(std::max(1.0, std::round(seconds * kSampleRate))), 0.0f), loop_(loop) {}

float& Track::at(long i) {
  static float sink = 0;
  const long n = long(s_.size());
  // The second modulo handles negative positions: with n = 100, i = -1 gives -1, then 99.
  if (loop_) return s_[size_t(((i % n) + n) % n)];
  if (i < 0 || i >= n) {
    // Positions outside a one-shot track share this dummy sample. It is cleared on each call, so
    // reading there gives 0 and writes are lost.
    sink = 0;
    return sink;
  }
  return s_[size_t(i)];
}

void Track::tone(double t0, double freq, double dur, double amp, std::vector<double> partials, double decay,
                 double attack, double vibratoHz, double vibratoDepth) {
  const long start = long(std::lround(t0 * kSampleRate));
  const long count = long(dur * kSampleRate);
  std::vector<double> phase(partials.size(), 0.0);
  // The closing fade lasts 30 ms, or 30 % of a short tone: 15 ms for one of 50 ms.
  const double release = std::min(0.03, dur * 0.3);
  for (long i = 0; i < count; ++i) {
    const double t = double(i) / kSampleRate;
    // An attack of 0 skips the division, since t is never below 0.
    double env = t < attack ? t / attack : 1.0;
    const double left = dur - t;
    if (left < release) env *= std::max(0.0, left / release);
    const double f = freq * (1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * t));
    double v = 0;
    for (size_t k = 0; k < partials.size(); ++k) {
      // The phase is summed step by step because vibrato changes f; computing it from t and the
      // current f would make the wave jump.
      phase[k] += kTwoPi * f * double(k + 1) / kSampleRate;
      // A decay of 0 or less turns the decay off and leaves a steady tone.
      const double d = decay > 0 ? std::exp(-t * double(k + 1) / decay) : 1.0;
      v += partials[k] * d * std::sin(phase[k]);
    }
    at(start + i) += float(amp * env * v);
  }
}

void Track::sweep(double t0, double dur, double f0, double f1, double amp, double harmonic2) {
  const long start = long(std::lround(t0 * kSampleRate));
  const long count = long(dur * kSampleRate);
  double phase = 0;
  for (long i = 0; i < count; ++i) {
    const double u = double(i) / std::max(1l, count - 1);
    // Equal times give equal frequency ratios, so from 200 to 800 Hz the midpoint is 400 Hz. Both
    // frequencies must be above 0.
    const double f = f0 * std::pow(f1 / f0, u);
    phase += kTwoPi * f / kSampleRate;
    const double env = std::sin(3.14159265358979 * u);
    at(start + i) += float(amp * env * env * (std::sin(phase) + harmonic2 * std::sin(2 * phase)));
  }
}

void Track::noise(double t0, double dur, double amp, double lowHz, double highHz, double attack, double release,
                  Noise& rng) {
  std::vector<float> n(size_t(std::max(1.0, dur * kSampleRate)));
  for (auto& v : n) v = rng.white();
  if (highHz > 0) lowpass(n, highHz);
  // The second pass makes the upper slope steeper. A limit of 0 or less leaves out its filter.
  if (highHz > 0) lowpass(n, highHz);
  if (lowHz > 0) highpass(n, lowHz);
  double peak = 1e-9;
  for (float v : n) peak = std::max(peak, double(std::fabs(v)));
  const long start = long(std::lround(t0 * kSampleRate));
  for (size_t i = 0; i < n.size(); ++i) {
    const double t = double(i) / kSampleRate;
    double env = attack > 0 && t < attack ? t / attack : 1.0;
    const double left = dur - t;
    if (release > 0 && left < release) env *= std::max(0.0, left / release);
    // Dividing by the measured peak makes the level independent of the band: with amp 0.5 no
    // sample exceeds 0.35.
    at(start + long(i)) += float(amp * env * n[i] / peak * 0.7);
  }
}

void Track::add(const std::vector<float>& other, double t0, double gain) {
  const long start = long(std::lround(t0 * kSampleRate));
  for (size_t i = 0; i < other.size(); ++i) at(start + long(i)) += float(other[i] * gain);
}

void Track::normalize(double peak) {
  // The tiny floor avoids dividing by zero, and a silent buffer stays silent. A loudest sample of
  // 2 and a peak of 0.5 give a gain of 0.25.
  double m = 1e-9;
  for (float v : s_) m = std::max(m, double(std::fabs(v)));
  const double g = peak / m;
  for (auto& v : s_) v = float(v * g);
}

void Track::fadeEdges(double inSeconds, double outSeconds) {
  // Each fade is cut to the buffer's length, and a length of 0 skips its loop. Otherwise the
  // outermost sample becomes exactly 0.
  const size_t in = std::min(s_.size(), size_t(inSeconds * kSampleRate));
  const size_t out = std::min(s_.size(), size_t(outSeconds * kSampleRate));
  for (size_t i = 0; i < in; ++i) s_[i] *= float(double(i) / in);
  for (size_t i = 0; i < out; ++i) s_[s_.size() - 1 - i] *= float(double(i) / out);
}

void lowpass(std::vector<float>& s, double hz) {
  // The share of the gap to the input that is closed per sample; about 0.13 at 1000 Hz.
  const double a = 1.0 - std::exp(-kTwoPi * hz / kSampleRate);
  double y = 0;
  for (auto& v : s) {
    y += a * (v - y);
    v = float(y);
  }
}

void highpass(std::vector<float>& s, double hz) {
  const double a = 1.0 - std::exp(-kTwoPi * hz / kSampleRate);
  double low = 0;
  for (auto& v : s) {
    // Follows the low part just as lowpass does; subtracting it leaves the high part.
    low += a * (v - low);
    v = float(v - low);
  }
}

std::vector<float> noiseBed(double seconds, double lowHz, double highHz, bool loop, Noise& rng) {
  const size_t n = size_t(std::round(seconds * kSampleRate));
  // The blend lasts a quarter of a second at most, and never more than a quarter of the loop: 4410
  // samples for a loop of 17640.
  const size_t fade = loop ? std::min(n / 4, size_t(0.25 * kSampleRate)) : 0;
  // Extra lead-in lets the filters settle before the part that is kept.
  const size_t lead = size_t(0.05 * kSampleRate);
  std::vector<float> x(lead + n + fade);
  for (auto& v : x) v = rng.white();
  if (highHz > 0) {
    lowpass(x, highHz);
    lowpass(x, highHz);
  }
  if (lowHz > 0) highpass(x, lowHz);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = x[lead + i];
  // The loop's head is blended with what would follow its end, so the last
  // sample leads into the first as smoothly as any two neighbours.
  for (size_t i = 0; i < fade; ++i) {
    // Square-root weights keep the loudness even, because the two stretches of noise are unrelated
    // and their powers add up. At i = 0 the weight is 0, so out[0] is exactly the sample that
    // followed the loop's last one.
    const double w = double(i) / fade;
    out[i] = float(out[i] * std::sqrt(w) + x[lead + n + i] * std::sqrt(1.0 - w));
  }
  double peak = 1e-9;
  for (float v : out) peak = std::max(peak, double(std::fabs(v)));
  for (auto& v : out) v = float(v / peak);
  return out;
}

std::optional<std::vector<uint8_t>> encodeMp3(const Pcm& pcm, int kbps, std::string& error) {
  lame_global_flags* lame = lame_init();
  if (!lame) {
    error = "lame_init failed";
    return std::nullopt;
  }
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, pcm.rate);
  lame_set_out_samplerate(lame, pcm.rate);
  lame_set_mode(lame, MONO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, 1);
  lame_set_disable_reservoir(lame, 0);
  // From here on each exit closes the encoder, which would otherwise leak.
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    error = "lame_init_params refused " + std::to_string(pcm.rate) + " Hz at " + std::to_string(kbps) + " kbps";
    return std::nullopt;
  }
  std::vector<short> in(pcm.samples.size());
  // Clamping comes first so that the conversion to short cannot overflow; full scale becomes
  // 32000, slightly below the limit of 32767.
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = short(std::lround(std::clamp(pcm.samples[i], -1.0f, 1.0f) * 32000.0f));
  // Room for LAME's worst case plus a reserve, because the flush writes into what the first call
  // leaves free.
  std::vector<uint8_t> out(size_t(1.25 * in.size() + 7200 + 16384));
  const int n = lame_encode_buffer(lame, in.data(), in.data(), int(in.size()), out.data(), int(out.size()));
  if (n < 0) {
    lame_close(lame);
    error = "lame_encode_buffer failed (" + std::to_string(n) + ")";
    return std::nullopt;
  }
  const int m = lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  if (m < 0) {
    lame_close(lame);
    error = "lame_encode_flush failed";
    return std::nullopt;
  }
  out.resize(size_t(n + m));
  // The first frame LAME wrote is a placeholder; the finished Info tag with
  // the delay and padding replaces it.
  std::vector<uint8_t> tag(4096);
  // The tag is complete only after the flush and must be fetched before the encoder is closed.
  const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
  if (tagSize > 0 && tagSize <= out.size()) std::copy(tag.begin(), tag.begin() + long(tagSize), out.begin());
  lame_close(lame);
  return out;
}

}  // namespace busyday::assets
