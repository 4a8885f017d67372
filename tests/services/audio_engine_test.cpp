/*
 * Checks the audio engine against a recording backend whose clock is a plain variable, so playback
 * time passes by assignment instead of waiting. The fixture writes tones of known length into a
 * temporary folder, points the shared FileUtils at it and gives its own engine the backend,
 * keeping a raw pointer for inspection. A test then drives the engine, moves the clock and
 * compares the engine's answers with what the backend recorded. Plays are recorded in call order,
 * music and effects in one list, which is why tests can index it by counting calls. The lifecycle
 * test uses the shared engine instance instead and has to put its state back itself.
 */
#include "stage/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "sound_files.h"
#include "stage/file_utils.h"
#include "stage/recording_audio_backend.h"

using namespace stage;
using services_test::encodeTone;
using services_test::stderrLinesOf;
using services_test::TempDir;
using services_test::ToneSpec;
using services_test::writeFile;

namespace {

// The distance kept from an expected end: a 0.5 s sound is checked at about 0.483 s, still
// playing, and at about 0.517 s, over. Checking exactly at the end would hang on rounding.
constexpr double kFrame = 1.0 / 60;

// Sound files in a temporary asset folder, a virtual clock and an engine on the recording backend.
class AudioEngineTest : public ::testing::Test {
 protected:
  // Sets up the shared FileUtils before any play. The missing count is reset here because one test
  // compares it with absolute totals, which leftovers from an earlier test would shift.
  void SetUp() override {
    writeFile(dir.file("half.mp3"), encodeTone({.samples = 22050}));       // 0.5 s
    writeFile(dir.file("second.mp3"), encodeTone({.samples = 44100}));     // 1 s
    writeFile(dir.file("music.mp3"), encodeTone({.samples = 88200}));      // 2 s
    writeFile(dir.file("broken.mp3"), std::string("this is no mp3 at all"));
    FileUtils::getInstance().setSearchPaths({dir.path()});
    FileUtils::getInstance().resetMissing();
    // The clock is a callback reading the fixture's `now`, so assigning `now` moves the backend's
    // time at once. The raw pointer must be taken before the move, which empties `backend`.
    auto backend = std::make_unique<RecordingAudioBackend>([this] { return now; });
    rec = backend.get();
    engine.setBackend(std::move(backend));
  }
  void TearDown() override {
    FileUtils::getInstance().resetMissing();
    FileUtils::getInstance().setSearchPaths({});
  }

  // `dir` and `now` are declared before `engine` on purpose: members are destroyed in reverse
  // order, so the engine and its backend go first, while the clock they read and the files still
  // exist.
  TempDir dir;
  double now = 0;  // virtual seconds
  AudioEngine engine;
  RecordingAudioBackend* rec = nullptr;  // owned by the engine
};

}  // namespace

// Runs on the shared engine instance, so it relies on finding the silent backend in place and
// leaves the same behind. The clock stands at 0, so no sound can run out during the test and what
// ends is ended by end().
TEST(AudioEngineLifecycle, StartsAndEndsCleanlyWithTheRecordingBackend) {
  TempDir dir;
  writeFile(dir.file("half.mp3"), encodeTone({.samples = 22050}));
  FileUtils::getInstance().setSearchPaths({dir.path()});
  FileUtils::getInstance().resetMissing();

  AudioEngine& audio = AudioEngine::getInstance();
  EXPECT_STREQ(audio.getBackend().name(), "silent");
  auto backend = std::make_unique<RecordingAudioBackend>([] { return 0.0; });
  RecordingAudioBackend* rec = backend.get();
  audio.setBackend(std::move(backend));
  EXPECT_EQ(&AudioEngine::getInstance(), &audio);

  audio.setBackgroundMusicVolume(0.4f);
  audio.playBackgroundMusic("half.mp3", true);
  const EffectHandle h = audio.playEffect("half.mp3", true);
  EXPECT_TRUE(audio.isBackgroundMusicPlaying());
  EXPECT_TRUE(rec->isPlaying(h));
  EXPECT_FLOAT_EQ(rec->musicVolume(), 0.4f);

  // Ending puts the silent backend back in place of the recording one, so `rec` must not be read
  // after this line.
  audio.end();
  EXPECT_STREQ(audio.getBackend().name(), "silent");
  EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  EXPECT_FALSE(audio.isEffectPlaying(h));
  // Calls after the end are accepted and keep their contract.
  EXPECT_NE(audio.playEffect("half.mp3"), 0u);
  audio.stopEffect(h);
  audio.stopAllEffects();
  // The music volume belongs to the engine and not to the backend, so it survives the swap.
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.4f);
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u);

  // The instance outlives this test; without this, the 0.4 would carry over to later users of it
  // in the same process.
  audio.setBackgroundMusicVolume(1.0f);
  FileUtils::getInstance().setSearchPaths({});
}

