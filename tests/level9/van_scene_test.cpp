// The vehicle wash: its frame and layout, sponge, shower, towel and polisher.
#include <gtest/gtest.h>

#include "cleaning_fixture.h"

namespace stage {
namespace {

using testing::CleaningTest;
using testing::onScreen;
using Van = Outer_Cleaning_Room;

using VanLayout = CleaningTest;

// Plays the vehicle wash from sponge to polisher and checks the scene's layout, counts, sounds and
// input locks on the way. Foaming, rinsing and drying add to one shared wash count, which passes
// 78, 156 and 234 as the steps change; the polisher then works on the scratches' opacity. There is
// no shortcut into a later step here, so a test of a later tool first does the work of the earlier
// ones. The next tool can be taken once the input lock after the previous one has run out, hence
// the two-second waits.
TEST_F(VanLayout, BuildsThePanelFirstFourHintLayersAndTheAdFrame) {
  Van* van = openVan(false);
  ASSERT_NE(van, nullptr);
  EXPECT_EQ(van->getTag(), 1200);
  EXPECT_NE(van->adFrame(), nullptr);
  EXPECT_EQ(van->getChildren()[0], OCR_Setting);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(van->getChildren()[static_cast<size_t>(k)], OCR_Hand[k]);
    EXPECT_EQ(OCR_Hand[k]->getLocalZOrder(), 10);
  }
  EXPECT_EQ(OCR_Hand[5], nullptr);
  EXPECT_EQ(van->part(1)->getPosition(), Vec2(379, 371));
  EXPECT_EQ(van->part(1)->getLocalZOrder(), 1);
  EXPECT_EQ(van->part(3)->getPosition(), Vec2(216, 167));
  EXPECT_EQ(van->dust->getLocalZOrder(), 1);
  EXPECT_EQ(van->scratch(2)->getPosition(), Vec2(100, 266));
  EXPECT_EQ(van->carry->getLocalZOrder(), 2);
  // Tools are anchored at the middle of their lower edge, so their position is not their centre;
  // the grip offsets below make up for such a difference.
  for (Sprite* t : van->tools) EXPECT_EQ(t->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_EQ(van->bubble(20)->getPosition(), Vec2(548, 273));
  for (int i = 1; i <= Van::kBubbles; ++i) {
    EXPECT_FALSE(van->bubble(i)->isVisible());
    EXPECT_FALSE(van->drip(i)->isVisible());
    // Drip i lies hidden under bubble i, so that rinsing the bubble can show the drip in its
    // place.
    EXPECT_EQ(van->drip(i)->getPosition(), van->bubble(i)->getPosition());
  }
  // Both layers wait 500 points to the right; the group panel slides to 0 after the polishing.
  EXPECT_EQ(van->groupLayer->getPositionX(), 500);
  EXPECT_EQ(van->itemLayer->getPositionX(), 500);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

TEST_F(VanLayout, TheSpongeSlidesInAndInputOpensAtOneSecondThroughThePanel) {
  Van* van = openVan(false);
  ASSERT_NE(van, nullptr);
  // openVan has run one frame since it replaced the scene, so that frame is taken off.
  const double built = now() - kFrame;
  EXPECT_FALSE(inputOpen());
  const double opened = whenTrue([&] { return inputOpen(); }, 3);
  EXPECT_NEAR(opened - built, 1.0, kFrame + 1e-9);
  EXPECT_EQ(van->tool(1)->getPosition(), Vec2(804, 253));
  seconds(0.2);
  // The hand slides from the sponge to the van.
  EXPECT_EQ(OCR_Hand[4]->hand->getOpacity(), 255);
  EXPECT_FLOAT_EQ(OCR_Hand[4]->hand->getRotation(), 45);
}

using VanWash = CleaningTest;

TEST_F(VanWash, SeventyEightSpongeMovesFoamTheVanOneBubbleAMoveAtMost) {
  Van* van = openVan();
  ASSERT_NE(van, nullptr);
  takeVanTool(van, 1);
  ASSERT_TRUE(van->isCarrying());
  // The step from the sponge's middle to its position. Added to a target, it puts the middle on
  // that target: with the position 50 points below the middle, the grip is (0, -50).
  const Vec2 grip = van->carry->getPosition() - Vec2(van->carry->getBoundingBox().getMidX(),
                                                     van->carry->getBoundingBox().getMidY());
  // Bubbles 10 and 11 lie 20 points apart: a move between them foams only one.
  move((onScreen(van->bubble(10)) + onScreen(van->bubble(11))) * 0.5f + grip);
  EXPECT_EQ(van->washCount(), 1);
  // The sponge lies over both bubbles again, but the one already foamed does not count twice, so
  // this move gets the other.
  move((onScreen(van->bubble(10)) + onScreen(van->bubble(11))) * 0.5f + grip + Vec2(1, 0));
  EXPECT_EQ(van->washCount(), 2);
  EXPECT_TRUE(van->bubble(10)->isVisible() && van->bubble(11)->isVisible());
  for (int i = 1; i <= Van::kBubbles; ++i)
    if (i != 10 && i != 11) move(onScreen(van->bubble(i)) + grip);
  EXPECT_EQ(van->washCount(), 78);
  for (Sprite* b : van->bubbles) EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(van->step(), Van::kStepShower);
  // 78 * 1.23 is 95.94: the step advances when the last bubble is foamed, with the bar below 100.
  EXPECT_NEAR(van->percentage(), 78 * 1.23, 0.01);
  // The shower comes 1 s later, its nozzle peeking in at the right edge.
  seconds(1.6);
  // The tool's position is far beyond the 1024-point screen edge, so the part that shows is the
  // one to press; takeVanTool limits its x to 1000 for this.
  EXPECT_EQ(van->tool(2)->getPosition(), Vec2(1550, 253));
  EXPECT_LT(van->tool(2)->getBoundingBox().getMinX(), 1024);
}

TEST_F(VanWash, TheShowerStopsAt800PointsYetItsJetReachesEveryBubbleAndLeavesTheDustFaint) {
  Van* van = openVan();
  ASSERT_NE(van, nullptr);
  foamAll(van);
  seconds(2);
  takeVanTool(van, 2);
  ASSERT_TRUE(van->isCarrying());
  // Above the van, where the jet meets no foam.
  move({0, 600});
  // The shower hangs 550 points to the right of the finger. Finger 0 would put it at 550, so the
  // stop at 800 applies, while finger 600 below gives a free 1150.
  EXPECT_EQ(van->carry->getPosition(), Vec2(800, 600));
  move({600, 600});
  EXPECT_EQ(van->carry->getPosition(), Vec2(1150, 600));
  EXPECT_EQ(van->washCount(), 78);
  // Each bubble is rinsed by a move aimed at it: none is out of the jet's reach.
  for (int i = 1; i <= Van::kBubbles; ++i) {
    // The aim is worked out anew from the current jet box for each bubble. It may ask for a place
    // left of the stop, and the jet must still reach the bubble from 800.
    move(showerAimAt(van, onScreen(van->bubble(i))));
    // 254 marks it rinsed, then it fades away.
    EXPECT_LT(van->bubble(i)->getOpacity(), 255) << "bubble " << i;
    EXPECT_EQ(van->washCount(), 78 + i);
    EXPECT_TRUE(van->drip(i)->isVisible());
  }
  // Each rinsed bubble takes 3 off the dust: 255 - 78 * 3 = 21.
  EXPECT_EQ(van->dust->getOpacity(), 21);
  EXPECT_EQ(van->step(), Van::kStepTowel);
}

TEST_F(VanWash, LiftingTheShowerStopsItsLoopingSoundAtOnce) {
  Van* van = openVan();
  ASSERT_NE(van, nullptr);
  foamAll(van);
  seconds(2);
  takeVanTool(van, 2);
  const auto loop = audio().playedNamed("HSV_Shower.mp3");
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_TRUE(loop.front().loop);
  move({500, 300});
  up({500, 300});
  // Asks the log again, because the copy taken above dates from before the lift and cannot hold
  // the stop time.
  EXPECT_NEAR(audio().playedNamed("HSV_Shower.mp3").front().stopTime, now() - kFrame, 1e-9);
}

TEST_F(VanWash, ADriedDripStaysHiddenAndTheScratchesTakeEightyFiveRubsEach) {
  Van* van = openVan();
  ASSERT_NE(van, nullptr);
  foamAll(van);
  rinseAll(van);
  dryAll(van);
  for (Sprite* d : van->drips) {
    EXPECT_FALSE(d->isVisible());
    // A drip's animation must end with it, since an action left running could still change a drip
    // that is meant to stay hidden.
    EXPECT_EQ(d->getNumberOfRunningActions(), 0u);
  }
  // 78 bubbles foamed, 78 rinsed and 78 drips dried.
  EXPECT_EQ(van->washCount(), 234);
  EXPECT_EQ(van->step(), Van::kStepPolisher);

  seconds(2);
  takeVanTool(van, 4);
  ASSERT_TRUE(van->isCarrying());
  seconds(0.35);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(OCR_Hand[k]->arrow->isVisible()) << k;
  const Vec2 grip = van->carry->getPosition() - Vec2(van->carry->getBoundingBox().getMidX(),
                                                     van->carry->getBoundingBox().getMidY());
  for (int k = 1; k <= 3; ++k) {
    // Earlier work may have played this sound too, so the burst is counted from here for each
    // scratch.
    const size_t bursts = audio().playedNamed("Sparkle_SFx.mp3").size();
    for (int i = 0; i < 84; ++i) move(onScreen(van->scratch(k)) + grip + Vec2(i % 2 ? 2.0f : -2.0f, 0));
    // 3 off per move again: 84 moves leave 3, and the next one clears the scratch and sets off the
    // burst.
    EXPECT_EQ(van->scratch(k)->getOpacity(), 3) << k;
    EXPECT_FALSE(OCR_Hand[k]->arrow->isVisible());
    move(onScreen(van->scratch(k)) + grip);
    EXPECT_EQ(van->scratch(k)->getOpacity(), 0) << k;
    EXPECT_EQ(audio().playedNamed("Sparkle_SFx.mp3").size(), bursts + 1) << k;
  }
  EXPECT_EQ(van->step(), Van::kStepWashed);
  // The group panel comes in: 0.5 s, then a 0.5 s slide.
  seconds(1.05);
  EXPECT_EQ(van->groupLayer->getPosition(), Vec2(0, 0));
}

// Each wash tool that finishes its work locks input for 1.7 s while the next
// tool (or, after the polisher, the decoration panel) comes in.
struct VanLockCase {
  const char* name;
  int tool;  // 1 sponge .. 4 polisher
};

class VanInputLock : public CleaningTest, public ::testing::WithParamInterface<VanLockCase> {
 protected:
  // Does tool k's whole work and lifts the finger, with no wait after it.
  void work(Van* van, int k) {
    switch (k) {
      case 1: foamAll(van); break;
      case 2: rinseAll(van); break;
      case 3: dryAll(van); break;
      // Uses polishScratches, because polishAll also waits 1.8 s and would sleep through the lock.
      default: polishScratches(van); break;
    }
  }
};

TEST_P(VanInputLock, LocksInputForOnePointSevenSecondsWhenTheToolIsDone) {
  Van* van = openVan();
  ASSERT_NE(van, nullptr);
  // Each run does the real work of the tools before its own; the wait below then lets the last of
  // their locks run out.
  for (int k = 1; k < GetParam().tool; ++k) work(van, k);
  seconds(2);
  ASSERT_TRUE(inputOpen());
  const int before = van->step();
  // -1 stands for not seen yet.
  double finished = -1, locked = -1;
  // Watches each frame, because the step changes and input locks inside work(), before it returns.
  // The end is noted before the lock, so both can fall on the same frame and give a difference of
  // 0.
  runner().setFrameObserver([&] {
    if (finished < 0 && van->step() != before) finished = now();
    if (finished >= 0 && locked < 0 && !inputOpen()) locked = now();
  });
  work(van, GetParam().tool);
  // Input is also open before the lock, so the lock must have been seen before an open state
  // counts.
  const double opened = whenTrue([&] { return locked >= 0 && inputOpen(); }, 4);
  // The observer refers to locals of this test, so it is taken off before an assertion below can
  // leave the function.
  runner().setFrameObserver(nullptr);
  ASSERT_GE(finished, 0) << "the tool's work never ended";
  ASSERT_GE(locked, 0) << "input was never locked";
  ASSERT_GE(opened, 0) << "input never opened again";
  EXPECT_EQ(van->step(), before + 1);
  EXPECT_NEAR(locked - finished, 0, kFrame + 1e-9);
  EXPECT_NEAR(opened - locked, 1.7, kFrame + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Van, VanInputLock,
                         ::testing::Values(VanLockCase{"Sponge", 1}, VanLockCase{"Shower", 2},
                                           VanLockCase{"Towel", 3}, VanLockCase{"Polisher", 4}),
                         [](const ::testing::TestParamInfo<VanLockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stage
