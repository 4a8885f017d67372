#include "stage/sdl_mixer_audio_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "sound_files.h"
#include "stage/audio_engine.h"
#include "stage/file_utils.h"

using namespace stage;
using services_test::encodeTone;
using services_test::readFile;
using services_test::stderrLinesOf;
using services_test::TempDir;
using services_test::writeFile;

namespace {

constexpr int kDeviceRate = 44100;

// Real audio runs on SDL's own clock, so these tests wait for it; this is a
// watchdog for a device that never plays, not a timing (a loaded machine plays
// the same samples, later). What is asserted is counted in samples.
constexpr auto kPatience = std::chrono::seconds(60);

class SdlMixerBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(tone, encodeTone({.samples = 13230, .frequency = 441}));  // 0.3 s
    writeFile(dir.file("broken.mp3"), std::string(5000, 'x'));
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
      const char* v = std::getenv(name);
      saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }

  // Plays one effect on SDL's disk driver and returns the 16-bit stereo
  // samples it wrote, once at least `seconds` of sound are in the file.
  std::vector<int16_t> renderToDisk(const EffectParams& params, float effectsVolume, double seconds) {
    const std::string out = dir.file("out" + std::to_string(renders++) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
      auto backend = createSdlMixerAudioBackend();
      EXPECT_STREQ(backend->name(), "sdl_mixer");
      backend->setEffectsVolume(effectsVolume);
      EXPECT_TRUE(backend->playEffect(1, "tone.mp3", tone, params));
      const auto wanted = std::uintmax_t(seconds * kDeviceRate * 4);
      const auto deadline = std::chrono::steady_clock::now() + kPatience;
      std::error_code ec;
      while (std::filesystem::file_size(out, ec) < wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    const std::string bytes = readFile(out);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  TempDir dir;
  const std::string tone = dir.file("tone.mp3");
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  int renders = 0;
};

struct ChannelStats {
  int peakLeft = 0, peakRight = 0;
  double signFlipsPerSecond = 0;  // of the left channel, over the span where it sounds
};

ChannelStats measure(const std::vector<int16_t>& stereo) {
  ChannelStats s;
  size_t first = SIZE_MAX, last = 0, flips = 0;
  int previous = 0;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
    const int l = stereo[i], r = stereo[i + 1];
    s.peakLeft = std::max(s.peakLeft, std::abs(l));
    s.peakRight = std::max(s.peakRight, std::abs(r));
    if (std::abs(l) > 2000) {
      first = std::min(first, i / 2);
      last = i / 2;
    }
    // Counting only clear crossings keeps low-level noise out.
    if (std::abs(l) > 1000) {
      const int sign = l > 0 ? 1 : -1;
      if (previous != 0 && sign != previous) ++flips;
      previous = sign;
    }
  }
  if (first < last) s.signFlipsPerSecond = double(flips) / (double(last - first) / kDeviceRate);
  return s;
}

}  // namespace

TEST_F(SdlMixerBackendTest, OpensWithTheDummyDriverAndPlaysMp3Files) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = createSdlMixerAudioBackend();
  ASSERT_STREQ(backend->name(), "sdl_mixer");

  EXPECT_TRUE(backend->preloadEffect(tone));
  EXPECT_TRUE(backend->playEffect(1, "tone.mp3", tone, {.loop = true}));
  EXPECT_TRUE(backend->playEffect(2, "tone.mp3", tone, {.pitch = 1.5f, .pan = -1.0f, .gain = 0.5f}));
  EXPECT_TRUE(backend->playEffect(3, "tone.mp3", tone, {.pitch = 0.5f, .pan = 0.7f}));
  EXPECT_TRUE(backend->isEffectPlaying(1));
  EXPECT_TRUE(backend->isEffectPlaying(2));
  EXPECT_TRUE(backend->isEffectPlaying(3));

  EXPECT_TRUE(backend->playMusic("tone.mp3", tone, true));
  EXPECT_TRUE(backend->isMusicPlaying());
  backend->pauseMusic();
  EXPECT_TRUE(backend->isMusicPlaying());  // paused counts as playing
  backend->resumeMusic();
  backend->setMusicVolume(0.4f);
  backend->setEffectsVolume(0.0f);
  backend->pauseAllEffects();
  EXPECT_TRUE(backend->isEffectPlaying(1));
  backend->resumeAllEffects();

  backend->stopEffect(2);
  EXPECT_FALSE(backend->isEffectPlaying(2));
  EXPECT_TRUE(backend->isEffectPlaying(1));
  backend->stopAllEffects();
  EXPECT_FALSE(backend->isEffectPlaying(1));
  EXPECT_FALSE(backend->isEffectPlaying(3));
  backend->stopMusic();
  EXPECT_FALSE(backend->isMusicPlaying());

  // Files that cannot play, and handles that were never given out.
  EXPECT_FALSE(backend->playEffect(4, "broken.mp3", dir.file("broken.mp3"), {}));
  EXPECT_FALSE(backend->playEffect(5, "missing.mp3", "", {}));
  EXPECT_FALSE(backend->preloadEffect(dir.file("broken.mp3")));
  EXPECT_FALSE(backend->playMusic("broken.mp3", dir.file("broken.mp3"), true));
  EXPECT_FALSE(backend->isMusicPlaying());
  EXPECT_FALSE(backend->isEffectPlaying(4));
  EXPECT_FALSE(backend->isEffectPlaying(0));
  backend->stopEffect(12345);
}