// Failed plays take handles from the same supply as good ones: 500 rounds of three plays must give
// 1500 different values. Zero stays free to mean no effect.
TEST_F(AudioEngineTest, HandsOutDistinctHandlesThatAreNeverZero) {
  std::set<EffectHandle> seen;
  for (int i = 0; i < 500; ++i) {
    seen.insert(engine.playEffect("half.mp3"));
    seen.insert(engine.playEffect("missing.mp3"));
    seen.insert(engine.playEffect("broken.mp3"));
  }
  EXPECT_EQ(seen.size(), 1500u);
  EXPECT_EQ(seen.count(0), 0u);
}

TEST_F(AudioEngineTest, PlaysAnEffectThatDoesNotLoopForItsLength) {
  struct Case {
    float pitch;
    double length;  // seconds
  };
  // The length is the file's 0.5 s divided by the pitch: 0.25 s at pitch 2 and 1 s at pitch 0.5.
  // Each case starts after the previous effect has ended, so the list of playing effects can be
  // compared with exactly one handle.
  for (const Case c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
    SCOPED_TRACE(c.pitch);
    now += 10;
    const double start = now;
    const EffectHandle h = engine.playEffect("half.mp3", false, c.pitch);
    now = start + c.length - kFrame;
    EXPECT_TRUE(engine.isEffectPlaying(h));
    EXPECT_EQ(rec->playingEffects(), std::vector<EffectHandle>{h});
    now = start + c.length + kFrame;
    EXPECT_FALSE(engine.isEffectPlaying(h));
    EXPECT_TRUE(rec->playingEffects().empty());
    EXPECT_DOUBLE_EQ(rec->played().back().length, c.length);
  }
}

TEST_F(AudioEngineTest, KeepsALoopingEffectPlayingUntilItIsStopped) {
  const EffectHandle loop = engine.playEffect("half.mp3", true);
  const EffectHandle once = engine.playEffect("half.mp3");
  // Far beyond the file's 0.5 s: the one-shot is long over, while the loop has no end of its own.
  now = 1000;
  EXPECT_TRUE(engine.isEffectPlaying(loop));
  EXPECT_FALSE(engine.isEffectPlaying(once));
  engine.stopEffect(loop);
  EXPECT_FALSE(engine.isEffectPlaying(loop));
  EXPECT_DOUBLE_EQ(rec->played()[0].stopTime, 1000);
  // The effect that ended by itself was never stopped.
  EXPECT_TRUE(std::isinf(rec->played()[1].stopTime));
}

TEST_F(AudioEngineTest, StopsOneEffectOrAllOfThemButNotTheMusic) {
  engine.playBackgroundMusic("music.mp3", true);
  const EffectHandle a = engine.playEffect("half.mp3", true);
  const EffectHandle b = engine.playEffect("second.mp3", true);
  // A one-shot of 1 s, long enough to be still running when everything is stopped at 0.3 s; a
  // sound already over would not get that stop time.
  const EffectHandle c = engine.playEffect("second.mp3");

  engine.stopEffect(b);
  EXPECT_EQ(rec->playingEffects(), (std::vector<EffectHandle>{a, c}));
  // Stopping again, stopping 0 or a handle never given out changes nothing.
  engine.stopEffect(b);
  engine.stopEffect(0);
  engine.stopEffect(c + 1000);
  EXPECT_EQ(rec->playingEffects(), (std::vector<EffectHandle>{a, c}));

  now = 0.3;
  engine.stopAllEffects();
  EXPECT_TRUE(rec->playingEffects().empty());
  // The music is entry 0, so entries 1 and 3 are `a` and `c`. Entry 2 is `b`, stopped earlier at
  // time 0.
  EXPECT_DOUBLE_EQ(rec->played()[1].stopTime, 0.3);
  EXPECT_DOUBLE_EQ(rec->played()[3].stopTime, 0.3);
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, PausesTheEffectsPlayingAndResumesExactlyThose) {
  const EffectHandle first = engine.playEffect("half.mp3");  // 0.5 s
  now = 0.2;
  engine.pauseAllEffects();
  now = 30;
  // Paused time does not count: 0.3 s of it are left.
  EXPECT_TRUE(engine.isEffectPlaying(first));
  EXPECT_TRUE(rec->isPaused(first));
  // An effect started while the others are paused plays normally.
  const EffectHandle later = engine.playEffect("half.mp3");
  EXPECT_EQ(rec->playingEffects(), std::vector<EffectHandle>{later});
  EXPECT_EQ(rec->pausedEffects(), std::vector<EffectHandle>{first});

  engine.resumeAllEffects();
  // The order is that of starting, not of resuming: `first` stands before `later` although it has
  // only just come back.
  EXPECT_EQ(rec->playingEffects(), (std::vector<EffectHandle>{first, later}));
  // `first` had 0.3 s left when resumed at 30, so it ends at 30.3. `later` began at 30 and runs
  // until 30.5, so it must outlast it.
  now = 30.3 - kFrame;
  EXPECT_TRUE(engine.isEffectPlaying(first));
  now = 30.3 + kFrame;
  EXPECT_FALSE(engine.isEffectPlaying(first));
  EXPECT_TRUE(engine.isEffectPlaying(later));

  // Stopping all while paused (the quit popup's yes) leaves nothing to resume.
  const EffectHandle loop = engine.playEffect("half.mp3", true);
  engine.pauseAllEffects();
  engine.stopAllEffects();
  engine.resumeAllEffects();
  EXPECT_FALSE(engine.isEffectPlaying(loop));
}

