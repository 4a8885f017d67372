/*
 * Plays the bathroom scene by touch and checks its fixed order of steps: the walk-in, paste on the
 * brush, brushing, glass under the tap, water on and off, and the rinse that completes the level.
 * The scene keeps its progress in the opacity of its nodes, so many checks read 255, 254 or 253 as
 * a state and not as a look. The helpers from the music fixture bring the scene to the step a test
 * is about and have to be called in the scene's own order. Times are seconds on the runner's
 * clock, mostly checked to within one frame.
 */
#include <gtest/gtest.h>

#include "music_fixture.h"

namespace stage {
namespace {

using testing::MusicLevelTest;
using testing::animationOf;

// Opens the scene and notes the time, from which the walk-in is measured.
class ToothBrushingScene : public MusicLevelTest {
 protected:
  void SetUp() override {
    MusicLevelTest::SetUp();
    bathroom = openBrushing();
    ASSERT_NE(bathroom, nullptr);
    opened = now();
  }

  float bubbleAlpha() { return bathroom->child->findSlot("Bubble_4")->color.a; }
  // The scene counts the strokes in the mouth area's opacity, from 0 up to 255.
  int strokeCount() { return bathroom->mouthArea->getOpacity(); }

  Brush_View* bathroom = nullptr;
  double opened = 0;
};

// The walk really takes 4.2 s, so the touch at 4.1 s must still be ignored.
TEST_F(ToothBrushingScene, TouchesDuringTheFourSecondWalkInDoNothing) {
  EXPECT_EQ(bathroom->getTag(), 100);
  for (double at : {1.2, 2.5, 4.1}) {
    // Waits until a moment counted from the opening, whatever time the taps before have used up.
    seconds(opened + at - now());
    // Input is open, so it is the scene itself that ignores the tap, not the engine-wide switch.
    ASSERT_TRUE(inputOpen());
    tapOn(bathroom->cupFront);
    EXPECT_EQ(bathroom->cupFront->getOpacity(), 255) << at << " s into the walk-in";
  }
  // The child has no running action left once it has arrived. The same tap then counts, and the
  // cup's opacity drops to 254.
  const double arrived = whenTrue([&] { return bathroom->child->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(arrived - opened, 4.2, kFrame);
  EXPECT_EQ(bathroom->child->getPosition(), Vec2(210, -360));
  // The footsteps end with the walk.
  EXPECT_TRUE(audio().playingEffects().empty());
  tapOn(bathroom->cupFront);
  EXPECT_EQ(bathroom->cupFront->getOpacity(), 254);
}

// Each move over the mouth adds one stroke. The test makes 100, lifts, then adds 154 to reach 254,
// where nothing is finished yet; one more makes 255 and ends the brushing.
TEST_F(ToothBrushingScene, BrushingNeedsExactly255MovesOverTheMouthAndLiftingKeepsTheCount) {
  pasteOnBrush(bathroom);
  holdBrush(bathroom);
  ASSERT_TRUE(bathroom->isDragging());
  EXPECT_EQ(animationOf(bathroom->child), "Bath_Mouth_Open");
  // Moves that keep the bristles off the mouth count for nothing.
  for (int i = 0; i < 20; ++i) {
    // The offset runs from 60 to 98, which keeps the bristles clear of the mouth.
    runner().touchMove(brushingPoint(bathroom, {0, 60 + 2.0f * i}));
    frames(1);
  }
  EXPECT_EQ(strokeCount(), 0);
  strokes(bathroom, 100);
  EXPECT_EQ(strokeCount(), 100);
  EXPECT_NEAR(bathroom->foamLevel(), 100 * 0.0039f, 1e-4);
  // The bubbles lag one stroke behind the foam level: after 100 strokes the foam is at 0.39 and
  // the bubbles at 99 * 0.0039 = 0.3861.
  EXPECT_NEAR(bubbleAlpha(), 99 * 0.0039f, 1e-4);

  // Lifting early: the brush goes back, the strokes so far stay.
  runner().touchUp(brushingPoint(bathroom));
  frames(1);
  EXPECT_FALSE(bathroom->isDragging());
  seconds(0.6);
  EXPECT_NEAR(bathroom->brushWithPaste->getPosition().x, 852, 0.5);
  EXPECT_EQ(strokeCount(), 100);

  holdBrush(bathroom);
  strokes(bathroom, 154);
  EXPECT_EQ(strokeCount(), 254);
  EXPECT_EQ(bathroom->brushWithPaste->getOpacity(), 255);
  EXPECT_TRUE(bathroom->isDragging());
  strokes(bathroom, 1);
  EXPECT_EQ(strokeCount(), 255);
  EXPECT_EQ(bathroom->brushWithPaste->getOpacity(), 254);
  // Steps of 0.0039 would leave the bubbles just short of full, 254 * 0.0039 = 0.9906, so the last
  // stroke has to set them to 1.
  EXPECT_FLOAT_EQ(bubbleAlpha(), 1);
  // The drag ends with the last stroke, while the finger is still down.
  EXPECT_FALSE(bathroom->isDragging());
  // Further moves and the lift do nothing; the brush leaves the screen.
  strokes(bathroom, 5);
  runner().touchUp(brushingPoint(bathroom));
  seconds(0.6);
  EXPECT_EQ(strokeCount(), 255);
  EXPECT_FALSE(Robot::isShown(bathroom->brushWithPaste));
}

TEST_F(ToothBrushingScene, TheBrushingSoundRestartsAtMostEvery086SecondsAndStopsOnTheLift) {
  pasteOnBrush(bathroom);
  holdBrush(bathroom);
  // At one stroke a frame, the sound starts at about 0, 0.86 and 1.72 s. A fourth start would fall
  // at 2.58 s, after the last stroke, hence three plays.
  strokes(bathroom, 150);  // 2.5 s of brushing
  const std::vector<double> plays = playTimes("brush.mp3");
  ASSERT_EQ(plays.size(), 3u);
  for (size_t i = 1; i < plays.size(); ++i) {
    EXPECT_GE(plays[i] - plays[i - 1], 0.86 - 1e-6);
    // A restart needs a move to set it off, so it can come up to one frame late.
    EXPECT_LE(plays[i] - plays[i - 1], 0.86 + kFrame + 1e-6);
  }
  // Lifted right after a fresh start: that sound is cut off at the lift.
  whenTrue([&] { return bathroom->background->getNumberOfRunningActions() == 0; });
  strokes(bathroom, 1);
  frames(3);
  const double lifted = now();
  runner().touchUp(brushingPoint(bathroom));
  const auto last = audio().playedNamed("brush.mp3").back();
  EXPECT_NEAR(last.startTime, lifted - 3 * kFrame, kFrame);
  EXPECT_NEAR(last.stopTime, lifted, kFrame);
  // The lift ends the pause too, so it cannot hold back the sound of the next drag.
  EXPECT_EQ(bathroom->background->getNumberOfRunningActions(), 0u);
}

// Before the teeth are done the held touch always carries the brush, even one that began on the glass.
TEST_F(ToothBrushingScene, ADragStartedOnTheGlassBeforeBrushingCarriesTheBrush) {
  pasteOnBrush(bathroom);
  const Vec2 glassHome = bathroom->glass->getPosition();
  runner().touchDown(centre(bathroom->glass));
  ASSERT_TRUE(bathroom->isDragging());
  runner().touchMove({300, 500});
  frames(1);
  // The glass stays where it was although the touch began on it; the brush takes the touch point
  // instead.
  EXPECT_EQ(bathroom->glass->getPosition(), glassHome);
  EXPECT_EQ(bathroom->brushWithPaste->getPosition(), Vec2(300, 500));
  runner().touchUp({300, 500});
  seconds(0.6);
  EXPECT_NEAR(bathroom->brushWithPaste->getPosition().x, 852, 0.5);
}

// Turning the water on with no glass beneath it would use the tap up and leave the glass empty for good.
TEST_F(ToothBrushingScene, TheTapWaitsForTheGlassToStandUnderIt) {
  pasteOnBrush(bathroom);
  tapOn(bathroom->tap);
  EXPECT_EQ(bathroom->tap->getOpacity(), 255);
  EXPECT_TRUE(audio().playedNamed("Pour_water.mp3").empty());
  brushUntilDone(bathroom);
  seconds(0.6);
  // Finishing the teeth is not enough: the tap still refuses while the glass stands elsewhere.
  tapOn(bathroom->tap);
  EXPECT_EQ(bathroom->tap->getOpacity(), 255);

  glassToTap(bathroom);
  // The tag and the opacity change at once, but the glass needs up to 0.3 s to glide into place,
  // so its position is checked later.
  ASSERT_EQ(bathroom->glass->getTag(), Brush_View::kGlassUnderTap);
  EXPECT_EQ(bathroom->glass->getOpacity(), 254);
  EXPECT_EQ(bathroom->tap->getLocalZOrder(), 1);
  seconds(0.3);
  EXPECT_EQ(bathroom->glass->getPosition(), Vec2(565, 200));
}

TEST_F(ToothBrushingScene, TheTapCannotBeClosedInItsFirst2point6SecondsAndIsDoneAfterClosing) {
  pasteOnBrush(bathroom);
  brushUntilDone(bathroom);
  glassToTap(bathroom);
  seconds(0.3);
  // Hides the fixture's member of the same name: from here on, times count from the moment the
  // water starts.
  const double opened = now();
  tapOn(bathroom->tap);
  ASSERT_EQ(bathroom->tap->getOpacity(), 254);
  const auto pouring = audio().playedNamed("Pour_water.mp3");
  ASSERT_EQ(pouring.size(), 1u);
  EXPECT_TRUE(pouring[0].loop);
  for (double at : {1.0, 2.5}) {
    seconds(opened + at - now());
    tapOn(bathroom->tap);
    EXPECT_EQ(bathroom->tap->getOpacity(), 254) << at << " s after the water started";
  }
  // One frame past the limit, when the glass is full and the tap can be closed.
  seconds(opened + 2.6 + kFrame - now());
  EXPECT_NEAR(bathroom->glassWater->getPercentage(), 100, 0.01);
  const double closed = now();
  tapOn(bathroom->tap);
  // The tap's opacity tells its state: 255 unused, 254 running, 253 closed for good. The glass
  // goes back from 254 to 255, the state in which a tap on it starts the rinse.
  EXPECT_EQ(bathroom->tap->getOpacity(), 253);
  EXPECT_EQ(bathroom->glass->getOpacity(), 255);
  EXPECT_NEAR(audio().playedNamed("Pour_water.mp3")[0].stopTime, closed, kFrame);
  EXPECT_FALSE(bathroom->runningWater->isActive());

  seconds(0.5);
  const size_t soundsBefore = audio().played().size();
  // The tap's own spot, away from the glass that now stands in front of it.
  const Rect tapBox = bathroom->tap->getBoundingBox();
  tap(tapBox.getMidX(), tapBox.getMaxY() - 5);
  EXPECT_EQ(bathroom->tap->getOpacity(), 253);
  EXPECT_EQ(audio().played().size(), soundsBefore);
}

TEST_F(ToothBrushingScene, ATapOnTheFullGlassStartsTheRinseAndCompletesTheLevel) {
  pasteOnBrush(bathroom);
  brushUntilDone(bathroom);
  glassToTap(bathroom);
  seconds(0.3);
  tapOn(bathroom->tap);
  // Longer than the 2.6 s during which the tap cannot be closed.
  seconds(2.7);
  tapOn(bathroom->tap);
  seconds(0.3);
  ASSERT_EQ(bathroom->glass->getOpacity(), 255);
  // Still hidden here, so what shows up later must come from the rinse.
  ASSERT_FALSE(BV_Setting->nextButton->isVisible());

  const double rinse = now();
  tapOn(bathroom->glass);
  EXPECT_EQ(bubbleAlpha(), 0);
  EXPECT_EQ(bathroom->glass->getLocalZOrder(), 3);
  seconds(0.3);
  EXPECT_EQ(bathroom->glass->getPosition(), Vec2(565, 300));
  EXPECT_EQ(audio().playedNamed("snd_drink_syrup.mp3").size(), 1u);
  const double gargle = whenTrue([&] { return !audio().playedNamed("Garggling.mp3").empty(); }, 3);
  // The gargling starts 1.7 s after the tap on the glass and the level completes 4.0 s later, 5.7
  // s in all.
  EXPECT_NEAR(gargle - rinse, 1.7, kFrame);
  EXPECT_EQ(animationOf(bathroom->child), "Bath_Water");
  const double complete = whenTrue([&] { return Robot::isShown(BV_Setting->nextItem); }, 6);
  EXPECT_NEAR(complete - gargle, 4.0, kFrame);
  frames(2);
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

}  // namespace
}  // namespace stage
