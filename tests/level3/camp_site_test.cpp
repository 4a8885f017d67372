/*
 * Drives the camp site scene by touches through its whole run: the board of thumbnails, the tent
 * sliding in, two taps that unroll and frame it, the pegging scene pushed on top, two upward
 * swipes and the backpack dragged inside. After each touch the tests read the step, the shown
 * picture and the hint hand, which the scene keeps in the global TM_Hand. Times are taken as
 * differences from a recorded moment such as the choice or the drop, so the waits in between do
 * not add up to an error. Most refused touches are made while the tent still has a running action.
 */
#include <gtest/gtest.h>

#include "tent_fixture.h"

namespace stage {
namespace {

using testing::TentLevelTest;
using Site = Tent_Making_View;

class CampSite : public TentLevelTest {};

TEST_F(CampSite, TheBoardGrowsInAfterASecondAndTakesNoTouchUntilItHasGrown) {
  Site* site = openSite();
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->selectionPanel->getScale(), 0);
  EXPECT_EQ(site->step(), Site::kNoTent);
  EXPECT_TRUE(site->shownPicture().empty());

  // Waits up to a fixed moment, not for a fixed length: 1.2 s lies between the start of the growth
  // at 1.0 s and its end at 1.5 s. Input is asserted open first, so the tap is refused by the
  // half-grown board and not by closed input.
  seconds(openedAt_ + 1.2 - now());
  ASSERT_TRUE(inputOpen());
  tapAt(thumbnailOnScreen(2));
  // Thumbnail 2 was tapped, so a 1 here means that the tap left the selection alone.
  EXPECT_EQ(Tent_Seletion, 1);
  EXPECT_EQ(site->step(), Site::kNoTent);
  EXPECT_TRUE(audio().playedNamed("button_press.mp3").empty());

