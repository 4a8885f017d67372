// Sound recipes: every effect, loop and tune of the game, synthesised from
// tones, sweeps and filtered noise. Each recipe fills a Track of the length
// the manifest gives; loop recipes draw into a wrapping track so they repeat
// without a seam.
#include "audio.h"
#include "outputs.h"

#include <cmath>
#include <functional>
#include <map>

namespace busyday::assets {

namespace {

using Recipe = std::function<void(Track&, Noise&)>;

// Equal temperament anchored at note 69 = 440 Hz. Each step of 12 doubles the frequency, so 81
// gives 880, and fractional notes work too.
double midi(double n) { return 440.0 * std::pow(2.0, (n - 69.0) / 12.0); }

// Weights handed to tone() for the partials of a note. The zeros in kBell and kWood hold a place
// in the list, so removing one would shift the weights after it.
const std::vector<double> kMallet = {1.0, 0.22, 0.08, 0.04};
const std::vector<double> kBell = {1.0, 0.0, 0.35, 0.0, 0.18, 0.0, 0.08};
const std::vector<double> kPluck = {1.0, 0.55, 0.35, 0.22, 0.15, 0.1};
const std::vector<double> kPad = {1.0, 0.28, 0.1};
const std::vector<double> kBass = {1.0, 0.45, 0.18};
const std::vector<double> kWood = {1.0, 0.0, 0.45, 0.0, 0.2};

// Note i starts at t0 + i * step, but each one lasts 0.9 s whatever the step, so quick runs
// overlap into a chord. In fanfare, steps of 0.12 start the fourth note at 0.36 s and end it at
// 1.26 s.
void chimes(Track& t, double t0, std::vector<double> notes, double step, double amp) {
  for (size_t i = 0; i < notes.size(); ++i) t.tone(t0 + i * step, midi(notes[i]), 0.9, amp, kBell, 0.6);
}

// The notes are scattered but never bunch up or swap order, because each has its own slot of (t1 -
// t0) / count seconds. A count of 0 adds nothing.
void sparkles(Track& t, Noise& rng, double t0, double t1, int count, double amp) {
  static const int kPenta[] = {84, 86, 88, 91, 93, 96, 98, 100};
  for (int i = 0; i < count; ++i) {
    // The jitter covers only the first 60% of a slot. With 9 notes in 0.6 s a slot is 0.067 s and
    // a note moves by at most 0.04 s.
    const double at = t0 + (t1 - t0) * (double(i) + rng.uniform() * 0.6) / count;
    // The factor 7.99 rather than 8 keeps the index within 0..7 even for a draw of exactly 1.0.
    t.tone(at, midi(kPenta[size_t(rng.uniform() * 7.99)]), 0.4, amp * (0.6 + 0.4 * rng.uniform()), kBell, 0.18);
  }
}

// Gentle menu tune: 8 bars at 100 bpm over C - Am - F - G, marimba melody,
// warm pad and soft bass. 19.2 s, written into a wrapping track.
void musicMenu(Track& t, Noise&) {
  const double beat = 0.6;
  // One triad per bar. The second pass differs from the first in its third bar, where D minor (50,
  // 53, 57) replaces F.
  const int chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                            {60, 64, 67}, {57, 60, 64}, {50, 53, 57}, {55, 59, 62}};
  // Each root is the lowest note of that bar's chord an octave down, so a changed chord needs its
  // root changed too.
  const int roots[8] = {48, 45, 41, 43, 48, 45, 38, 43};
  // Melody: (bar, beat position in eighths, midi note, length in eighths)
  const int melody[][4] = {{0, 0, 76, 2}, {0, 2, 79, 2}, {0, 4, 81, 3}, {0, 7, 79, 1},
                           {1, 0, 76, 2}, {1, 2, 72, 2}, {1, 4, 74, 4},
                           {2, 0, 72, 2}, {2, 2, 69, 2}, {2, 4, 72, 2}, {2, 6, 74, 2},
                           {3, 0, 76, 3}, {3, 3, 74, 1}, {3, 4, 71, 4},
                           {4, 0, 79, 2}, {4, 2, 81, 2}, {4, 4, 84, 3}, {4, 7, 81, 1},
                           {5, 0, 79, 2}, {5, 2, 76, 2}, {5, 4, 77, 2}, {5, 6, 76, 2},
                           {6, 0, 74, 2}, {6, 2, 72, 2}, {6, 4, 69, 2}, {6, 6, 72, 2},
                           {7, 0, 74, 3}, {7, 3, 76, 1}, {7, 4, 74, 2}, {7, 6, 71, 2}};
  for (int bar = 0; bar < 8; ++bar) {
    const double t0 = bar * 4 * beat;
    // The pad lasts 2.7 s in a bar of 2.4 s, so neighbouring chords cross over. The last bar's
    // extra 0.3 s runs past the end and relies on the wrapping track to land under the first bar.
    for (int k = 0; k < 3; ++k) t.tone(t0, midi(chords[bar][k]), 4 * beat + 0.3, 0.05, kPad, 0.0, 0.35, 4.5, 0.002);
    t.tone(t0, midi(roots[bar]), 1.6 * beat, 0.22, kBass, 0.5, 0.01);
    // The second bass note of the bar, on its third beat, is a fifth (7 semitones) above the root.
    t.tone(t0 + 2 * beat, midi(roots[bar] + 7), 1.6 * beat, 0.16, kBass, 0.5, 0.01);
    // These notes fall halfway between the beats, 0.3 s after each. b % 3 walks up the triad and
    // returns to its first note on the fourth beat.
    for (int b = 0; b < 4; ++b) t.tone(t0 + b * beat + beat / 2, midi(chords[bar][b % 3] + 12), 0.3, 0.035, kMallet, 0.12);
  }
  for (const auto& m : melody) {
    // Bars and eighths become one count of eighths, each 0.3 s long. The entry {1, 4, 74, 4} gives
    // (8 + 4) * 0.3 = 3.6 s.
    const double at = (m[0] * 8 + m[1]) * beat / 2;
    t.tone(at, midi(m[2]), m[3] * beat / 2 + 0.4, 0.2, kMallet, 0.45, 0.005);
  }
  // Loop recipes set their own level as the last step, because makeSound levels only sounds that
  // don't loop.
  t.normalize(0.7);
}

// An old-time tune through a gramophone horn: bouncy oom-pah, narrow band, hiss.
void musicGramophone(Track& t, Noise& rng) {
  const double beat = 0.6;
  // The tune gets a track of its own so that the filters below shape the music but not the hiss
  // and crackle. It wraps as well, since the last melody note ends at 9.8 s and the four bars at
  // 9.6 s.
  Track band(t.seconds(), true);
  const int roots[4] = {53, 48, 53, 48};
  const int melody[][3] = {{0, 72, 1}, {1, 74, 1}, {2, 76, 2}, {4, 77, 1}, {5, 76, 1}, {6, 74, 2},
                           {8, 72, 1}, {9, 76, 1}, {10, 79, 2}, {12, 77, 1}, {13, 74, 1}, {14, 72, 2}};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int b = 0; b < 4; ++b) {
      const int root = roots[bar];
      // Even beats play the bass and odd beats a major triad. For root 53 that is 41, then
      // 53-57-60, then 48 (a fifth above 41), then the triad again.
      if (b % 2 == 0) band.tone(t0 + b * beat, midi(root - 12 + (b == 2 ? 7 : 0)), 0.45, 0.3, kBass, 0.3, 0.005);
      else for (int k : {0, 4, 7}) band.tone(t0 + b * beat, midi(root + k), 0.25, 0.08, kPluck, 0.15, 0.004);
    }
  }
  // Positions and lengths here count whole beats from the start of the tune, not eighths within a
  // bar as in musicMenu.
  for (const auto& m : melody) band.tone(m[0] * beat, midi(m[1]), m[2] * beat + 0.2, 0.22, kPluck, 0.5, 0.006, 5.5, 0.004);
  // Together the two filters leave roughly 350 to 2800 Hz. They must run before the band is added
  // to t, where the noise would be filtered with it.
  highpass(band.data(), 350);
  lowpass(band.data(), 2800);
  t.add(band.data(), 0, 1.0);
  t.add(noiseBed(t.seconds(), 1500, 7000, true, rng), 0, 0.012);
  // Crackle: 14 bursts of 4 ms at random places. The count is fixed, so a longer track crackles
  // more sparsely.
  for (int i = 0; i < 14; ++i) t.noise(rng.uniform() * t.seconds(), 0.004, 0.015, 1500, 5000, 0.001, 0.002, rng);
  t.normalize(0.7);
}