TEST_F(AudioEngineTest, PlaysMusicPausesItAndReplacesIt) {
  engine.playBackgroundMusic("music.mp3", false);  // 2 s
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  EXPECT_EQ(rec->currentMusic(), "music.mp3");
  now = 1;
  engine.pauseBackgroundMusic();
  now = 50;
  // Paused music still counts as playing, and its remaining second waits.
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  EXPECT_TRUE(rec->isMusicPaused());
  engine.resumeBackgroundMusic();
  EXPECT_FALSE(rec->isMusicPaused());
  // Paused at 1 s with 1 s left and resumed at 50, the music ends at 51.
  now = 51 - kFrame;
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  now = 51 + kFrame;
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());

  engine.playBackgroundMusic("music.mp3", true);
  now = 500;
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  engine.playBackgroundMusic("second.mp3", true);
  EXPECT_EQ(rec->currentMusic(), "second.mp3");
  // Entry 1 is the looping music started second; starting another piece stops it at that moment,
  // without an explicit stop call.
  EXPECT_DOUBLE_EQ(rec->played()[1].stopTime, 500);
  engine.stopBackgroundMusic();
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  EXPECT_EQ(rec->currentMusic(), "");
  // Pause and resume without music do nothing.
  engine.pauseBackgroundMusic();
  engine.resumeBackgroundMusic();
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, ClampsVolumesAndAppliesTheEffectsVolumeToEachPlay) {
  struct Case {
    float set;
    float expected;
  };
  // Out-of-range values go to the nearer bound, 0 or 1, but NaN has none and becomes full volume.
  // The valid 0.2 comes last to show that a NaN leaves nothing stuck.
  for (const Case c : {Case{0.4f, 0.4f}, Case{-1.0f, 0.0f}, Case{7.0f, 1.0f}, Case{NAN, 1.0f}, Case{0.2f, 0.2f}}) {
    SCOPED_TRACE(c.set);
    engine.setBackgroundMusicVolume(c.set);
    engine.setEffectsVolume(c.set);
    EXPECT_FLOAT_EQ(engine.getBackgroundMusicVolume(), c.expected);
    EXPECT_FLOAT_EQ(engine.getEffectsVolume(), c.expected);
    EXPECT_FLOAT_EQ(rec->musicVolume(), c.expected);
    EXPECT_FLOAT_EQ(rec->effectsVolume(), c.expected);
  }
  // Each record holds the volume in force when its play began: entry 0 still reads 0 after the
  // volume has gone back to 1. Entry 2 is the music and carries the music volume, not the effects
  // volume.
  engine.setEffectsVolume(0);
  engine.playEffect("half.mp3");
  engine.setEffectsVolume(1);
  engine.playEffect("half.mp3");
  engine.setBackgroundMusicVolume(0.4f);
  engine.playBackgroundMusic("music.mp3");
  EXPECT_FLOAT_EQ(rec->played()[0].volume, 0.0f);
  EXPECT_FLOAT_EQ(rec->played()[1].volume, 1.0f);
  EXPECT_FLOAT_EQ(rec->played()[2].volume, 0.4f);

  // A new backend gets the volumes in force.
  auto next = std::make_unique<RecordingAudioBackend>([this] { return now; });
  RecordingAudioBackend* nextRec = next.get();
  // The engine owns its backend, so after this swap `rec` must not be used; the checks go through
  // `nextRec`.
  engine.setBackend(std::move(next));
  EXPECT_FLOAT_EQ(nextRec->musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(nextRec->effectsVolume(), 1.0f);
}

TEST_F(AudioEngineTest, ClampsPitchPanAndGain) {
  struct Case {
    float pitch, pan, gain;
    float expectedPitch, expectedPan, expectedGain;
  };
  // Pitch is held to 0.5 to 2, pan to -1 to 1 and gain to 0 to 1. Infinities go to the bound on
  // their side, while NaN falls back to the neutral value: pitch 1, pan 0, gain 1.
  const Case cases[] = {
      {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},      {1.5f, -0.5f, 0.3f, 1.5f, -0.5f, 0.3f},
      {9.0f, 4.0f, 3.0f, 2.0f, 1.0f, 1.0f},      {0.0f, -4.0f, -1.0f, 0.5f, -1.0f, 0.0f},
      {NAN, NAN, NAN, 1.0f, 0.0f, 1.0f},         {-INFINITY, INFINITY, INFINITY, 0.5f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    engine.playEffect("half.mp3", false, c.pitch, c.pan, c.gain);
    const auto& play = rec->played().back();
    EXPECT_FLOAT_EQ(play.pitch, c.expectedPitch);
    EXPECT_FLOAT_EQ(play.pan, c.expectedPan);
    EXPECT_FLOAT_EQ(play.gain, c.expectedGain);
    // The length follows the clamped pitch, not the requested one: pitch 9 becomes 2 and gives
    // 0.25 s, and pitch 0 becomes 0.5 and gives 1 s, so there is no division by zero.
    EXPECT_DOUBLE_EQ(play.length, 0.5 / c.expectedPitch);
  }
}

TEST_F(AudioEngineTest, PlaysNothingForAMissingOrBrokenFileAndReportsItOnce) {
  for (const char* name : {"missing.mp3", "broken.mp3"}) {
    SCOPED_TRACE(name);
    // Taken anew for each name, since the count runs on through the test. A file that exists but
    // cannot be decoded adds to it just like an absent one.
    const size_t missingBefore = FileUtils::getInstance().missingCount();
    EffectHandle a = 0, b = 0;
    const auto warnings = stderrLinesOf([&] {
      a = engine.playEffect(name);
      b = engine.playEffect(name, true);
      // A third request for the same bad name: still one warning and one missing entry in total.
      // Preloading adds no play, so the last record below is the second playEffect.
      engine.preloadEffect(name);
    });
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_FALSE(engine.isEffectPlaying(a));
    EXPECT_FALSE(engine.isEffectPlaying(b));
    engine.stopEffect(a);
    EXPECT_EQ(FileUtils::getInstance().missingCount(), missingBefore + 1);
    EXPECT_EQ(warnings.size(), 1u);
    // The play is still on record, marked as not heard.
    EXPECT_FALSE(rec->played().back().decoded);
    EXPECT_EQ(rec->played().back().name, name);
  }
  engine.playBackgroundMusic("missing_music.mp3");
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());
  // Two names from the loop and this music make 3; the two paths that follow bring it to 5.
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 3u);
  // Names that could leave the asset folders are missing too.
  engine.playEffect("../half.mp3");
  engine.playEffect("/etc/passwd");
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 5u);
}