  // whenTrue gives the time at which the condition first held, so it can be compared with
  // openedAt_ directly. A board with no running action has finished growing.
  const double grown = whenTrue([&] { return site->selectionPanel->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(grown - openedAt_, 1.5, kFrame);
  EXPECT_FLOAT_EQ(site->selectionPanel->getScale(), 1);
  ASSERT_EQ(playTimes("Panel_Entry.mp3").size(), 1u);
  EXPECT_NEAR(playTimes("Panel_Entry.mp3")[0] - openedAt_, 1.0, kFrame);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

class CampSiteChoice : public TentLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(CampSiteChoice, TheChosenTentSlidesInAndASecondChoiceDoesNothing) {
  const int n = GetParam();
  Site* site = openSite();
  // The board is full grown at 1.5 s, so a tap at 1.6 s is one of the first it accepts.
  seconds(openedAt_ + 1.6 - now());
  const double chosen = now();
  tapAt(thumbnailOnScreen(n));
  EXPECT_EQ(Tent_Seletion, n);
  EXPECT_EQ(site->step(), Site::kPacked);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_" + std::to_string(n) + "_1.png");
  EXPECT_EQ(audio().playedNamed("button_press.mp3").size(), 1u);

  // The board spins away half a second later and is gone after one second.
  const double gone = whenTrue([&] { return site->selectionPanel->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(gone - chosen, 1.0, kFrame);
  EXPECT_EQ(site->selectionPanel->getScale(), 0);
  // The first of the two sounds belongs to the board growing in, so index 1 is the one played as
  // it leaves, half a second after the choice.
  ASSERT_EQ(playTimes("Panel_Entry.mp3").size(), 2u);
  EXPECT_NEAR(playTimes("Panel_Entry.mp3")[1] - chosen, 0.5, kFrame);

  // Taps where the thumbnails were, and where they would be if the shrunk board's space were taken as the screen's.
  for (int k = 1; k <= Site::kTents; ++k) {
    tapAt(thumbnailOnScreen(k));
    // The second tap of each round runs along the row y 118 in steps of 200: k = 1 gives x 140, k
    // = 2 gives x 340.
    tap(140.0f + 200.0f * static_cast<float>(k - 1), 118);
    frames(1);
  }
  EXPECT_EQ(Tent_Seletion, n);
  EXPECT_EQ(site->step(), Site::kPacked);
  EXPECT_EQ(audio().playedNamed("button_press.mp3").size(), 1u);

  // In from the left: moving from 1.2 s, at x 471 from 2.2 s, at rest from 3.2 s; the hand taps from 2.3 s.
  EXPECT_FLOAT_EQ(site->tent->getPositionX(), -229);
  const double hand = whenTrue([&] { return TM_Hand->hand->getOpacity() == 255; });
  EXPECT_NEAR(hand - chosen, 2.3, kFrame);
  // At 2.3 s the tent already stands in its place, although its action runs on until 3.2 s.
  // Position alone therefore does not tell whether it accepts a tap.
  EXPECT_NEAR(site->tent->getPositionX(), kTentRest.x, 0.01);
  EXPECT_EQ(TM_Hand->hand->getPosition(), Vec2(250, 180));
  const double rest = whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(rest - chosen, 3.2, kFrame);
}

INSTANTIATE_TEST_SUITE_P(Tents, CampSiteChoice, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Tent" + std::to_string(info.param); });

TEST_F(CampSite, TheTentTakesNoTapWhileItSlidesInOrRestsAfterAStep) {
  Site* site = openSite();
  seconds(openedAt_ + 1.6 - now());
  const double chosen = now();
  tapAt(thumbnailOnScreen(1));
  // One moment in the slide, one when the tent has arrived but still rests, and one just before
  // the rest ends at 3.2 s.
  for (double at : {1.5, 2.5, 3.15}) {
    seconds(chosen + at - now());
    // Aims at where the tent is at that moment, so the tap is refused because of the running
    // action and not because it missed.
    tapAt(Robot::centreOf(site->tent));
    EXPECT_EQ(site->step(), Site::kPacked) << at << " s after the choice";
  }
  whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });

  const double unrolled = now();
  tapAt(kTentRest);
  EXPECT_EQ(site->step(), Site::kUnrolled);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_1_2.png");
  seconds(unrolled + 0.5 - now());
  EXPECT_EQ(TM_Hand->hand->getPosition(), Vec2(370, 170));
  tapAt(kTentRest);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_1_2.png") << "within a second of the first tap";

  const double ready = whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(ready - unrolled, 1.0, kFrame);
  // The second tap changes the picture at once, but the step stays kUnrolled until the fourth
  // picture appears 0.2 s later. A wait on the step and a wait on the picture end at different
  // times here.
  tapAt(kTentRest);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_1_3.png");
  EXPECT_EQ(site->step(), Site::kUnrolled);
  const double framed = whenTrue([&] { return site->step() == Site::kFrameUp; });
  EXPECT_NEAR(framed - ready, 0.2, kFrame);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_1_4.png");
  // With the frame up, an accepted tap would put the pegging scene on top and make the scene count
  // 2.
  tapAt(kTentRest);
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u) << "the tent rests 0.7 s after showing the frame";
  whenTrue([&] { return TM_Hand->hand->getOpacity() == 255; });
  EXPECT_EQ(TM_Hand->hand->getPosition(), Vec2(470, 120));
  EXPECT_FLOAT_EQ(TM_Hand->hand->getRotation(), 50);
  // The hand appears 0.5 s after the tap, which is 0.3 s after the frame and before the tent's
  // rest ends at 0.2 + 0.7 = 0.9 s.
  EXPECT_NEAR(now() - ready, 0.5, kFrame);
}

// Pushed over the camp site, the pegging scene keeps it standing still; the
// step after pegging comes 1.15 s after the pop, counted from the push.
TEST_F(CampSite, ThePeggingSceneHoldsTheCampSiteStillAndTheStepsGoOnJustAfterThePop) {
  Site* site = siteWithTent(2);
  toFrameUp(site);
  Tent_Inner_View* pegging = openPegging(site);
  ASSERT_NE(pegging, nullptr);
  EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
  // Five seconds is far more than the 1.15 s the next step needs, so a camp site that kept running
  // underneath would have moved on to kPegged. The single action left on the tent is held, not
  // finished.
  seconds(5);
  EXPECT_EQ(site->step(), Site::kFrameUp);
  EXPECT_EQ(site->tent->getNumberOfRunningActions(), 1u);

  // Ends the pegging directly, without playing it, since only the return to the camp site matters
  // here.
  pegging->View_Done();
  ASSERT_TRUE(runner().advanceUntilScene("Tent_Making_View", 1));
  const double popped = now();
  const double pegged = whenTrue([&] { return site->step() == Site::kPegged; }, 3);
  // Allows two frames, because popped is read only after the camp site has become the running
  // scene again.
  EXPECT_NEAR(pegged - popped, 1.15, 2 * kFrame);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_2_5.png");
  // The hand shows the swipe up from the tent's foot.
  const double shown = whenTrue([&] { return TM_Hand->hand->getOpacity() == 255; });
  EXPECT_NEAR(shown - pegged, 0.1, kFrame);
  EXPECT_EQ(TM_Hand->hand->getPosition(), Vec2(470, 80));
  seconds(1.0);
  // In one second the hand has climbed 100 points, from y 80 to y 180.
  EXPECT_NEAR(TM_Hand->hand->getPositionY(), 180, 0.5);
}

// A swipe up the tent raises it: by 30 points from the low cloth, 40 from the
// raised one. Anything less, or downwards, changes nothing.
struct SwipeCase {
  const char* name;
  bool second;  // made on the raised tent
  // Points the finger travels upwards; a negative value is a swipe down.
  float rise;
  // The step expected after the swipe; for a refused swipe it is the step the tent was already in.
  int stepAfter;
};

// The lengths sit on both sides of each limit: 29 and 30 for the first raise, 39 and 40 for the
// second. The downward 60 is longer than either limit, so only its direction can make it fail.
const SwipeCase kSwipes[] = {
    {"FirstDown", false, -60, Site::kPegged},     {"FirstTooShort", false, 29, Site::kPegged},
    {"FirstJustEnough", false, 30, Site::kRaised}, {"SecondDown", true, -60, Site::kRaised},
    {"SecondTooShort", true, 39, Site::kRaised},   {"SecondJustEnough", true, 40, Site::kStanding},
};

class CampSiteSwipe : public TentLevelTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(CampSiteSwipe, RaisesTheTentOnlyWhenLongEnoughAndUpwards) {
  const SwipeCase& c = GetParam();
  Site* site = siteWithTent(3);
  toPegged(site);
  if (c.second) {
    // Brings the tent to the raised state with a swipe well over 30, then waits for its rest to
    // end so that the swipe under test is not ignored for being too early.
    swipe(60);
    ASSERT_EQ(site->step(), Site::kRaised);
    EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_3_6.png");
    whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
  }
  swipe(c.rise);
  EXPECT_EQ(site->step(), c.stepAfter);
  EXPECT_FALSE(site->isFollowingTouch());
  if (c.stepAfter == Site::kStanding) {
    EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_3_7.png");
    seconds(0.55);
    EXPECT_EQ(TM_Hand->hand->getPosition(), Vec2(470, 180));
  }
}

INSTANTIATE_TEST_SUITE_P(Swipes, CampSiteSwipe, ::testing::ValuesIn(kSwipes),
                         [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(CampSite, EachSwipeNeedsANewTouchAndTwoShortOnesDoNotAddUp) {
  Site* site = siteWithTent(1);
  toPegged(site);
  auto& hands = runner();
  // Two short touches of 20 points each.
  for (int i = 0; i < 2; ++i) {
    // The touches run from y 80 to 100 and from 100 to 120. Each rises 20, under the limit of 30,
    // but together they rise 40, so a start point kept from the first touch would raise the tent.
    hands.touchDown({470, 80.0f + 20.0f * static_cast<float>(i)});
    frames(1);
    hands.touchMove({470, 100.0f + 20.0f * static_cast<float>(i)});
    frames(1);
    hands.touchUp({470, 100.0f + 20.0f * static_cast<float>(i)});
    frames(1);
  }
  EXPECT_EQ(site->step(), Site::kPegged);

  // One touch that goes on rising after it raised the tent does not raise it again.
  hands.touchDown({470, 80});
  frames(1);
  // A rise of 35 passes the limit of 30, and the step changes on the move itself, before the
  // finger is lifted.
  hands.touchMove({470, 115});
  EXPECT_EQ(site->step(), Site::kRaised);
  // The same finger climbs another 200 points, to y 315, far beyond the 40 a second raise takes.
  // The step must hold, since one touch is good for one raise.
  for (int i = 1; i <= 100; ++i) {
    frames(1);
    hands.touchMove({470, 115.0f + 2.0f * static_cast<float>(i)});
  }
  EXPECT_EQ(site->step(), Site::kRaised);
  hands.touchUp({470, 315});
  frames(1);

  // A touch that starts while the tent rests after the raise is not followed either.
  whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
  // A new touch made once the tent has no running action gets its own start point, and its 60
  // points are enough for the second raise.
  swipe(60);
  EXPECT_EQ(site->step(), Site::kStanding);
}

class CampSiteBag : public TentLevelTest {};

TEST_F(CampSiteBag, ComesInWithATapAndFliesBackInAFifthOfASecondWhenReleasedShort) {
  Site* site = siteWithTent(2);
  toPegged(site);
  swipe(60);
  whenTrue([&] { return site->tent->getNumberOfRunningActions() == 0; });
  swipe(60);
  const double tapped = now();
  // This tap is accepted straight after the second swipe, without the wait that was needed between
  // the two swipes.
  tapAt(kTentRest);
  EXPECT_EQ(site->step(), Site::kBagIn);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_2_8.png");
  const double arrived = whenTrue([&] { return site->bag->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(arrived - tapped, 1.0, kFrame);
  EXPECT_EQ(site->bag->getPosition(), Vec2(950, 180));
  // Taps on the tent do nothing now.
  tapAt(kTentRest);
  EXPECT_EQ(site->step(), Site::kBagIn);

  runner().touchDown({950, 180});
  frames(1);
  EXPECT_TRUE(site->isFollowingTouch());
  EXPECT_EQ(TM_Hand->hand->getPosition(), Hand_Indication::kParked);
  // The backpack is put under the finger by the move itself, which is why its position is checked
  // before a frame has run.
  runner().touchMove({700, 300});
  EXPECT_EQ(site->bag->getPosition(), Vec2(700, 300));
  frames(1);
  const double released = now();
  runner().touchUp({700, 300});
  const double back = whenTrue([&] { return site->bag->getNumberOfRunningActions() == 0; });
  EXPECT_NEAR(back - released, 0.2, kFrame);
  EXPECT_EQ(site->bag->getPosition(), Vec2(950, 180));
  EXPECT_EQ(site->step(), Site::kBagIn);
  const double hint = whenTrue([&] { return TM_Hand->hand->getOpacity() == 255; });
  // The hint returns 0.1 s after the backpack is home: 0.2 s of flight, then 0.1 s.
  EXPECT_NEAR(hint - released, 0.3, kFrame);
  EXPECT_EQ(TM_Hand->hand->getPosition(), Vec2(950, 180));
}

TEST_F(CampSiteBag, DraggedIntoTheTentItCompletesTheLevelHalfASecondLaterAndStaysInside) {
  Site* site = siteWithTent(1);
  toBagIn(site);
  runner().touchDown({950, 180});
  frames(1);
  runner().touchMove({600, 180});
  EXPECT_EQ(site->step(), Site::kBagIn) << "the backpack's box is not yet at the doorway";
  frames(1);
  const double dropped = now();
  // The drop is decided while the finger moves: at x 600 the backpack is still carried, at x 520
  // it reaches the doorway and the scene stops following the touch before the release.
  runner().touchMove({520, 180});
  EXPECT_FALSE(site->isFollowingTouch());
  frames(1);
  runner().touchUp({520, 180});
  // Into the doorway in 0.3 s, shrinking to nothing; the release does not send it back.
  seconds(0.31);
  EXPECT_EQ(site->bag->getPosition(), Vec2(477, 140));
  EXPECT_EQ(site->bag->getScale(), 0);

  const double done = whenTrue([&] { return site->step() == Site::kDone; });
  // Counted from the move into the doorway, so the level completes 0.2 s after the 0.3 s shrink
  // has ended.
  EXPECT_NEAR(done - dropped, 0.5, kFrame);
  frames(2);
  EXPECT_EQ(site->shownPicture(), "TM_Tent_Use_1_9.png");
  EXPECT_TRUE(Robot::isShown(TM_Setting->nextItem));
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);

  // The shrunk backpack cannot be picked up again, not even where it shrank to.
  const Vec2 inside = site->bag->getPosition();
  runner().touchDown(inside);
  frames(1);
  EXPECT_FALSE(site->isFollowingTouch());
  runner().touchMove({430, 160});
  runner().touchUp({430, 160});
  seconds(1);
  // Still one sound, so touching the spot inside the tent did not complete the level a second
  // time.
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  EXPECT_EQ(site->bag->getPosition(), inside);
}

}  // namespace
}  // namespace stage