void ticking(Track& t, Noise& rng) {
  // The ticks sit inside the loop, so its seam falls in the quiet between them.
  for (int i = 0; i < 2; ++i) {
    // The ticks fall at 1/8 and 5/8 of the loop. They are half a loop apart, so the beat stays
    // even across the repeat: 0.125 s and 0.625 s in a loop of 1 s.
    const double at = (i + 0.25) * t.seconds() / 2;
    t.tone(at, i == 0 ? 2600 : 1900, 0.05, 0.5, kWood, 0.012, 0.0005);
    t.noise(at, 0.01, 0.25, 1500, 7000, 0.0005, 0.006, rng);
  }
  t.normalize(0.6);
}

void waterLoop(Track& t, Noise& rng) {
  const auto bed = noiseBed(t.seconds(), 300, 4500, true, rng);
  t.add(bed, 0, 0.5);
  // Droplets are short upward chirps, from between 500 and 1400 Hz to 1.8 times their start. They
  // may begin anywhere, even near the end, as the track wraps.
  for (int i = 0; i < 26; ++i) {
    const double at = rng.uniform() * t.seconds();
    const double f = 500 + rng.uniform() * 900;
    t.sweep(at, 0.05 + rng.uniform() * 0.04, f, f * 1.8, 0.12);
  }
  t.normalize(0.6);
}

