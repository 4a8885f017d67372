#include <gtest/gtest.h>

#include "Exit_PopUp_Ad_View.h"
#include "music_fixture.h"

namespace stage {
namespace {

using testing::MusicLevelTest;

// The bedtime scene as the game shows it: pushed over the guitar scene by the first tap.
class BedtimeScene : public MusicLevelTest {
 protected:
  void SetUp() override {
    MusicLevelTest::SetUp();
    guitar = openGuitar();
    seconds(1.1);
    bedtime = goToBed(guitar);
    ASSERT_NE(bedtime, nullptr);
  }

  Guitar_View* guitar = nullptr;
  Sleep_View* bedtime = nullptr;
};

TEST_F(BedtimeScene, TheLampPutsTheChildToSleepAndTheClockDropsInAtSixSeconds) {
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
  EXPECT_TRUE(Robot::isShown(SV_Hand->arrow));
  EXPECT_EQ(SV_Hand->arrow->getPosition(), bedtime->lamp->getPosition());
  const double lampTapped = now();
  tapOn(bedtime->lamp);
  EXPECT_EQ(bedtime->lamp->getOpacity(), 254);
  EXPECT_FALSE(bedtime->lightRays->isVisible());
  EXPECT_TRUE(bedtime->sleepParticles->isActive());
  EXPECT_EQ(audio().playedNamed("snd_Lighter.mp3").size(), 1u);

  // Parked above the screen for 5 s, then a 1 s fall with a bounce at the end.
  seconds(lampTapped + 4.9 - now());
  EXPECT_FLOAT_EQ(bedtime->alarmClock->getPosition().y, 1384);
  seconds(lampTapped + 6.05 - now());
  EXPECT_NEAR(bedtime->alarmClock->getPosition().y, 384, 0.5);
  const auto ticking = audio().playedNamed("clock_ticking.mp3");
  ASSERT_EQ(ticking.size(), 1u);
  EXPECT_TRUE(ticking[0].loop);
  EXPECT_NEAR(ticking[0].startTime - lampTapped, 5.2, kFrame);
  const double arrowAtClock = whenTrue([&] { return Robot::isShown(SV_Hand->arrow); });
  EXPECT_NEAR(arrowAtClock - lampTapped, 7.2, kFrame);
  EXPECT_EQ(SV_Hand->arrow->getPosition(), Vec2(513, 384));
}

// Leaving the level from the bedtime scene ends the whole level: the guitar
// scene beneath it is released too, not kept on the stack for ever.
TEST_F(BedtimeScene, LeavingThroughThePopupReleasesTheGuitarSceneBeneath) {
  seconds(1.1);
  runner().back();
  Exit_PopUp_Ad_View* popup = nullptr;
  for (Node* c : SV_Setting->getChildren())
    if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(c)) popup = p;
  ASSERT_NE(popup, nullptr);
  tapOn(popup->yesButton);
  ASSERT_TRUE(runner().advanceUntilScene("LevelScreen", 2));
  frames(2);
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(BedtimeScene, ASecondTapOnTheLampDoesNothing) {
  tapOn(bedtime->lamp);
  seconds(0.5);
  const size_t soundsBefore = audio().played().size();
  tapOn(bedtime->lamp);
  seconds(0.1);
  EXPECT_EQ(audio().played().size(), soundsBefore);
  EXPECT_EQ(audio().playedNamed("snd_Lighter.mp3").size(), 1u);
  EXPECT_EQ(bedtime->nightOverlay->getTag(), Sleep_View::kNightFalling);
}

// The clock is on screen from 6 s, but it answers only from 7 s, when the arrow moves to it.
TEST_F(BedtimeScene, TheClockCannotBeTappedBeforeSevenSecondsAfterTheLamp) {
  const double lampTapped = now();
  tapOn(bedtime->lamp);
  for (double at : {6.2, 6.95}) {
    seconds(lampTapped + at - now());
    ASSERT_TRUE(Robot::isShown(bedtime->alarmClock));
    tapOn(bedtime->alarmClock);
    EXPECT_EQ(bedtime->alarmClock->getOpacity(), 255) << "tapped " << at << " s after the lamp";
    EXPECT_EQ(bedtime->nightOverlay->getTag(), Sleep_View::kNightFalling);
  }
  const double ready = whenTrue([&] { return bedtime->nightOverlay->getTag() == Sleep_View::kClockReady; });
  EXPECT_NEAR(ready - lampTapped, 7.0, kFrame);
  tapOn(bedtime->alarmClock);
  EXPECT_EQ(bedtime->alarmClock->getOpacity(), 254);
  EXPECT_EQ(bedtime->nightOverlay->getTag(), Sleep_View::kMorning);
}

TEST_F(BedtimeScene, TheClockTapEndsTheTickingAndNothingOfTheSceneSoundsAfterThePop) {
  tapOn(bedtime->lamp);
  whenTrue([&] { return bedtime->nightOverlay->getTag() == Sleep_View::kClockReady; });
  const double clockTapped = now();
  tapOn(bedtime->alarmClock);
  const auto ticking = audio().playedNamed("clock_ticking.mp3");
  ASSERT_EQ(ticking.size(), 1u);
  EXPECT_NEAR(ticking[0].stopTime, clockTapped, kFrame);

  const double popped = whenTrue([&] { return screen<Guitar_View>() == guitar; }, 4);
  EXPECT_NEAR(popped - clockTapped, 2.0, kFrame);
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
  seconds(0.5);
  // What still plays after the pop is only what the guitar scene starts itself.
  for (EffectHandle handle : audio().playingEffects()) {
    for (const auto& play : audio().played()) {
      if (play.handle != handle) continue;
      EXPECT_GE(play.startTime, popped) << play.name << " plays on after the pop";
    }
  }
  EXPECT_EQ(audio().playedNamed("clock_ticking.mp3").size(), 1u);
}

}  // namespace
}  // namespace stage
