/*
 * Drives the hint hand, arrow and particle bursts inside a test level, then the sound cues, on the
 * test runner's clock. Most tests start an effect, step the time to a chosen moment and read node
 * state or the recorded plays. Times add up from the call that starts the effect, so changing one
 * wait shifts all later checks in that test.
 */
#include <gtest/gtest.h>

#include "Hand_Indication.h"
#include "SoundCues.h"
#include "shell_fixture.h"

namespace stage {
namespace {

using testing::ShellTest;
using testing::TestLevel_Hand;

class HintLayerTest : public ShellTest {
 protected:
  // The global is read only after the level has been entered, so the pointer belongs to the level
  // now running.
  Hand_Indication* hand() {
    launchWithTestLevels();
    enterTestLevel(2);
    return TestLevel_Hand;
  }
};

TEST_F(HintLayerTest, OneWayMoveWithThreeRepeatsSlidesThreeTimesThenParksTheHand) {
  Hand_Indication* h = hand();
  h->OneWayMove({100, 100}, {300, 100}, 30, 0.5f, 0.8f, 3);
  EXPECT_FLOAT_EQ(h->hand->getRotation(), 30);
  EXPECT_FLOAT_EQ(h->hand->getScale(), 0.8f);
  seconds(0.5 + 0.5);  // half-way through the first slide
  EXPECT_EQ(h->hand->getOpacity(), 255);
  // The slide starts at 0.5 s and runs from x = 100 to 300, so at 1.0 s the hand is midway, at
  // 200.
  EXPECT_NEAR(h->hand->getPositionX(), 200, 1);
  seconds(1.5);  // the second slide's middle, at 0.5 + 1.5 + 0.5 s
  EXPECT_NEAR(h->hand->getPositionX(), 200, 1);
  // The waits add up to 1.0 + 1.5 + 2.6 = 5.1 s, just past the end at 5.0 s.
  seconds(2.6);  // past the end of the third slide, at 0.5 + 3 x 1.5 s
  EXPECT_EQ(h->hand->getOpacity(), 0);
  EXPECT_EQ(h->hand->getPosition(), Hand_Indication::kParked);
}

TEST_F(HintLayerTest, TheArrowBouncesUntilHidden) {
  Hand_Indication* h = hand();
  h->Arrow1Indi({400, 300}, 0.2f, -1);
  seconds(60);
  EXPECT_TRUE(h->arrow->isVisible());
  EXPECT_NEAR(h->arrow->getPositionX(), 400, 1e-3);
  h->HideArrow1();
  EXPECT_FALSE(h->arrow->isVisible());
  EXPECT_EQ(h->arrow->getPosition(), Hand_Indication::kParked);
  // An action left running could move the arrow away from its parking place again.
  EXPECT_EQ(h->arrow->getNumberOfRunningActions(), 0u);
}

TEST_F(HintLayerTest, HideHandAfterTapEffectRestoresTheAnchorAndHides) {
  Hand_Indication* h = hand();
  h->TapEffect({250, 180}, 0, 1, -1, 45);
  seconds(1);
  EXPECT_EQ(h->hand->getOpacity(), 255);
  // Moving the anchor to the centre first makes sure that the value checked below was put back by
  // HideHand.
  h->hand->setAnchorPoint({0.5f, 0.5f});
  h->HideHand();
  EXPECT_EQ(h->hand->getOpacity(), 0);
  EXPECT_EQ(h->hand->getAnchorPoint(), Vec2(0, 0.87f));
  EXPECT_EQ(h->hand->getPosition(), Hand_Indication::kParked);
}

TEST_F(HintLayerTest, TwoPendingSmallBurstsBothRestartTheNewerSystemAndTheSecondPraiseCutsTheFirst) {
  Hand_Indication* h = hand();
  audio().clearPlayed();
  h->Particle({100, 100}, 0.5f, false);
  // The second call replaces smallBurst, so the first system has to be remembered here to be
  // checked later.
  ParticleSystem* older = h->smallBurst;
  h->Particle({200, 200}, 0.6f, false);
  ParticleSystem* newer = h->smallBurst;
  ASSERT_NE(older, newer);
  // Both delays count from the same moment, so the restarts fall at 0.5 and 0.6 s. By then
  // smallBurst is the newer system, and both restarts go to it.
  seconds(0.6 + 1.0 / 60);  // just after the second restart
  EXPECT_TRUE(older->isFinished());  // never restarted: it emitted nothing
  EXPECT_TRUE(newer->isActive());
  seconds(0.4);
  EXPECT_EQ(audio().playedNamed("Sparkle_SFx.mp3").size(), 2u);
  // Two praises, 0.2 s after each restart: the first is stopped when the second starts.
  std::vector<RecordingAudioBackend::Play> praises;
  for (const auto& p : audio().played())
    if (p.name.rfind("Appriciation", 0) == 0) praises.push_back(p);
  ASSERT_EQ(praises.size(), 2u);
  // About 1.0 s has passed since the two calls, so now minus 1.0 is roughly their time. The first
  // praise is due 0.5 + 0.2 = 0.7 s after it, give or take two frames.
  EXPECT_NEAR(praises[0].startTime, runner().now() - 1.0 + 0.5 + 0.2, 2.0 / 60);
  EXPECT_NEAR(praises[0].stopTime, praises[1].startTime, 1e-9);
}

TEST_F(HintLayerTest, TheBigBurstPlaysTheCompletionSound) {
  Hand_Indication* h = hand();
  audio().clearPlayed();
  h->Particle({512, 384}, 0, true);
  frames(1);
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  EXPECT_TRUE(h->bigBurst->isActive());
}

TEST_F(HintLayerTest, ABurstWithoutSoundRemovesItselfAndIsNotRestartedLater) {
  Hand_Indication* h = hand();
  h->Particle_WithOut_SFX({100, 100}, 0.1f, 0.5f);
  ParticleSystem* transient = h->smallBurst;
  // This reference keeps the node alive after it leaves its parent, so getParent can still be
  // read.
  RefPtr<Node> watch(transient);
  seconds(1.2);
  EXPECT_EQ(transient->getParent(), nullptr);  // removed itself after its burst
  EXPECT_EQ(h->smallBurst, nullptr);
  h->Particle({300, 300}, 0.5f, false);
  seconds(0.5 + 1.0 / 60);
  EXPECT_TRUE(h->smallBurst->isActive());
}

TEST(CommonScale, FitsTheLongSideIntoTheBoxButNeverEnlarges) {
  // This test runs without the ShellTest fixture, so it clears the director itself before and
  // after.
  Director::destroyInstance();
  auto wide = Sprite::create();
  wide->setContentSize({200, 100});
  // The long side decides: 100 / 200 = 0.5. The 50 x 80 sprite already fits and stays at 1, and at
  // 50 x 200 the height gives 0.5 again.
  EXPECT_FLOAT_EQ(Hand_Indication::CommonScale(wide.get(), 100, 100), 0.5f);
  auto tall = Sprite::create();
  tall->setContentSize({50, 80});
  EXPECT_FLOAT_EQ(Hand_Indication::CommonScale(tall.get(), 100, 100), 1.0f);
  tall->setContentSize({50, 200});
  EXPECT_FLOAT_EQ(Hand_Indication::CommonScale(tall.get(), 100, 100), 0.5f);
  Director::destroyInstance();
}

class SoundCueTest : public ShellTest {};

TEST_F(SoundCueTest, EveryCuePlaysItsFileOnceAtNormalPitchPanAndGain) {
  launch();
  audio().clearPlayed();
  TAP_SOUND();
  BUTTON_TAPSOUND();
  PICK_SOUND();
  PanalCome_SOUND();
  PanalOut_SOUND();
  // The names stand in the order of the five calls above, because plays are compared by index.
  const char* files[] = {"button_press.mp3", "button_tap_new.mp3", "tool_pick_up.mp3", "Panel_Entry.mp3",
                         "Tool_Exit.mp3"};
  ASSERT_EQ(audio().played().size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    const auto& p = audio().played()[i];
    EXPECT_EQ(p.name, files[i]);
    EXPECT_FALSE(p.loop);
    EXPECT_FLOAT_EQ(p.pitch, 1);
    EXPECT_FLOAT_EQ(p.pan, 0);
    EXPECT_FLOAT_EQ(p.gain, 1);
  }
}

TEST_F(SoundCueTest, WithSoundOffEveryCueIsSilent) {
  launch();
  AudioEngine::getInstance().setEffectsVolume(0);
  audio().clearPlayed();
  TAP_SOUND();
  Appriciation();
  // Silence is judged by volume: a cue may still be recorded as a play, but it must have volume 0.
  for (const auto& p : audio().played()) EXPECT_FLOAT_EQ(p.volume, 0) << p.name;
}

TEST_F(SoundCueTest, APraiseIsOneOfTheSevenClipsAndCutsThePreviousOne) {
  launch();
  std::set<std::string> heard;
  EffectHandle previous = 0;
  // If the picks are uniform and independent, 60 of them miss one of seven clips less than once in
  // a thousand runs.
  for (int i = 0; i < 60; ++i) {
    Appriciation();
    // Stop_SFX holds the handle of the latest praise; it is copied before the next call replaces
    // it.
    const EffectHandle now = static_cast<EffectHandle>(Stop_SFX);
    EXPECT_TRUE(audio().isPlaying(now));
    if (previous) {
      EXPECT_FALSE(audio().isPlaying(previous));
    }
    previous = now;
    heard.insert(audio().played().back().name);
  }
  EXPECT_EQ(heard.size(), 7u);
  for (const auto& name : heard)
    EXPECT_NE(std::find(std::begin(kPraiseClips), std::end(kPraiseClips), name), std::end(kPraiseClips));
}

}  // namespace
}  // namespace stage