// Two noise beds, a bright spray and a quieter low rush, lie under 40 separate splashes of 10 ms.
void showerLoop(Track& t, Noise& rng) {
  t.add(noiseBed(t.seconds(), 900, 9500, true, rng), 0, 0.55);
  t.add(noiseBed(t.seconds(), 200, 1500, true, rng), 0, 0.25);
  for (int i = 0; i < 40; ++i) t.noise(rng.uniform() * t.seconds(), 0.01, 0.1, 2000, 8000, 0.001, 0.008, rng);
  t.normalize(0.55);
}

// The length in the manifest matters here: seconds * 120 must be a whole number. 2.5 s gives 300
// cycles, while 2.504 s would give 300.48 and a jump at the seam.
void dryerLoop(Track& t, Noise& rng) {
  // 120 Hz fits a whole number of cycles into the loop, so the hum wraps cleanly.
  t.tone(0, 120, t.seconds(), 0.18, {1.0, 0.5, 0.35, 0.2, 0.12}, 0.0, 0.0);
  t.add(noiseBed(t.seconds(), 500, 6000, true, rng), 0, 0.45);
  t.normalize(0.55);
}

void combLoop(Track& t, Noise& rng) {
  auto bed = noiseBed(t.seconds(), 2000, 9000, true, rng);
  const double n = double(bed.size());
  for (size_t i = 0; i < bed.size(); ++i) {
    // Squaring the sine gives two strokes per loop. The gain is 0.25 at the start, 1.0 at a
    // quarter, 0.25 at the half and 1.0 at three quarters, then returns to 0.25 so that both ends
    // of the loop meet.
    const double w = std::sin(3.14159265358979 * 2.0 * double(i) / n);
    bed[i] = float(bed[i] * (0.25 + 0.75 * w * w));
  }
  t.add(bed, 0, 0.5);
  t.normalize(0.45);
}

