// What each first-aid tool does to its wounds, and when its work is finished.
#include <gtest/gtest.h>

#include "first_aid_fixture.h"

namespace stage {
namespace {

using testing::FirstAidTest;
using testing::near;

// Plays the level's first-aid tools with simulated touches and checks the scene after each step:
// wound opacity and tags, the bar, arrows, sounds and times. A test for a later tool first runs
// finishUpTo to bring the level to that tool, waits with readyToPick, then takes the tool with
// pick and works it with rub or workOn. The held tool is the scene's one carry node, so a tool
// still flying off must come to rest before the next is taken. Times are differences of now(),
// with one kFrame of slack.
constexpr Vec2 kFar = Treatment_View::kFarAway;

class FirstAidTools : public FirstAidTest {
 protected:
  // The base SetUp runs first, because open() builds on it. A null scene is a fatal failure here,
  // so gtest skips the test body and the tests can use scene without checking it.
  void SetUp() override {
    FirstAidTest::SetUp();
    ASSERT_NE(open(), nullptr);
  }
  // Waits until tool k may be picked up (it is at rest in its place).
  void readyToPick(int k) {
    // Three things must hold together: the thumbnail shows, it has stopped moving, and carry is at
    // rest. The last matters because a finished tool still uses carry for its flight; the tissue,
    // for one, flies for 1 s after it is done.
    whenTrue([&] {
      return scene->thumbnail(k)->isVisible() && scene->thumbnail(k)->getNumberOfRunningActions() == 0 &&
             scene->carry->getNumberOfRunningActions() == 0;
    });
  }
};

// --- Rubbing: tissue and towel --------------------------------------------------

TEST_F(FirstAidTools, TheTissueWipesTheNoseIn85MovesWhileTheBarFills) {
  pick(Treatment_View::kTissue);
  const double picked = now();
  // The bar slides in from the right in 0.4 s, without a sound of its own.
  const double barIn = whenTrue([&] { return scene->progress.back->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(barIn - picked, 0.4, kFrame);
  EXPECT_TRUE(near(scene->progress.back->getPosition(), {980, 384}));
  EXPECT_TRUE(playTimes("Panel_Entry.mp3").size() == 1u);  // the panels' slide only

  // Moves that keep the tissue off the wound do nothing.
  for (int i = 0; i < 10; ++i) move({200 + 5.0f * i, 600});
  // The wound starts fully opaque, and both it and the bar are untouched: a move counts when the
  // tissue meets the wound, not because the tool is held.
  EXPECT_EQ(scene->tissueWound->getOpacity(), 255);
  EXPECT_FLOAT_EQ(scene->progress.percentage(), 0);

  // One move short of clean. Each move takes 3 from the opacity, so 84 moves leave 255 - 252 = 3
  // and the 85th reaches 0.
  rub(Treatment_View::kTissue, scene->tissueWound, 84);
  EXPECT_EQ(scene->tissueWound->getOpacity(), 3);
  // The bar gains 1.179 a move, here about 99.04. The 85th step would make 100.2, yet the bar is
  // expected at exactly 100 below.
  EXPECT_NEAR(scene->progress.percentage(), 84 * 1.179f, 1e-2);
  EXPECT_FALSE(scene->isDone(Treatment_View::kTissue));
  // Read before the last move, since that move starts the fly-off that is timed from here.
  const double cleaned = now();
  rub(Treatment_View::kTissue, scene->tissueWound, 1);
  EXPECT_EQ(scene->tissueWound->getOpacity(), 0);
  EXPECT_TRUE(scene->isDone(Treatment_View::kTissue));
  EXPECT_FALSE(scene->isHolding());
  EXPECT_TRUE(scene->thumbnail(Treatment_View::kTissue)->isVisible());
  EXPECT_TRUE(scene->tissueBox->isVisible());
  EXPECT_TRUE(testing::showsPicture(scene->tissueBox, "TV_Thumb_1.png"));
  EXPECT_FLOAT_EQ(scene->progress.percentage(), 100);
  // The name changes in the same move that finishes the tool, before the bar has slid anywhere.
  EXPECT_EQ(scene->progress.back->getName(), "OUT");

  // The tissue flies off to the right and the bar slides out, still full.
  const Vec2 from = scene->carry->getPosition();
  const double gone = whenTrue([&] { return scene->carry->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(gone - cleaned, 1, kFrame);
  // The flight is relative: 1300 points to the right of wherever the tissue was when it finished,
  // so the start had to be saved first.
  EXPECT_TRUE(near(scene->carry->getPosition(), from + Vec2(1300, 0)));
  EXPECT_TRUE(near(scene->progress.back->getPosition(), {1500, 384}));
  EXPECT_FLOAT_EQ(scene->progress.percentage(), 100);
  // The rubbing sound came once: the 0.79 s cool-down never ran out while all moves came at once.
  EXPECT_EQ(playTimes("MP_towel_rub.mp3").size(), 1u);
  // Nothing more happens to a clean nose, and the arrow moves on to the dropper.
  EXPECT_TRUE(arrowOn(5, scene->panelPosition(Treatment_View::kEyeDrops) + Vec2(25, 25)));
}

TEST_F(FirstAidTools, TheRubbingSoundPlaysAtMostOncePer079Seconds) {
  pick(Treatment_View::kTissue);
  std::vector<double> expected;
  for (int i = 0; i < 60; ++i) {
    rub(Treatment_View::kTissue, scene->tissueWound, 1);
    frames(1);
  }
  const auto plays = playTimes("MP_towel_rub.mp3");
  // Fatal on a wrong count, because the next line reads plays[0] and plays[1].
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_NEAR(plays[1] - plays[0], 0.79, kFrame);
}

// Like the nose, a patch loses 3 opacity a move and needs 85 moves. The bar is shared by the four
// patches, so it climbs more slowly, by 0.29 a move.
TEST_F(FirstAidTools, TheTowelCleansOnePatchAMoveIn85MovesEachAndTheLevelEndsOneSecondAfterTheLast) {
  finishUpTo(Treatment_View::kTowel);
  ASSERT_TRUE(scene->isDone(Treatment_View::kCream));
  readyToPick(Treatment_View::kTowel);
  pick(Treatment_View::kTowel);
  ASSERT_TRUE(scene->isHolding());
  frames(12);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(arrowOn(k, scene->towelWound(k)->getPosition())) << k;

  for (int k = 1; k <= 4; ++k) {
    rub(Treatment_View::kTowel, scene->towelWound(k), 84);
    EXPECT_EQ(scene->towelWound(k)->getOpacity(), 3) << k;
    // Patches further on are still fully opaque, which shows that rubbing one patch does not wear
    // down the next ones.
    for (int other = k + 1; other <= 4; ++other) EXPECT_EQ(scene->towelWound(other)->getOpacity(), 255);
    EXPECT_FALSE(arrowShown(k));
    // Patch 4 is left at opacity 3, so that its last move can be made on its own below and the end
    // of the level timed from it.
    if (k < 4) {
      rub(Treatment_View::kTowel, scene->towelWound(k), 1);
      EXPECT_EQ(scene->towelWound(k)->getOpacity(), 0);
      // A clean patch is never rubbed again: the bar stands still over it.
      const float bar = scene->progress.percentage();
      rub(Treatment_View::kTowel, scene->towelWound(k), 20);
      EXPECT_FLOAT_EQ(scene->progress.percentage(), bar);
    }
  }
  // 4 * 85 - 1 = 339 moves have counted, giving 98.31; the 20 extra rubs on each clean patch added
  // nothing. The full 340 would give just 98.6, so the 100 expected after the last move is not
  // reached by the steps alone.
  EXPECT_NEAR(scene->progress.percentage(), (4 * 85 - 1) * 0.29f, 0.02f);
  EXPECT_FALSE(TV_stn->nextButton->isVisible());

  const double last = now();
  rub(Treatment_View::kTowel, scene->towelWound(4), 1);
  EXPECT_TRUE(scene->isDone(Treatment_View::kTowel));
  EXPECT_FLOAT_EQ(scene->progress.percentage(), 100);
  // The tool is done but the level is not yet complete: the button must stay hidden until the
  // second has passed.
  EXPECT_FALSE(TV_stn->nextButton->isVisible());
  lift();
  const double complete = whenTrue([&] { return TV_stn->nextButton->isVisible(); }, 2);
  EXPECT_NEAR(complete - last, 1, kFrame);
  const double burst = whenTrue([&] { return !playTimes("View_Complete_Sfx.mp3").empty(); }, 1);
  // Measured from the last rub as well, so the burst's sound comes 0.1 s after the next button
  // appears.
  EXPECT_NEAR(burst - last, 1.1, kFrame);
  EXPECT_NE(TV_Hand[5]->bigBurst, nullptr);
}

// --- Eye drops and bandage: they let go at the first wound ------------------------

TEST_F(FirstAidTools, TheDropperLetsGoAtTheFirstEyeDripsTwiceAndComesBackForTheOther) {
  finishUpTo(Treatment_View::kEyeDrops);
  readyToPick(Treatment_View::kEyeDrops);
  pick(Treatment_View::kEyeDrops);
  frames(12);
  EXPECT_TRUE(arrowOn(1, scene->eyeWound(1)->getPosition()));
  EXPECT_TRUE(arrowOn(2, scene->eyeWound(2)->getPosition()));
  // Empties the sound log, so the counts of drips and tool exits below start from this point.
  audio().clearPlayed();

  const double touched = now();
  workOn(Treatment_View::kEyeDrops, scene->eyeWound(1));
  EXPECT_FALSE(scene->isHolding());
  EXPECT_FALSE(arrowShown(1));
  // Touching one eye hides both arrows, because the dropper has left the finger and nothing can be
  // treated until it is taken again.
  EXPECT_FALSE(arrowShown(2));
  // The finger no longer carries it.
  const Vec2 left = scene->carry->getPosition();
  move(left + Vec2(100, -100));
  frames(12);
  // The dropper hangs at a fixed offset from the eye, 60 right and 100 up, although the finger has
  // moved on by (100, -100).
  EXPECT_TRUE(near(scene->carry->getPosition(), scene->eyeWound(1)->getPosition() + Vec2(60, 100)));
  EXPECT_NE(scene->carry->getPosition(), finger);
  lift();

  // Waits for the second drip, so that both times are in the log before they are read.
  const double drip = whenTrue([&] { return playTimes("Water_Drop.mp3").size() == 2; }, 2);
  const auto drips = playTimes("Water_Drop.mp3");
  EXPECT_NEAR(drips[0] - touched, 0.8, kFrame);
  EXPECT_NEAR(drips[1] - touched, 1.1, kFrame);
  (void)drip;
  const double faded = whenTrue([&] { return scene->eyeWound(1)->getOpacity() == 0; }, 3);
  // Counted from the touch, the order is: drips at 0.8 and 1.1 s, wound gone at 2 s, thumbnail
  // back at 2.7 s.
  EXPECT_NEAR(faded - touched, 2, kFrame);
  const double back = whenTrue([&] { return scene->thumbnail(Treatment_View::kEyeDrops)->isVisible(); }, 2);
  EXPECT_NEAR(back - touched, 2.7, kFrame);
  // One eye is still untreated, so the return of the thumbnail does not mean the tool is finished.
  EXPECT_FALSE(scene->isDone(Treatment_View::kEyeDrops));
  EXPECT_EQ(playTimes("Tool_Exit.mp3").size(), 2u);
  // Back in its place, the dropper is pointed at again.
  EXPECT_GT(whenTrue([&] { return arrowShown(5); }, 0.5), 0);
  EXPECT_TRUE(arrowOn(5, scene->panelPosition(Treatment_View::kEyeDrops) + Vec2(25, 25)));

  // The cleared eye is not treated again; the other one is.
  readyToPick(Treatment_View::kEyeDrops);
  pick(Treatment_View::kEyeDrops);
  frames(12);
  EXPECT_FALSE(arrowShown(1));
  EXPECT_TRUE(arrowOn(2, scene->eyeWound(2)->getPosition()));
  workOn(Treatment_View::kEyeDrops, scene->eyeWound(1));
  // Passing over the cleared eye must not make the dropper let go, or the second eye could not be
  // reached in the same hold.
  EXPECT_TRUE(scene->isHolding());
  const double second = now();
  workOn(Treatment_View::kEyeDrops, scene->eyeWound(2));
  EXPECT_FALSE(scene->isHolding());
  lift();
  const double finished = whenTrue([&] { return scene->isDone(Treatment_View::kEyeDrops); }, 3);
  // The tool becomes done when the second eye has faded, 2 s after the touch, and not at the touch
  // itself as with the plaster and the cream.
  EXPECT_NEAR(finished - second, 2, kFrame);
}

// Starts with cut 2 to show that the order of the cuts is free.
TEST_F(FirstAidTools, ThePlasterSpinsOntoTheFirstCutItMeetsAndMustBeTakenAgainForTheOther) {
  finishUpTo(Treatment_View::kBandage);
  readyToPick(Treatment_View::kBandage);
  pick(Treatment_View::kBandage);
  audio().clearPlayed();
  workOn(Treatment_View::kBandage, scene->bandageWound(2));
  EXPECT_FALSE(scene->isHolding());
  // The cut vanishes at once, with no fade: the plaster that now shows in its place covers it.
  EXPECT_EQ(scene->bandageWound(2)->getOpacity(), 0);
  EXPECT_EQ(scene->bandageWound(2)->getTag(), Treatment_View::kTreated);
  // The tag tells a treated cut from an open one: kTreated for the cut just covered, still -1 for
  // the other.
  EXPECT_EQ(scene->bandageWound(1)->getTag(), -1);
  EXPECT_TRUE(scene->bandage(2)->isVisible());
  EXPECT_FALSE(scene->bandage(1)->isVisible());
  // The plaster does not fly home. Carry is parked at once and the thumbnail is back in the same
  // step, so the second pick below needs no readyToPick.
  EXPECT_EQ(scene->carry->getPosition(), kFar);
  EXPECT_TRUE(scene->thumbnail(Treatment_View::kBandage)->isVisible());
  EXPECT_EQ(playTimes("bandage.mp3").size(), 1u);
  const double placed = now();
  const double still = whenTrue([&] { return scene->bandage(2)->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(still - placed, 0.7, kFrame);
  EXPECT_FLOAT_EQ(scene->bandage(2)->getScale(), 0.4f);
  // Both axes are checked, so the plaster must end evenly scaled at 0.4 after its one full turn of
  // 360 degrees.
  EXPECT_FLOAT_EQ(scene->bandage(2)->getScaleY(), 0.4f);
  EXPECT_NEAR(scene->bandage(2)->getRotation(), 360, 0.01);
  lift();
  EXPECT_TRUE(arrowOn(5, scene->panelPosition(Treatment_View::kBandage) + Vec2(25, 25)) ||
              whenTrue([&] { return arrowShown(5); }, 0.5) > 0);

  pick(Treatment_View::kBandage);
  ASSERT_TRUE(scene->isHolding());
  // The covered cut takes no second plaster.
  workOn(Treatment_View::kBandage, scene->bandageWound(2));
  EXPECT_TRUE(scene->isHolding());
  workOn(Treatment_View::kBandage, scene->bandageWound(1));
  // With both cuts covered the tool is done at the touch, while the second plaster may still be
  // spinning.
  EXPECT_TRUE(scene->isDone(Treatment_View::kBandage));
  frames(13);
  EXPECT_TRUE(arrowOn(5, scene->panelPosition(Treatment_View::kPlucker) + Vec2(25, 25)));
}

// --- Plucker and plate ------------------------------------------------------------

class FirstAidPlucker : public FirstAidTools {
 protected:
  // The parent's SetUp must come first, as it opens the scene that finishUpTo plays through. Each
  // test then starts with the tweezers at rest and no splinter taken.
  void SetUp() override {
    FirstAidTools::SetUp();
    finishUpTo(Treatment_View::kPlucker);
    readyToPick(Treatment_View::kPlucker);
  }
  // Leaves the finger down and the splinter on the tips. The caller decides what follows: onPlate
  // to lay it down, or lift to leave the tweezers waiting.
  void pickSplinter(int k) {
    pick(Treatment_View::kPlucker);
    workOn(Treatment_View::kPlucker, scene->splinter(k));
  }
};

TEST_F(FirstAidPlucker, ASplinterComesOutOnTheTipsAndNoSecondOneUntilItLiesOnThePlate) {
  pickSplinter(2);
  EXPECT_EQ(scene->splinter(2)->getOpacity(), 0);
  // The number of the splinter on the tips is kept, and it selects which splinter shows on the
  // plate later.
  EXPECT_EQ(scene->pickedSplinter, 2);
  EXPECT_TRUE(testing::showsPicture(scene->carry, "TV_Plucker_With_Injury.png"));
  EXPECT_EQ(scene->plate->getTag(), Treatment_View::kPlateIn);
  // The pick point lies 15 right of and 15 below the splinter. If the finger lifts before the
  // plate is reached, the tweezers wait there.
  EXPECT_TRUE(near(scene->pickPoint, scene->splinter(2)->getPosition() + Vec2(15, -15)));
  const double picked = now();
  const double plateIn = whenTrue([&] { return scene->plate->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(plateIn - picked, 0.2, kFrame);
  EXPECT_TRUE(near(scene->plate->getPosition(), {900, 606}));

  // While the plate is in, the tips pass over the other splinters without taking them.
  workOn(Treatment_View::kPlucker, scene->splinter(1));
  workOn(Treatment_View::kPlucker, scene->splinter(3));
  EXPECT_EQ(scene->splinter(1)->getOpacity(), 255);
  EXPECT_EQ(scene->splinter(3)->getOpacity(), 255);
  EXPECT_EQ(scene->pickedSplinter, 2);
  // The hand points at the plate.
  frames(31);
  EXPECT_TRUE(near(TV_Hand[1]->hand->getPosition(), {800, 625}));
  EXPECT_EQ(TV_Hand[1]->hand->getOpacity(), 255);

  onPlate();
  const double laid = now();
  // The plate takes the tweezers out of the hand although the finger has not been lifted.
  EXPECT_FALSE(scene->isHolding());
  EXPECT_TRUE(scene->plateSplinter(2)->isVisible());
  EXPECT_FALSE(scene->plateSplinter(1)->isVisible());
  EXPECT_TRUE(testing::showsPicture(scene->carry, "TV_Plucker_WO_Injury.png"));
  // With the splinter laid down there is nothing to wait for, so the pick point is reset to the
  // far place.
  EXPECT_EQ(scene->pickPoint, kFar);
  EXPECT_EQ(TV_Hand[1]->hand->getPosition(), Hand_Indication::kParked);
  frames(1);
  EXPECT_TRUE(near(scene->carry->getPosition(), {950, 600}));
  // The splinter slides into its slot; half a second later (0.6 s) the plate leaves.
  whenTrue([&] { return scene->plateSplinter(2)->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(now() - laid, 0.5, kFrame);
  EXPECT_TRUE(near(scene->plateSplinter(2)->getPosition(), {100, 50}));
  const double leaves = whenTrue([&] { return scene->plate->getNumberOfRunningActions() > 0; });
  EXPECT_NEAR(leaves - laid, 0.6, kFrame);
  // The tag changes as the plate starts to leave, not when it has gone.
  EXPECT_EQ(scene->plate->getTag(), Treatment_View::kPlateAway);
}

TEST_F(FirstAidPlucker, TheTweezersThumbnailIsIgnoredWhileThePlateIsIn) {
  pickSplinter(1);
  lift();
  // The tweezers wait at the splinter's place, the plate is in: their thumbnail's box does nothing.
  waitForRest();
  // Lifted with a splinter on the tips, the tweezers stay at the pick point instead of going home,
  // so the splinter is not lost.
  EXPECT_TRUE(near(scene->carry->getPosition(), scene->pickPoint));
  EXPECT_TRUE(arrowOn(5, scene->pickPoint + Vec2(25, 25)) || whenTrue([&] { return arrowShown(5); }, 0.5) > 0);
  pick(Treatment_View::kPlucker);
  // The press on the thumbnail's place must not take the tweezers; they can be taken up where they
  // wait, as the next touch shows.
  EXPECT_FALSE(scene->isHolding());
  lift();

  // A touch on the waiting tweezers takes them up again, and the hand points at the plate.
  down(scene->pickPoint + Vec2(0, 40));
  EXPECT_TRUE(scene->isHolding());
  EXPECT_FALSE(arrowShown(5));
  frames(31);
  EXPECT_TRUE(near(TV_Hand[1]->hand->getPosition(), {815.21f, 637}));
  onPlate();
  EXPECT_TRUE(scene->plateSplinter(1)->isVisible());
}

// The finger stays down from the first splinter until after the second is laid, which covers the
// case without a lift; the lift that follows covers the other.
TEST_F(FirstAidPlucker, AFingerKeptDownGoesOnToTheNextSplinterAndALiftedOneSendsTheTweezersHome) {
  pickSplinter(1);
  waitForRest();
  onPlate();
  const double laid = now();
  // Keeping the finger down: after the plate has left, the tweezers follow it again.
  seconds(0.85);
  move(fingerFor(Treatment_View::kPlucker, scene->splinter(3)->getPosition()));
  // One move does two things here: the tweezers follow the finger again and, since it brings the
  // tips onto splinter 3, they take it at once.
  EXPECT_EQ(scene->carry->getName(), "MOVE");
  EXPECT_EQ(scene->pickedSplinter, 3);
  EXPECT_EQ(scene->plate->getTag(), Treatment_View::kPlateIn);
  waitForRest();
  onPlate();
  ASSERT_TRUE(scene->plateSplinter(3)->isVisible());
  (void)laid;

  // Lifting after the drop: 1.1 s later the tweezers fly home, shown again 0.5 s after that.
  const double second = now();
  lift();
  audio().clearPlayed();
  const double flies = whenTrue([&] { return !playTimes("Tool_Exit.mp3").empty(); }, 2);
  EXPECT_NEAR(flies - second, 1.1, kFrame);
  EXPECT_FALSE(scene->isHolding());
  const double shown = whenTrue([&] { return scene->thumbnail(Treatment_View::kPlucker)->isVisible(); }, 2);
  EXPECT_NEAR(shown - second, 1.6, kFrame);
  // Splinter 2 is still in place, so flying home does not finish the tool.
  EXPECT_FALSE(scene->isDone(Treatment_View::kPlucker));
}

TEST_F(FirstAidPlucker, AfterTheThirdSplinterTheTweezersLeaveThePlateFollowsAndTheyNeverAnswerAgain) {
  pluck(1);
  pluck(2);
  pickSplinter(3);
  waitForRest();
  onPlate();
  const double laid = now();
  EXPECT_TRUE(scene->isDone(Treatment_View::kPlucker));
  // The third splinter gives the plate its own tag, kPlateFull, where the earlier ones lead to
  // kPlateAway.
  EXPECT_EQ(scene->plate->getTag(), Treatment_View::kPlateFull);
  EXPECT_EQ(scene->carry->getName(), "NOTMOVE_1");
  EXPECT_TRUE(scene->thumbnail(Treatment_View::kPlucker)->isVisible());
  const double leaves = whenTrue([&] { return scene->plate->getNumberOfRunningActions() > 0; });
  // The full plate leaves after 0.5 s, not the 0.6 s of the earlier ones, and by then the tweezers
  // are already parked.
  EXPECT_NEAR(leaves - laid, 0.5, kFrame);
  EXPECT_EQ(scene->carry->getPosition(), kFar);
  lift();
  waitForRest();
  EXPECT_TRUE(near(scene->plate->getPosition(), {1500, 606}));
  // The splinters stay visible on the plate after it has slid out.
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(scene->plateSplinter(k)->isVisible());
  pick(Treatment_View::kPlucker);
  EXPECT_FALSE(scene->isHolding());
  lift();
  pick(Treatment_View::kCream);
  // The cream can be taken, so the refusal just before concerns the finished tweezers and not
  // blocked input.
  EXPECT_TRUE(scene->isHolding());
}

// --- Cream -----------------------------------------------------------------------

TEST_F(FirstAidTools, EachCreamSpotTakesOneDabThatSpreadsAndFades) {
  finishUpTo(Treatment_View::kCream);
  readyToPick(Treatment_View::kCream);
  pick(Treatment_View::kCream);
  frames(12);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(arrowOn(k, scene->creamWound(k)->getPosition()));
  audio().clearPlayed();

  workOn(Treatment_View::kCream, scene->creamWound(3));
  const double dabbed = now();
  EXPECT_EQ(scene->creamWound(3)->getTag(), Treatment_View::kTreated);
  EXPECT_FALSE(arrowShown(3));
  // Unlike the dropper, the cream stays in the hand, so the arrows of the open spots remain.
  EXPECT_TRUE(arrowShown(1));
  // A second dab on the same spot does nothing.
  workOn(Treatment_View::kCream, scene->creamWound(3));
  EXPECT_EQ(playTimes("creamrubbing.mp3").size(), 1u);
  seconds(0.2);
  EXPECT_FLOAT_EQ(scene->cream(3)->getScale(), 1);
  // The dab has reached full size after 0.2 s while the wound is still opaque: the spreading comes
  // before the fade.
  EXPECT_EQ(scene->creamWound(3)->getOpacity(), 255);
  const double faded = whenTrue([&] { return scene->creamWound(3)->getOpacity() == 0; }, 3);
  EXPECT_NEAR(faded - dabbed, 1.5, kFrame);
  EXPECT_EQ(scene->cream(3)->getOpacity(), 0);

  workOn(Treatment_View::kCream, scene->creamWound(1));
  EXPECT_FALSE(scene->isDone(Treatment_View::kCream));
  workOn(Treatment_View::kCream, scene->creamWound(2));
  // The third touch finishes the tool without waiting for the 1.5 s fade of the last two spots.
  EXPECT_TRUE(scene->isDone(Treatment_View::kCream));
  EXPECT_FALSE(scene->isHolding());
  EXPECT_GT(scene->carry->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace stage