// Twelve calls are made while the observer is set, and the events must match them one for one and
// in order. Calls with nothing to act on are told too, such as the stop of all effects after the
// only audible one was stopped.
TEST_F(AudioEngineTest, TellsItsObserverEveryCall) {
  std::vector<AudioEvent> events;
  engine.setObserver([&](const AudioEvent& e) { events.push_back(e); });
  engine.playBackgroundMusic("music.mp3", true);
  engine.setBackgroundMusicVolume(0.4f);
  const EffectHandle h = engine.playEffect("half.mp3", true);
  engine.playEffect("missing.mp3");
  engine.setEffectsVolume(2.0f);
  engine.pauseAllEffects();
  engine.resumeAllEffects();
  engine.stopEffect(h);
  engine.stopAllEffects();
  engine.pauseBackgroundMusic();
  engine.resumeBackgroundMusic();
  engine.stopBackgroundMusic();
  // Removes the observer, so the play that follows must not become a thirteenth event.
  engine.setObserver({});
  engine.playEffect("half.mp3");

  using K = AudioEvent::Kind;
  ASSERT_EQ(events.size(), 12u);
  EXPECT_EQ(events[0].kind, K::Music);
  EXPECT_EQ(events[0].file, "music.mp3");
  EXPECT_TRUE(events[0].loop);
  EXPECT_EQ(events[1].kind, K::MusicVolume);
  EXPECT_FLOAT_EQ(events[1].value, 0.4f);
  EXPECT_EQ(events[2].kind, K::Effect);
  EXPECT_EQ(events[2].file, "half.mp3");
  EXPECT_EQ(events[2].handle, h);
  EXPECT_TRUE(events[2].loop);
  EXPECT_EQ(events[3].kind, K::Effect);
  EXPECT_EQ(events[3].file, "missing.mp3");
  EXPECT_EQ(events[4].kind, K::EffectsVolume);
  // The observer hears the clamped volume, 1, and not the 2 that was asked for.
  EXPECT_FLOAT_EQ(events[4].value, 1.0f);
  EXPECT_EQ(events[5].kind, K::PauseAllEffects);
  EXPECT_EQ(events[6].kind, K::ResumeAllEffects);
  EXPECT_EQ(events[7].kind, K::StopEffect);
  EXPECT_EQ(events[7].handle, h);
  EXPECT_EQ(events[8].kind, K::StopAllEffects);
  EXPECT_EQ(events[9].kind, K::PauseMusic);
  EXPECT_EQ(events[10].kind, K::ResumeMusic);
  EXPECT_EQ(events[11].kind, K::StopMusic);
}