void fireLoop(Track& t, Noise& rng) {
  t.add(noiseBed(t.seconds(), 40, 900, true, rng), 0, 0.5);
  // Crackles differ in length (6 to 16 ms) and in level (0.25 to 0.6), which keeps the fire from
  // sounding regular.
  for (int i = 0; i < 45; ++i) {
    const double at = rng.uniform() * t.seconds();
    t.noise(at, 0.006 + rng.uniform() * 0.01, 0.25 + 0.35 * rng.uniform(), 1000, 6000, 0.0008, 0.005, rng);
  }
  t.normalize(0.6);
}

// From here on the recipes are one-shots that leave levelling and edge fades to makeSound, so
// their amplitudes mainly set the balance between layers.
void tap(Track& t, Noise& rng) {
  t.tone(0, 880, 0.1, 0.6, kWood, 0.03, 0.001);
  t.noise(0, 0.006, 0.3, 2000, 7000, 0.0005, 0.004, rng);
}
void popTap(Track& t, Noise& rng) {
  t.sweep(0, 0.08, 420, 980, 0.6, 0.2);
  t.tone(0.05, 1250, 0.12, 0.25, kMallet, 0.05);
  t.noise(0, 0.005, 0.15, 2000, 8000, 0.0005, 0.003, rng);
}
void pickup(Track& t, Noise&) {
  t.sweep(0, 0.16, 520, 1500, 0.5, 0.25);
  t.tone(0.12, 1568, 0.12, 0.2, kMallet, 0.06);
}
// Both directions share one recipe, with times scaled to the track length. Inward, the noise
// starts later and the sweep rises from 250 to 600 Hz; outward, the sweep falls.
void whoosh(Track& t, Noise& rng, bool in) {
  const double d = t.seconds();
  t.noise(in ? 0.05 : 0, d * 0.7, 0.5, 300, 1800, d * 0.35, d * 0.3, rng);
  t.noise(in ? d * 0.25 : 0.02, d * 0.6, 0.35, 1500, 6000, d * 0.3, d * 0.25, rng);
  t.sweep(0.02, d * 0.9, in ? 250 : 600, in ? 600 : 250, 0.08);
}
// Also the first layer of lightSwitch and carDoor, so a change here is heard in all three sounds.
void click(Track& t, Noise& rng) {
  t.tone(0, 2100, 0.05, 0.5, kWood, 0.01, 0.0005);
  t.noise(0, 0.004, 0.3, 2000, 9000, 0.0003, 0.003, rng);
}
// The arpeggio's last note starts at 0.36 s, then the same four notes return at 0.55 s as a held
// chord over a bass note, with sparkles on top.
void fanfare(Track& t, Noise& rng) {
  chimes(t, 0.0, {72, 76, 79, 84}, 0.12, 0.3);
  for (int k : {72, 76, 79, 84}) t.tone(0.55, midi(k), 1.5, 0.14, kMallet, 0.9, 0.01);
  t.tone(0.55, midi(48), 1.2, 0.25, kBass, 0.6, 0.01);
  sparkles(t, rng, 0.6, 1.9, 10, 0.1);
}
void sparkle(Track& t, Noise& rng) { sparkles(t, rng, 0.0, 0.6, 9, 0.3); }
void success(Track& t, Noise&) {
  t.tone(0, midi(79), 0.5, 0.35, kBell, 0.4);
  t.tone(0.15, midi(84), 0.65, 0.4, kBell, 0.5);
}
void boing(Track& t, Noise&) { t.tone(0, 220, 0.3, 0.6, {1.0, 0.3}, 0.12, 0.004, 16, 0.18); }
void pop(Track& t, Noise& rng) {
  t.sweep(0, 0.06, 300, 750, 0.7);
  t.noise(0, 0.01, 0.25, 1000, 6000, 0.001, 0.006, rng);
}
void footsteps(Track& t, Noise& rng) {
  t.tone(0, 95, 0.12, 0.55, {1.0, 0.4}, 0.04, 0.002);
  t.noise(0, 0.05, 0.35, 150, 1600, 0.002, 0.04, rng);
}
void lightSwitch(Track& t, Noise& rng) {
  click(t, rng);
  t.tone(0.06, 1500, 0.05, 0.35, kWood, 0.012, 0.0005);
}
void squish(Track& t, Noise& rng) {
  t.noise(0, t.seconds() * 0.8, 0.45, 200, 2200, 0.05, 0.2, rng);
  t.sweep(0.05, t.seconds() * 0.6, 320, 180, 0.2);
}
void brushing(Track& t, Noise& rng) {
  const double d = t.seconds();
  for (int i = 0; i < 3; ++i) t.noise(i * d / 3, d / 3 * 0.9, 0.5, 2000, 9500, 0.03, 0.1, rng);
}
// The times are fixed, not scaled to the track: the second swallow runs from 0.45 to 0.61 s, so
// the manifest has to allow at least that much.
void gulp(Track& t, Noise& rng) {
  for (int i = 0; i < 2; ++i) {
    t.sweep(0.1 + i * 0.35, 0.16, 260, 120, 0.6);
    t.noise(0.1 + i * 0.35, 0.08, 0.15, 200, 1500, 0.005, 0.05, rng);
  }
}
void gargle(Track& t, Noise& rng) {
  // The noise is built on a separate track so that the flutter below multiplies it alone and not
  // the voice tone added afterwards.
  Track g(t.seconds(), false);
  g.noise(0.05, t.seconds() - 0.15, 0.6, 200, 1600, 0.1, 0.2, rng);
  auto& s = g.data();
  // The gain swings between 0.1 and 1.0, 24 times a second. The voice tone below is given the same
  // 24, so change both together.
  for (size_t i = 0; i < s.size(); ++i) s[i] *= float(0.55 + 0.45 * std::sin(6.2831853 * 24.0 * double(i) / kSampleRate));
  t.add(s, 0, 1.0);
  t.tone(0.05, 170, t.seconds() - 0.15, 0.15, {1.0, 0.5, 0.3}, 0.0, 0.08, 24, 0.05);
}
void carEngine(Track& t, Noise& rng) {
  const double d = t.seconds();
  const long n = long(t.size());
  double phase = 0;
  std::vector<float> engine(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    const double u = double(i) / kSampleRate;
    // The pitch revs from 25 to 65 Hz in 0.6 s, drops to 45 and climbs to 57 Hz by 0.4 s before
    // the end. The climb needs a track longer than 1 s.
    const double f = u < 0.6 ? 25 + 40 * u / 0.6 : 45 + 12 * std::min(1.0, (u - 0.6) / (d - 1.0));
    // Phase is summed sample by sample because f changes. Computing sin(2 * pi * f * u) directly
    // would jump where f drops from 65 to 45 Hz.
    phase += 6.2831853 * f / kSampleRate;
    double v = 0;
    for (int k = 1; k <= 6; ++k) v += std::sin(phase * k) / k;
    double env = u < 0.15 ? u / 0.15 : 1.0;
    // The fade over the last 1.2 s multiplies the fade-in instead of replacing it, and max() stops
    // it from going below zero.
    if (u > d - 1.2) env *= std::max(0.0, (d - u) / 1.2);
    engine[size_t(i)] = float(v * env * (0.8 + 0.2 * std::sin(6.2831853 * 7 * u)));
  }
  // Filtered before mixing, so the noise layers below keep their higher frequencies.
  lowpass(engine, 700);
  t.add(engine, 0, 0.6);
  t.noise(0, d, 0.15, 60, 900, 0.2, 1.2, rng);
  t.noise(0.0, 0.25, 0.25, 400, 3000, 0.01, 0.15, rng);  // starter
}
void carDoor(Track& t, Noise& rng) {
  click(t, rng);
  t.tone(0.12, 75, 0.3, 0.7, {1.0, 0.5, 0.2}, 0.08, 0.002);
  t.noise(0.12, 0.12, 0.35, 100, 2500, 0.002, 0.1, rng);
}
void slidingDoor(Track& t, Noise& rng) {
  t.noise(0.0, 0.9, 0.35, 400, 3000, 0.3, 0.4, rng);
  t.tone(0.2, midi(88), 0.8, 0.3, kBell, 0.5);
  t.tone(0.45, midi(84), 0.7, 0.3, kBell, 0.5);
}
void bubbleUp(Track& t, Noise&) { t.sweep(0, t.seconds() * 0.9, 300, 1200, 0.6, 0.15); }
void hint(Track& t, Noise&) {
  t.tone(0, midi(88), 0.4, 0.3, kBell, 0.3);
  t.tone(0.12, midi(91), 0.38, 0.3, kBell, 0.3);
}
void hammer(Track& t, Noise& rng) {
  t.tone(0, 320, 0.2, 0.6, {1.0, 0.0, 0.6, 0.0, 0.3}, 0.05, 0.0008);
  t.tone(0, 1250, 0.1, 0.25, {1.0}, 0.02, 0.0005);
  t.noise(0, 0.012, 0.4, 500, 5000, 0.0005, 0.01, rng);
}
void twist(Track& t, Noise& rng) {
  Track g(t.seconds(), false);
  g.noise(0, t.seconds(), 0.5, 800, 5000, 0.05, 0.1, rng);
  auto& s = g.data();
  // The gain falls fully to zero 30 times a second, which cuts the noise into a ratchet of
  // separate clicks.
  for (size_t i = 0; i < s.size(); ++i) s[i] *= float(0.5 + 0.5 * std::sin(6.2831853 * 30.0 * double(i) / kSampleRate));
  t.add(s, 0, 1.0);
  t.sweep(0.05, 0.4, 900, 1300, 0.12);
}
void dropBin(Track& t, Noise& rng) {
  t.tone(0, 85, 0.3, 0.6, {1.0, 0.5}, 0.08, 0.002);
  t.noise(0.0, 0.2, 0.35, 300, 4000, 0.002, 0.15, rng);
  t.tone(0.03, 700, 0.2, 0.12, kWood, 0.05);
}
void rub(Track& t, Noise& rng) {
  const double d = t.seconds();
  t.noise(0, d * 0.5, 0.45, 300, 3200, 0.05, 0.12, rng);
  t.noise(d * 0.5, d * 0.48, 0.4, 300, 3200, 0.05, 0.12, rng);
}
void spray(Track& t, Noise& rng) { t.noise(0, t.seconds(), 0.6, 3000, 12000, 0.01, 0.08, rng); }
void soap(Track& t, Noise& rng) {
  Track g(t.seconds(), false);
  g.noise(0, t.seconds(), 0.5, 500, 4000, 0.08, 0.2, rng);
  auto& s = g.data();
  for (size_t i = 0; i < s.size(); ++i) s[i] *= float(0.5 + 0.5 * std::sin(6.2831853 * 7.0 * double(i) / kSampleRate));
  t.add(s, 0, 1.0);
  // Starts are drawn from 0 to 0.1 s before the end, so each 0.05 s bubble finishes inside the
  // track, which must be longer than 0.1 s.
  for (int i = 0; i < 8; ++i) t.sweep(rng.uniform() * (t.seconds() - 0.1), 0.05, 600, 1300, 0.12);
}
void rake(Track& t, Noise& rng) { t.noise(0, t.seconds(), 0.6, 800, 5000, 0.01, 0.06, rng); }
void munch(Track& t, Noise& rng) {
  for (int i = 0; i < 3; ++i) t.noise(0.02 + i * 0.18, 0.09, 0.5, 900, 6500, 0.003, 0.06, rng);
}
void magic(Track& t, Noise& rng) {
  t.sweep(0, 0.5, 600, 2400, 0.3, 0.2);
  sparkles(t, rng, 0.1, 0.6, 7, 0.2);
}
void pluck(Track& t, Noise& rng) {
  t.tone(0, 1500, 0.1, 0.4, kWood, 0.03, 0.0005);
  t.noise(0, 0.008, 0.2, 2000, 8000, 0.0005, 0.005, rng);
}
void drip(Track& t, Noise&) {
  t.sweep(0, 0.07, 1100, 2600, 0.7);
  t.tone(0.05, 1800, 0.15, 0.12, {1.0}, 0.04);
}
// Two events: a bright noise for the first 0.2 s, then after a pause a low thump with soft noise
// at 0.3 s.
void plaster(Track& t, Noise& rng) {
  t.noise(0, 0.2, 0.45, 3000, 9000, 0.01, 0.05, rng);
  t.tone(0.3, 140, 0.15, 0.5, {1.0, 0.3}, 0.04, 0.002);
  t.noise(0.3, 0.05, 0.2, 200, 2000, 0.002, 0.04, rng);
}
void creamRub(Track& t, Noise& rng) {
  t.noise(0, t.seconds() * 0.9, 0.4, 300, 2500, 0.06, 0.2, rng);
  t.sweep(0.1, 0.3, 250, 200, 0.1);
}
void swish(Track& t, Noise& rng) { t.noise(0, t.seconds(), 0.55, 1500, 8000, t.seconds() * 0.4, t.seconds() * 0.5, rng); }
void mop(Track& t, Noise& rng) {
  Track g(t.seconds(), false);
  g.noise(0, t.seconds(), 0.5, 200, 2500, 0.2, 0.4, rng);
  auto& s = g.data();
  // A squared sine repeats twice per cycle, so pi * 1.5 gives 1.5 wipes a second, one every 0.67
  // s. The gain stays between 0.45 and 1.0.
  for (size_t i = 0; i < s.size(); ++i) s[i] *= float(0.45 + 0.55 * std::pow(std::sin(3.14159265 * 1.5 * double(i) / kSampleRate), 2));
  t.add(s, 0, 1.0);
  for (int i = 0; i < 18; ++i) t.sweep(rng.uniform() * (t.seconds() - 0.1), 0.05, 400, 900, 0.1);
}
void vacuum(Track& t, Noise& rng) {
  const double d = t.seconds();
  const long n = long(t.size());
  std::vector<float> motor(static_cast<size_t>(n));
  double phase = 0;
  for (long i = 0; i < n; ++i) {
    const double u = double(i) / kSampleRate;
    // The motor runs up over 0.6 s and down over the last 0.7 s. The track should be at least 1.3
    // s long, or the two ramps overlap and full speed is never reached.
    double spin = u < 0.6 ? u / 0.6 : (u > d - 0.7 ? std::max(0.0, (d - u) / 0.7) : 1.0);
    const double f = 60 + 150 * spin + 6 * std::sin(6.2831853 * 0.5 * u);
    phase += 6.2831853 * f / kSampleRate;
    // spin sets the loudness as well as the pitch, so the motor starts and ends in silence while f
    // moves between about 60 and 210 Hz.
    motor[size_t(i)] = float(spin * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase)));
  }
  t.add(motor, 0, 0.25);
  t.noise(0, d, 0.45, 600, 6000, 0.6, 0.7, rng);
}
void chimeUp(Track& t, Noise&) { chimes(t, 0, {84, 88, 91, 96}, 0.09, 0.3); }
void paint(Track& t, Noise& rng) {
  const double d = t.seconds();
  t.noise(0.02, d * 0.45, 0.45, 1000, 6000, 0.1, 0.2, rng);
  t.noise(d * 0.5, d * 0.45, 0.4, 1000, 6000, 0.1, 0.2, rng);
}