// The effect ends by itself once the device has played its 0.3 s: the disk
// driver's file is the device's clock, so "not cut short" is counted in the
// samples written when it ended, not in wall time.
TEST_F(SdlMixerBackendTest, EndsAnEffectThatDoesNotLoopByItself) {
  const std::string out = dir.file("played.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  auto backend = createSdlMixerAudioBackend();
  ASSERT_STREQ(backend->name(), "sdl_mixer");
  ASSERT_TRUE(backend->playEffect(1, "tone.mp3", tone, {}));
  const auto start = std::chrono::steady_clock::now();
  while (backend->isEffectPlaying(1) && std::chrono::steady_clock::now() - start < kPatience) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::error_code ec;
  const double playedSeconds = double(std::filesystem::file_size(out, ec)) / (kDeviceRate * 4);
  EXPECT_FALSE(backend->isEffectPlaying(1));
  EXPECT_GT(playedSeconds, 0.25);  // the 0.3 s tone was not cut short
}

TEST_F(SdlMixerBackendTest, StopsNothingThroughAHandleWhoseChannelWasReused) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = createSdlMixerAudioBackend();
  ASSERT_STREQ(backend->name(), "sdl_mixer");
  ASSERT_TRUE(backend->playEffect(1, "tone.mp3", tone, {.loop = true}));
  backend->stopEffect(1);
  // The freed channel goes to the next effect.
  ASSERT_TRUE(backend->playEffect(2, "tone.mp3", tone, {.loop = true}));
  backend->stopEffect(1);
  EXPECT_FALSE(backend->isEffectPlaying(1));
  EXPECT_TRUE(backend->isEffectPlaying(2));

  // More effects at once than the first set of channels: the mixer grows.
  for (EffectHandle h = 10; h < 110; ++h) ASSERT_TRUE(backend->playEffect(h, "tone.mp3", tone, {.loop = true}));
  for (EffectHandle h = 10; h < 110; ++h) EXPECT_TRUE(backend->isEffectPlaying(h)) << h;
  EXPECT_TRUE(backend->isEffectPlaying(2));

  // Unloading the file halts what plays it.
  backend->unloadEffect(tone);
  EXPECT_FALSE(backend->isEffectPlaying(2));
  EXPECT_FALSE(backend->isEffectPlaying(50));
}

// Decoded effects that do not play are let go; one that plays (or is paused)
// keeps sounding, and one let go plays again, decoded anew.
TEST_F(SdlMixerBackendTest, ReleasesOnlyIdleEffectsAndPlaysAReleasedOneAgain) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = createSdlMixerAudioBackend();
  ASSERT_STREQ(backend->name(), "sdl_mixer");
  ASSERT_TRUE(backend->playEffect(1, "tone.mp3", tone, {.loop = true}));
  ASSERT_TRUE(backend->playEffect(2, "tone.mp3", tone, {.loop = true, .pitch = 1.5f}));
  backend->stopEffect(2);
  backend->pauseAllEffects();
  EXPECT_EQ(backend->releaseIdleEffects(), 1u);  // the pitched copy; the paused effect keeps its sound
  EXPECT_TRUE(backend->isEffectPlaying(1));
  backend->resumeAllEffects();
  EXPECT_TRUE(backend->isEffectPlaying(1));
  backend->stopAllEffects();
  EXPECT_EQ(backend->releaseIdleEffects(), 1u);
  EXPECT_EQ(backend->releaseIdleEffects(), 0u);
  for (float pitch : {1.0f, 1.5f}) {
    SCOPED_TRACE(pitch);
    ASSERT_TRUE(backend->playEffect(3, "tone.mp3", tone, {.loop = true, .pitch = pitch}));
    EXPECT_TRUE(backend->isEffectPlaying(3));
    backend->stopEffect(3);
  }
}

TEST_F(SdlMixerBackendTest, WritesTheEffectWithItsVolumePanAndPitch) {
  const ChannelStats plain = measure(renderToDisk({}, 1.0f, 0.5));
  EXPECT_GT(plain.peakLeft, 12000);  // the tone's amplitude is half of full scale
  EXPECT_GT(plain.peakRight, 12000);
  EXPECT_NEAR(plain.signFlipsPerSecond, 2 * 441, 2 * 441 * 0.1);

  const ChannelStats silent = measure(renderToDisk({}, 0.0f, 0.5));
  EXPECT_EQ(silent.peakLeft, 0);
  EXPECT_EQ(silent.peakRight, 0);

  const ChannelStats quiet = measure(renderToDisk({.gain = 0.25f}, 1.0f, 0.5));
  EXPECT_NEAR(double(quiet.peakLeft) / plain.peakLeft, 0.25, 0.05);

  const ChannelStats left = measure(renderToDisk({.pan = -1.0f}, 1.0f, 0.5));
  EXPECT_GT(left.peakLeft, 12000);
  EXPECT_EQ(left.peakRight, 0);

  const ChannelStats high = measure(renderToDisk({.pitch = 2.0f}, 1.0f, 0.5));
  EXPECT_NEAR(high.signFlipsPerSecond, 4 * 441, 4 * 441 * 0.1);
}

TEST_F(SdlMixerBackendTest, FallsBackToSilenceWhenNoDeviceOpens) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::unique_ptr<AudioBackend> backend;
  const auto warnings = stderrLinesOf([&] { backend = createSdlMixerAudioBackend(); });
  ASSERT_STREQ(backend->name(), "silent");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no sound device"), std::string::npos) << warnings[0];

  // The game goes on without sound.
  FileUtils::getInstance().setSearchPaths({dir.path()});
  FileUtils::getInstance().resetMissing();
  AudioEngine engine(std::move(backend));
  engine.playBackgroundMusic("tone.mp3");
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  const EffectHandle h = engine.playEffect("tone.mp3");
  EXPECT_NE(h, 0u);
  EXPECT_FALSE(engine.isEffectPlaying(h));
  engine.stopEffect(h);
  engine.stopAllEffects();
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u);
  FileUtils::getInstance().setSearchPaths({});
}
