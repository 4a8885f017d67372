// Sounds as the desktop game plays them: decoded by SDL_mixer. Loops must
// decode to exactly their length (gapless) and join end to start without a
// step larger than the sound's own sample-to-sample changes.
#include "asset_test_support.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace busyday::assets;
using namespace busyday::assets::testing;

namespace {

// The mixer device is opened once and shared by the suite's tests, which check ready_ before they
// load a sound.
class MixerDecoding : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before SDL_Init, which reads the driver name from the environment; the dummy driver
    // needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Mix_LoadWAV converts a sound to the device's format, and the tests count on the one asked
    // for here: one channel of 16-bit samples makes alen / 2 the sample count, and 44100 of them
    // last a second.
    ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) == 0;
  }
  static void TearDownTestSuite() {
    if (ready_) Mix_CloseAudio();
    SDL_Quit();
  }
  static bool ready_;
};
bool MixerDecoding::ready_ = false;

}  // namespace

TEST_F(MixerDecoding, LoopsDecodeGaplesslyAndJoinWithoutAStep) {
  ASSERT_TRUE(ready_) << SDL_GetError();
  int loops = 0;
  for (const auto& e : manifest().entries) {
    if (e.kind != AssetKind::Sound || !e.params.value("loop", false)) continue;
    ++loops;
    Mix_Chunk* chunk = Mix_LoadWAV(assetPath(e.name).c_str());
    ASSERT_NE(chunk, nullptr) << e.name << ": " << Mix_GetError();
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    const long n = long(chunk->alen / 2);
    EXPECT_NEAR(double(n), e.numberParam("seconds", 0) * 44100.0, 2.0) << e.name << " does not decode gaplessly";
    std::vector<int> steps;
    for (long i = 1; i < n; ++i) steps.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile leaves out the sharpest jumps: with 88199 steps (a 2 s loop) it is the
    // sorted step at index 87317. The floor of 64 keeps a very smooth sound from failing on a tiny
    // seam.
    const int usual = std::max(64, steps[steps.size() * 99 / 100]);
    // In a loop the last sample is followed by the first, a step that the list above does not
    // hold.
    const int seam = std::abs(int(s[0]) - int(s[n - 1]));
    EXPECT_LE(seam, usual) << e.name << " clicks where it loops (step " << seam << ", usual " << usual << ")";
    Mix_FreeChunk(chunk);
  }
  EXPECT_EQ(loops, 8);
}

TEST_F(MixerDecoding, EffectsStartAndEndQuietly) {
  ASSERT_TRUE(ready_) << SDL_GetError();
  for (const auto& e : manifest().entries) {
    if (e.kind != AssetKind::Sound || e.params.value("loop", false)) continue;
    Mix_Chunk* chunk = Mix_LoadWAV(assetPath(e.name).c_str());
    ASSERT_NE(chunk, nullptr) << e.name << ": " << Mix_GetError();
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    const long n = long(chunk->alen / 2);
    ASSERT_GT(n, 100);
    EXPECT_LT(std::abs(s[0]), 2000) << e.name;
    EXPECT_LT(std::abs(s[n - 1]), 2000) << e.name;
    int peak = 0;
    for (long i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(s[i])));
    // Without this a silent sound would pass both end checks.
    EXPECT_GT(peak, 8000) << e.name << " is (nearly) silent";
    Mix_FreeChunk(chunk);
  }
}