// The keys are the "recipe" values of the manifest, so renaming one breaks the entries that use
// it, and a new recipe is unreachable until it is listed here. The table is built once, on the
// first call.
const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> table = {
      {"music_menu", musicMenu}, {"music_gramophone", musicGramophone}, {"ticking", ticking},
      {"water_loop", waterLoop}, {"shower_loop", showerLoop}, {"dryer_loop", dryerLoop}, {"comb_loop", combLoop},
      {"fire_loop", fireLoop}, {"tap", tap}, {"pop_tap", popTap}, {"pickup", pickup},
      {"whoosh_in", [](Track& t, Noise& r) { whoosh(t, r, true); }},
      {"whoosh_out", [](Track& t, Noise& r) { whoosh(t, r, false); }}, {"click", click}, {"fanfare", fanfare},
      {"sparkle", sparkle}, {"success", success}, {"boing", boing}, {"pop", pop}, {"footsteps", footsteps},
      {"switch", lightSwitch}, {"squish", squish}, {"brushing", brushing}, {"gulp", gulp}, {"gargle", gargle},
      {"car_engine", carEngine}, {"car_door", carDoor}, {"sliding_door", slidingDoor}, {"bubble_up", bubbleUp},
      {"hint", hint}, {"hammer", hammer}, {"twist", twist}, {"drop_bin", dropBin}, {"rub", rub}, {"spray", spray},
      {"soap", soap}, {"rake", rake}, {"munch", munch}, {"magic", magic}, {"pluck", pluck}, {"drip", drip},
      {"plaster", plaster}, {"cream_rub", creamRub}, {"swish", swish}, {"mop", mop}, {"vacuum", vacuum},
      {"chime_up", chimeUp}, {"paint", paint}};
  return table;
}

