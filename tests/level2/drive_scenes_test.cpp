/*
 * Opens the home, drive and arrival scenes of level 2 one at a time and checks what they show,
 * when they accept touches and when they hand over to the next scene. The chain runs from
 * Shopping_Home_View through Shopping_Home_View2 and Shopping_Home_View3 to Shopping_View. Most
 * waits go through whenTrue, which runs the game until a condition holds and gives the time it
 * happened; the tests take a result below 0 as a failure. Such times are measured from a tap or
 * from builtAt and may be off by one frame.
 */
#include <gtest/gtest.h>

#include "shopping_fixture.h"
#include "stage/texture_cache.h"

namespace stage {
namespace {

using testing::ShoppingLevelTest;
using testing::animationOf;
using testing::onScreen;
using testing::showsPicture;

class HomeScene : public ShoppingLevelTest {};

TEST_F(HomeScene, ShowsTheCarWithItsWheelsTheChildAndTheHandBlinkingAtTheDoor) {
  Shopping_Home_View* home = open<Shopping_Home_View>();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(showsPicture(home->car.body, "SHopView_Car_1.png"));
  EXPECT_EQ(home->car.body->getPosition(), Vec2(329, 192));
  EXPECT_FLOAT_EQ(home->car.body->getScale(), 0.45f);
  // The wheels are children of the body, so their positions are in its space and shrink with its
  // scale: 275 there covers 275 * 0.45 = 123.75 outside.
  EXPECT_EQ(home->car.rearWheel->getParent(), home->car.body);
  EXPECT_EQ(home->car.rearWheel->getPosition(), Vec2(275, 174));
  EXPECT_EQ(home->car.frontWheel->getPosition(), Vec2(999, 168));
  // Below the default order of 0, so the spot is drawn behind siblings with that order, yet it
  // still takes the tap.
  EXPECT_EQ(home->doorSpot->getLocalZOrder(), -1);
  EXPECT_EQ(home->doorSpot->getPosition(), Vec2(309, 199));
  EXPECT_FALSE(home->nextButton->isVisible());
  // The negative sign mirrors the child left to right at nine tenths of its width.
  EXPECT_EQ(home->child->getScaleX(), -0.9f);
  EXPECT_EQ(animationOf(home->child), "Bath_Idal");
  // An alpha of 0 keeps this slot of the skeleton invisible while the animation plays.
  EXPECT_EQ(home->child->findSlot("Bubble_1")->color.a, 0);
  // The hand blinks on the door from half a second on.
  seconds(0.4);
  EXPECT_FALSE(Robot::isShown(hnd_SHV->hand));
  // 0.4 s and 0.2 s make 0.6 s, so the two checks lie on either side of the half second.
  seconds(0.2);
  EXPECT_EQ(onScreen(hnd_SHV->hand), Vec2(309, 199));
  EXPECT_FLOAT_EQ(hnd_SHV->hand->getRotation(), 30);
  EXPECT_FLOAT_EQ(hnd_SHV->hand->getScale(), 0.8f);
}

TEST_F(HomeScene, TheDoorAnswersOnceFromOneSecondAndTheChildWalksInInTwoAndAHalfSeconds) {
  Shopping_Home_View* home = open<Shopping_Home_View>();
  seconds(0.8);
  tapOn(home->doorSpot);
  frames(2);
  EXPECT_TRUE(home->doorSpot->isVisible()) << "input is closed for the first second";
  EXPECT_TRUE(playTimes("door_open.mp3").empty());

  // Adds up to 1.1 s with the 0.8 s above, past the closed first second.
  seconds(0.3);
  const double tapped = now();
  tapOn(home->doorSpot);
  EXPECT_FALSE(home->doorSpot->isVisible());
  EXPECT_TRUE(showsPicture(home->car.body, "SHopView_Car_2.png"));
  EXPECT_EQ(animationOf(home->child), "Bath_Walk");
  EXPECT_FALSE(Robot::isShown(hnd_SHV->hand));
  seconds(0.5);
  // Taps the bare point, since the spot is hidden by now. The single door sound below shows that a
  // second tap there is ignored.
  tapAt(Vec2(309, 199));
  frames(2);
  EXPECT_EQ(playTimes("door_open.mp3").size(), 1u);

  const double inCar = whenTrue([&] { return !home->child->isVisible(); }, 4);
  // The time is seen at frame steps, so it may miss 2.5 s by one frame, and 1e-9 absorbs rounding.
  EXPECT_NEAR(inCar - tapped, 2.5, kFrame + 1e-9);
  EXPECT_TRUE(showsPicture(home->car.body, "SHopView_Car_4.png"));
  EXPECT_EQ(home->child->getPosition(), Vec2(371, 19));
  EXPECT_TRUE(home->nextButton->isVisible());
  seconds(0.6);
  EXPECT_EQ(onScreen(hnd_SHV->hand), home->nextButton->getPosition());
}

TEST_F(HomeScene, TheNextButtonAnswersOnlyWhenShownAndOnlyOnceThenTheCarLeaves) {
  Shopping_Home_View* home = open<Shopping_Home_View>();
  seconds(1.1);
  // The button already exists but is hidden. The tap must give no sound and must not start the
  // car.
  tapOn(home->nextButton);
  frames(2);
  EXPECT_TRUE(playTimes("button_press.mp3").empty()) << "not shown yet";
  EXPECT_EQ(home->car.body->getNumberOfRunningActions(), 0u);

  tapOn(home->doorSpot);
  // The button appears when the child is in the car, so this waits out the walk before pressing.
  ASSERT_GE(whenTrue([&] { return home->nextButton->isVisible(); }, 4), 0);
  const double pressed = now();
  tapOn(home->nextButton);
  // A second tap straight after the first. One press sound, one engine sound and one action per
  // wheel show that it started nothing again.
  tapOn(home->nextButton);
  frames(2);
  EXPECT_EQ(playTimes("button_press.mp3").size(), 1u);
  EXPECT_EQ(home->nextButton->getOpacity(), 254);
  EXPECT_EQ(playTimes("fire truck go1.mp3").size(), 1u);
  EXPECT_EQ(home->car.rearWheel->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(home->car.frontWheel->getNumberOfRunningActions(), 1u);
  seconds(0.45);
  EXPECT_FALSE(home->nextButton->isVisible());

  const double gone = whenTrue([&] { return inTransition(); }, 6);
  EXPECT_NEAR(gone - pressed, 5, kFrame + 1e-9);
  EXPECT_EQ(home->car.body->getPosition(), Vec2(1500, 192));
  // The drive scene, made at the change, starts its own engine sound.
  const auto engine = audio().playedNamed("fire truck go1.mp3");
  // The first start belongs to the home scene and the second to the drive scene, so index 1 is the
  // one compared with the change.
  ASSERT_EQ(engine.size(), 2u);
  EXPECT_NEAR(engine[1].startTime, gone, kFrame + 1e-9);
  // Two engine sounds were started but one is playing, so the home scene's sound ended with the
  // change.
  EXPECT_EQ(audio().playingEffects().size(), 1u);
  EXPECT_TRUE(runner().advanceUntilScene("Shopping_Home_View2", 1));
}

class DriveScene : public ShoppingLevelTest {};

TEST_F(DriveScene, DrivesAcrossByItselfAndReachesTheArrivalEightAndAHalfSecondsAfterItStarts) {
  Shopping_Home_View2* drive = open<Shopping_Home_View2>();
  ASSERT_NE(drive, nullptr);
  EXPECT_TRUE(showsPicture(drive->car.body, "SHopView_Car_4.png"));
  EXPECT_EQ(drive->car.body->getPosition(), Vec2(-500, 192));
  ASSERT_EQ(playTimes("fire truck go1.mp3").size(), 1u);
  seconds(2);
  // The engine has already been heard, so the count is taken here and must stay the same after the
  // three taps.
  const size_t sounds = effectCount();
  for (const Vec2 p : {Vec2(512, 384), Vec2(300, 200), Vec2(900, 600)}) tapAt(p);
  frames(2);
  EXPECT_EQ(effectCount(), sounds) << "touches do nothing here";

  // Whatever still sounds when the scene changes is stopped then.
  AudioEngine::getInstance().playEffect("Tool_Exit.mp3", true);

  // About two of the 8.5 s have passed, so a limit of 9 s leaves room for the rest.
  const double replaced = whenTrue([&] { return inTransition(); }, 9);
  EXPECT_NEAR(replaced - builtAt(), 8.5, kFrame + 1e-9);
  EXPECT_NEAR(audio().playedNamed("Tool_Exit.mp3")[0].stopTime, replaced, kFrame + 1e-9);
  EXPECT_TRUE(runner().advanceUntilScene("Shopping_Home_View3", 1));
}

class ArrivalScene : public ShoppingLevelTest {};

TEST_F(ArrivalScene, TheCarStopsAtTheShopAndItsSoundAndWheelsStopWithIt) {
  Shopping_Home_View3* arrival = open<Shopping_Home_View3>();
  ASSERT_NE(arrival, nullptr);
  EXPECT_FALSE(arrival->child->isVisible());
  EXPECT_FALSE(arrival->doorSpot->isVisible());
  seconds(2);
  // Taps where the door will be once the car stands. The spot is still hidden, so no door sound
  // may follow.
  tapAt(Vec2(309, 199));
  frames(2);
  EXPECT_TRUE(playTimes("door_open.mp3").empty()) << "the car is still driving in";

  // The door spot appears when the car stops, which makes it the sign to wait for. The engine
  // sound and the wheels must end at that same moment.
  const double stopped = whenTrue([&] { return arrival->doorSpot->isVisible(); }, 4);
  EXPECT_NEAR(stopped - builtAt(), 4.5, kFrame + 1e-9);
  EXPECT_EQ(arrival->car.body->getPosition(), Vec2(329, 192));
  EXPECT_NEAR(audio().playedNamed("fire truck go1.mp3")[0].stopTime, stopped, kFrame + 1e-9);
  EXPECT_EQ(arrival->car.rearWheel->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(arrival->car.frontWheel->getNumberOfRunningActions(), 0u);
  seconds(0.6);
  EXPECT_EQ(onScreen(hnd_SHV3->hand), Vec2(309, 199));
}

TEST_F(ArrivalScene, TheDoorTapLetsTheChildOutAndTheShopOpensTwoSecondsLater) {
  Shopping_Home_View3* arrival = open<Shopping_Home_View3>();
  ASSERT_GE(whenTrue([&] { return arrival->doorSpot->isVisible(); }, 5), 0);
  const double tapped = now();
  tapOn(arrival->doorSpot);
  EXPECT_TRUE(arrival->child->isVisible());
  EXPECT_TRUE(showsPicture(arrival->car.body, "SHopView_Car_2.png"));
  EXPECT_FALSE(Robot::isShown(hnd_SHV3->hand));
  seconds(0.5);
  tapAt(Vec2(309, 199));
  frames(2);
  EXPECT_EQ(playTimes("door_open.mp3").size(), 1u);

  const double replaced = whenTrue([&] { return inTransition(); }, 3);
  EXPECT_NEAR(replaced - tapped, 2, kFrame + 1e-9);
  // The shop starts no sound of its own at the change, unlike the drive scene, so nothing may be
  // playing.
  EXPECT_TRUE(audio().playingEffects().empty());
  EXPECT_TRUE(runner().advanceUntilScene("Shopping_View", 1));
}

// The door tap starts on the shop's pictures, and the shop then loads those.
TEST_F(ArrivalScene, TheDoorTapHasTheShopsPicturesDecodedBeforeItOpens) {
  Shopping_Home_View3* arrival = open<Shopping_Home_View3>();
  ASSERT_GE(whenTrue([&] { return arrival->doorSpot->isVisible(); }, 5), 0);
  tapOn(arrival->doorSpot);
  auto& cache = TextureCache::getInstance();
  // Looked up right after the tap, two seconds before the shop opens. A picture that is already a
  // texture counts as ready too.
  for (const std::string& name : Shopping_View::pictureFiles())
    EXPECT_TRUE(cache.getPrefetchedForKey(name) || cache.getTextureForKey(name)) << name;
  ASSERT_TRUE(runner().advanceUntilScene("Shopping_View", 4));
  testing::expectListsItsPictures(Shopping_View::pictureFiles(), "SHopView_", "SHopView_Shop_Item_38.png");
}

}  // namespace
}  // namespace stage