TEST_F(AudioEngineTest, ForgetsItsRecordButNotWhatIsPlaying) {
  const EffectHandle loop = engine.playEffect("half.mp3", true);
  engine.playBackgroundMusic("music.mp3", true);
  // Clearing drops the history while the loop and the music go on, so the backend's knowledge of
  // what is playing cannot rest on that list.
  rec->clearPlayed();
  EXPECT_TRUE(rec->played().empty());
  EXPECT_TRUE(engine.isEffectPlaying(loop));
  EXPECT_TRUE(engine.isBackgroundMusicPlaying());
  EXPECT_EQ(rec->currentMusic(), "music.mp3");
  engine.playEffect("second.mp3");
  engine.stopAllEffects();
  // Just the play made after clearing is listed; stopping the loop, whose record is gone, must not
  // bring an entry back.
  ASSERT_EQ(rec->played().size(), 1u);
  EXPECT_EQ(rec->playedNamed("second.mp3").size(), 1u);
  EXPECT_FALSE(engine.isEffectPlaying(loop));
}

// The headless program keeps no list of plays (a monkey run of days would grow it without end);
// what is playing, paused, stopped or over is answered exactly as with the list.
TEST_F(AudioEngineTest, KeepsNoRecordWhenToldAndStillKnowsWhatPlays) {
  // Must come before the first play, as the list is expected to stay empty throughout.
  rec->setKeepPlayed(false);
  const EffectHandle loop = engine.playEffect("half.mp3", true);
  const EffectHandle once = engine.playEffect("half.mp3");  // 0.5 s
  engine.playBackgroundMusic("music.mp3", false);           // 2 s
  EXPECT_TRUE(rec->played().empty());
  EXPECT_EQ(rec->currentMusic(), "music.mp3");
  EXPECT_EQ(rec->playingEffects(), (std::vector<EffectHandle>{loop, once}));

  now = 0.25;
  engine.pauseAllEffects();
  now = 10;
  EXPECT_EQ(rec->pausedEffects(), (std::vector<EffectHandle>{loop, once}));
  engine.resumeAllEffects();
  // Paused at 0.25 s with 0.25 s left and resumed at 10, the one-shot ends at 10.25, worked out
  // without any recorded play to look up.
  now = 10.25 - kFrame;
  EXPECT_TRUE(engine.isEffectPlaying(once));
  now = 10.25 + kFrame;
  EXPECT_FALSE(engine.isEffectPlaying(once));
  EXPECT_TRUE(engine.isEffectPlaying(loop));
  EXPECT_FALSE(engine.isBackgroundMusicPlaying());  // its 2 s ran while the effects were paused
  // Music that runs out by itself also clears the current name, just as an explicit stop does.
  EXPECT_EQ(rec->currentMusic(), "");

  engine.playBackgroundMusic("second.mp3", true);
  engine.stopAllEffects();
  EXPECT_FALSE(engine.isEffectPlaying(loop));
  EXPECT_EQ(rec->currentMusic(), "second.mp3");
  EXPECT_TRUE(rec->played().empty());
}