// Hashes the name byte by byte, letting the product wrap at 64 bits. Unlike std::hash, the result
// doesn't depend on the standard library, so a sound's noise is repeatable.
uint64_t seedOf(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

// Checks the entry, runs its recipe on a fresh track and encodes the result. A bad recipe name or
// length fills error and returns nullopt before any sound is made.
std::optional<Bytes> makeSound(const AssetEntry& entry, std::string& error) {
  const std::string recipe = entry.stringParam("recipe", "");
  auto it = recipes().find(recipe);
  if (it == recipes().end()) {
    error = "sound '" + entry.name + "' names recipe '" + recipe + "', which the generator does not have";
    return std::nullopt;
  }
  const double seconds = entry.numberParam("seconds", 0.0);
  // Written as a negated range so that NaN is refused too. A missing "seconds" reads as 0 and
  // fails here.
  if (!(seconds > 0.01 && seconds < 120.0)) {
    error = "sound '" + entry.name + "' needs \"seconds\" between 0.01 and 120";
    return std::nullopt;
  }
  const bool loop = entry.params.value("loop", false);
  Track track(seconds, loop);
  // Seeded by the entry's name, not the recipe's, so two entries sharing a recipe get different
  // noise. Renaming an entry changes its sound.
  Noise rng(seedOf(entry.name));
  it->second(track, rng);
  // Loops skip this block: fading their edges would leave a dip at each repeat, and they have
  // already set their own level.
  if (!loop) {
    track.normalize(0.85);
    track.fadeEdges(0.002, 0.012);
  }
  Pcm pcm;
  pcm.rate = kSampleRate;
  // Takes the samples out of the track, so nothing may read the track after this.
  pcm.samples = std::move(track.data());
  return encodeMp3(pcm, loop ? 112 : 96, error);
}

}  // namespace busyday::assets
