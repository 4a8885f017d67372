// The room-cleaning scene: its frame and layout, the three drop steps, the five
// cleaning tools and the fade to the vehicle wash.
#include <gtest/gtest.h>

#include <cmath>

#include "cleaning_fixture.h"
#include "stage/transition.h"

namespace stage {
namespace {

using testing::CleaningTest;
using testing::onScreen;
using Room = Inner_Cleaning_Room;

// --- Frame and layout ----------------------------------------------------------

using RoomLayout = CleaningTest;

// Drives the room scene with finger events and fixed frames, from its first layout through the
// drop steps and the tools to the fade into the van scene. The tests read the scene's own members
// together with the global ICR_Setting and ICR_Hand, whose hint slots are reused from step to
// step. fillContainer plays a drop step for real, while startRoomStep jumps to a tool by setting
// what earlier steps would have left. The helpers down, move and up each advance one frame after
// their event, so time checks take frames off now() to get back to the event.
TEST_F(RoomLayout, BuildsThePanelFirstThenSevenHintLayersAtZ10WithoutAnAdFrame) {
  Room* room = openRoom(false);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->getTag(), 1100);
  EXPECT_EQ(room->adFrame(), nullptr);
  EXPECT_EQ(room->framePanel(), ICR_Setting);
  EXPECT_EQ(room->getChildren()[0], ICR_Setting);
  for (int k = 1; k <= 7; ++k) {
    ASSERT_NE(ICR_Hand[k], nullptr);
    EXPECT_EQ(room->getChildren()[static_cast<size_t>(k)], ICR_Hand[k]);
    EXPECT_EQ(ICR_Hand[k]->getLocalZOrder(), 10);
  }
  // The hint array is counted from 1: slots 1 to 7 are filled and both neighbours must stay null.
  EXPECT_EQ(ICR_Hand[0], nullptr);
  EXPECT_EQ(ICR_Hand[8], nullptr);
  EXPECT_EQ(ICR_Setting->getLocalZOrder(), 10);
  EXPECT_EQ(ICR_Setting->moreGamesButton->getPosition(), Vec2(2000, 2000));
  // The carry sprite is made last, so it draws over everything of the scene.
  EXPECT_EQ(room->getChildren().back(), room->carry);
  EXPECT_EQ(room->step(), Room::kStepDustbin);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

TEST_F(RoomLayout, PlacesTheMessTheContainersAndTheToolsWhereTheyWait) {
  Room* room = openRoom(false);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->dustbin.object(1)->getPosition(), Vec2(679, 148));
  EXPECT_EQ(room->toyBox.object(4)->getPosition(), Vec2(95, 283));
  EXPECT_EQ(room->suitcase.object(5)->getPosition(), Vec2(365, 165));
  EXPECT_EQ(room->cobweb(2)->getPosition(), Vec2(500, 483));
  EXPECT_EQ(room->dustOnSpot(1)->getPosition(), Vec2(247, 569));
  EXPECT_EQ(room->spot(1)->getPosition(), Vec2(244, 550));
  EXPECT_EQ(room->spot(3)->getPosition(), Vec2(890, 539));
  // The spots start transparent because spraying raises their opacity and the towel lowers it
  // again.
  for (Sprite* s : room->spots) EXPECT_EQ(s->getOpacity(), 0);
  EXPECT_EQ(room->machineDirt->getPosition(), Vec2(420, 109));
  for (Drop_Container* c : {&room->dustbin, &room->toyBox, &room->suitcase}) {
    EXPECT_EQ(c->back->getPosition(), Vec2(-270, 80));
    EXPECT_EQ(c->front->getPosition(), Vec2(-270, 80));
    // A tag of -1 marks a thing still lying about; a successful drop turns it to 0.
    for (Sprite* o : c->objects) EXPECT_EQ(o->getTag(), -1);
  }
  // The third tool, the vacuum, waits at height 200 because it keeps that height while it comes in
  // and while it works.
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(room->tool(k)->getPosition(), Vec2(1304, k == 3 ? 200 : 253)) << k;
  EXPECT_EQ(room->progressBar.back->getPosition(), Vec2(512, 1000));
  EXPECT_EQ(room->progressBar.back->getName(), "OUT");
  for (ParticleSystem* p : {room->webDust, room->mopWater, room->sprayMist, room->vacuumDust}) {
    // As children of the carry sprite the emitters travel with the held tool, and z -1 draws them
    // behind it.
    EXPECT_EQ(p->getParent(), room->carry);
    EXPECT_EQ(p->getLocalZOrder(), -1);
    EXPECT_FALSE(p->isActive());
  }
}

TEST_F(RoomLayout, PuddlesWobbleEightPointsEachWayForTwoOrThreeSeconds) {
  Room* room = openRoom(false);
  ASSERT_NE(room, nullptr);
  const Vec2 start = room->puddle(1)->getPosition();
  seconds(2);
  const Vec2 after2 = room->puddle(1)->getPosition();
  seconds(1);
  const Vec2 after3 = room->puddle(1)->getPosition();
  // Out by (8, -8) in 2 or 3 s: at 2 s either there or two thirds of the way.
  const bool twoSeconds = std::abs(after2.x - (start.x + 8)) < 0.01f;
  // At the slower pace 2 s give 8 * 2 / 3 = 5.33 points. One frame is worth 8 / 180 = 0.044 points
  // there, so the tolerance of 0.1 leaves room for about two frames.
  const bool threeSeconds = std::abs(after3.x - (start.x + 8)) < 0.01f && std::abs(after2.x - (start.x + 16.0f / 3)) < 0.1f;
  EXPECT_TRUE(twoSeconds || threeSeconds) << after2.x << " " << after3.x;
}

TEST_F(RoomLayout, TheDustbinComesInAtOneSecondWithTapHintsOnTheFiveThings) {
  Room* room = openRoom(false);
  ASSERT_NE(room, nullptr);
  const double built = now() - kFrame;
  EXPECT_FALSE(inputOpen());
  EXPECT_GE(whenTrue([&] { return !playTimes("Panel_Entry.mp3").empty(); }), 0);
  EXPECT_NEAR(playTimes("Panel_Entry.mp3").front() - built, 1.0, kFrame);
  // Input opens through the panel at 1 s, before the scene's own Touch_Enable at 2 s.
  EXPECT_TRUE(inputOpen());
  seconds(0.6);
  EXPECT_EQ(room->dustbin.back->getPosition(), Vec2(230, 80));
  EXPECT_EQ(room->dustbin.front->getPosition(), Vec2(230, 80));
  EXPECT_EQ(room->toyBox.back->getPosition(), Vec2(-270, 80));
  // Hint k belongs to thing k while a container is being filled; the tool steps later use the same
  // slots for their targets.
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(ICR_Hand[k]->hand->getPosition(), room->dustbin.object(k)->getPosition()) << k;
    EXPECT_EQ(ICR_Hand[k]->hand->getOpacity(), 255);
    EXPECT_FLOAT_EQ(ICR_Hand[k]->hand->getRotation(), -60);
  }
}

// --- The drop steps --------------------------------------------------------------

struct DropCase {
  const char* name;
  int step;
  // A pointer to member, since the cases are built before any room exists; the test binds it to
  // its own room with ->*.
  Drop_Container Room::*container;
  // The box, edges included, in which the positions of the dropped things must lie once they have
  // settled.
  int minX, maxX, minY, maxY;
};

class RoomDropStep : public CleaningTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RoomDropStep, TakesExactlyFiveDropsOfTwentyPercentThenTheContainerLeavesWithThem) {
  const DropCase& c = GetParam();
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  // Plays the steps before the tested one, so the suitcase case fills the dustbin and the toy box
  // first and the dustbin case fills nothing.
  for (Drop_Container* earlier : {&room->dustbin, &room->toyBox})
    if (earlier->step < c.step) fillContainer(room, *earlier);
  Drop_Container& box = room->*c.container;
  ASSERT_EQ(room->step(), c.step);
  ASSERT_EQ(box.back->getPosition(), Vec2(230, 80));

  for (int k = 1; k <= 5; ++k) {
    dropIn(room, box, k);
    EXPECT_EQ(box.placed, k);
    EXPECT_EQ(box.object(k)->getTag(), 0);
    EXPECT_TRUE(box.object(k)->isVisible());
    // The fifth drop is left out here because it already ends the step; the checks after the loop
    // cover it.
    if (k < 5) {
      EXPECT_FLOAT_EQ(room->percentage(), 20.0f * static_cast<float>(k));
      EXPECT_EQ(room->step(), c.step);
    }
  }
  EXPECT_EQ(room->step(), c.step + 1);
  EXPECT_EQ(room->progressBar.back->getName(), "OUT");
  // Two frames back is the moment of the move onto the container: dropIn spends one frame on that
  // move and one on the lift.
  const double lastDrop = now() - 2 * kFrame;
  seconds(0.25);
  for (Sprite* o : box.objects) {
    EXPECT_GE(o->getPositionX(), c.minX);
    EXPECT_LE(o->getPositionX(), c.maxX);
    EXPECT_GE(o->getPositionY(), c.minY);
    EXPECT_LE(o->getPositionY(), c.maxY);
  }
  // 0.5 s after the last drop the container leaves with its five things.
  const Vec2 lying = box.object(3)->getPosition();
  // Waits for what is left of the 0.5 s pause and the 0.5 s slide, plus two frames of margin. Two
  // frames and 0.25 s have already gone since the drop, so 0.75 s remain.
  seconds(lastDrop + 0.5 + 0.5 + 2 * kFrame - now());
  EXPECT_EQ(box.back->getPosition(), Vec2(-270, 80));
  // The things must travel exactly as far as the container, from 230 to -270, or they would slip
  // out of it on the way.
  EXPECT_EQ(box.object(3)->getPosition(), lying - Vec2(500, 0));
  EXPECT_FALSE(inputOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Containers, RoomDropStep,
    ::testing::Values(DropCase{"Dustbin", Room::kStepDustbin, &Room::dustbin, 200, 260, 95, 134},
                      DropCase{"ToyBox", Room::kStepToyBox, &Room::toyBox, 200, 260, 95, 134},
                      DropCase{"Suitcase", Room::kStepSuitcase, &Room::suitcase, 212, 280, 35, 60}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

using RoomDrops = CleaningTest;

TEST_F(RoomDrops, AThingDroppedOutsideTheContainerFliesHomeInAQuarterSecondAndTheHintsReturn) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  // One good drop comes first, so that the later checks can show a failed drop leaves the 20
  // percent and the count of 1 alone.
  dropIn(room, room->dustbin, 1);
  Sprite* thing = room->dustbin.object(2);
  const Vec2 home = thing->getPosition();
  down(onScreen(thing));
  // Pressing hides the thing itself, and the carry sprite stands in for it until the drop or the
  // flight home ends.
  EXPECT_FALSE(thing->isVisible());
  EXPECT_TRUE(room->carry->isVisible());
  // The arrow shows the dustbin.
  seconds(0.35);
  EXPECT_TRUE(ICR_Hand[7]->arrow->isVisible());
  EXPECT_EQ(ICR_Hand[7]->arrow->getPositionX(), 230);
  move({800, 500});
  up({800, 500});
  // up() has already run one frame, so the release itself lies one frame back.
  const double released = now() - kFrame;
  EXPECT_FLOAT_EQ(room->percentage(), 20);
  const double back = whenTrue([&] { return thing->isVisible(); }, 1);
  EXPECT_NEAR(back - released, 0.25, kFrame + 1e-9);
  // The carry sprite flies to the place noted before the press and is hidden there as the thing
  // reappears; a wrong end point would show as a jump.
  EXPECT_EQ(room->carry->getPosition(), home);
  EXPECT_FALSE(room->carry->isVisible());
  seconds(0.4);
  // The tapping hands point again at the four things still lying about.
  EXPECT_EQ(ICR_Hand[1]->hand->getOpacity(), 0);
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(ICR_Hand[k]->hand->getOpacity(), 255) << k;
  EXPECT_EQ(room->dustbin.placed, 1);
}

TEST_F(RoomDrops, OnlyTheStepsThingsCanBeTakenAndNotWhileTheCarriedOneFliesHome) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  // A toy, while the dustbin is being filled.
  down(onScreen(room->toyBox.object(1)));
  EXPECT_FALSE(room->isCarrying());
  up(onScreen(room->toyBox.object(1)));
  // Let a thing go away from the bin and press another while the first flies home.
  down(onScreen(room->dustbin.object(1)));
  move({800, 500});
  up({800, 500});
  // This press comes one frame after the release, well inside the 0.25 s flight, while the carry
  // sprite is still in use for the first thing.
  down(onScreen(room->dustbin.object(2)));
  EXPECT_FALSE(room->isCarrying());
  EXPECT_TRUE(room->dustbin.object(2)->isVisible());
  up(onScreen(room->dustbin.object(2)));
}

TEST_F(RoomDrops, NothingOfTheNextStepCanBeTakenBeforeItsContainerStandsInTheRoom) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  // Uses dropIn alone, because fillContainer also waits 2.3 s and would sleep through the moment
  // under test.
  for (int k = 1; k <= 5; ++k) dropIn(room, room->dustbin, k);
  ASSERT_EQ(room->step(), Room::kStepToyBox);
  // Input is still open for the half second before the dustbin leaves.
  ASSERT_TRUE(inputOpen());
  // The step already names the toy box and input is open, so neither of them can be what refuses
  // this press; the room must also know that the container has not arrived.
  down(onScreen(room->toyBox.object(1)));
  EXPECT_FALSE(room->isCarrying());
  EXPECT_TRUE(room->toyBox.object(1)->isVisible());
  up(onScreen(room->toyBox.object(1)));
}

// --- The cleaning tools -------------------------------------------------------------

using RoomTools = CleaningTest;

TEST_F(RoomTools, AfterTheSuitcaseTheDusterComesInWithAnArrowAndInputLocksForOnePointSevenSeconds) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  fillContainer(room, room->dustbin);
  fillContainer(room, room->toyBox);
  // The last container is filled without fillContainer's wait, so that the lock can be timed from
  // the final drop.
  for (int k = 1; k <= 5; ++k) dropIn(room, room->suitcase, k);
  const double lastDrop = now() - 2 * kFrame;
  const double locked = whenTrue([&] { return !inputOpen(); }, 1);
  EXPECT_NEAR(locked - lastDrop, 0.5, kFrame + 1e-9);
  const double opened = whenTrue([&] { return inputOpen(); }, 3);
  EXPECT_NEAR(opened - locked, 1.7, kFrame + 1e-9);
  EXPECT_EQ(room->tool(1)->getPosition(), Vec2(804, 253));
  // The arrow bounces up to 10 points over the duster's corner.
  EXPECT_EQ(ICR_Hand[7]->arrow->getPositionX(), 829);
  // The resting point is the tool's position plus (25, 25), the same point takeRoomTool presses:
  // 804 + 25 = 829 and 253 + 25 = 278, with the bounce adding up to 10.
  EXPECT_GE(ICR_Hand[7]->arrow->getPositionY(), 278);
  EXPECT_LE(ICR_Hand[7]->arrow->getPositionY(), 288);
}

struct RubCase {
  const char* name;
  int step;
  int tool;
  const char* sound;
  // Seconds that must pass before the rubbing sound may start again during one unbroken rub.
  double coolDown;
};

class RoomRubbing : public CleaningTest, public ::testing::WithParamInterface<RubCase> {
 protected:
  // The finger point that puts the working part of the held tool on `target`.
  Vec2 aimAt(Room* room, Sprite* target) {
    if (room->step() != Room::kStepMop) return onScreen(target);
    const Rect box = room->carry->getBoundingBox();
    // The mop works with a point 7 above the middle of its lower edge. The distance from that
    // point to the sprite's position is added to the target: if the position lies 90 points above
    // the tip, the finger goes 90 points above the puddle. The distance stays the same as the mop
    // moves, so it can be taken from the current box each time.
    return onScreen(target) + (room->carry->getPosition() - Vec2(box.getMidX(), box.getMinY() + 7));
  }
};

TEST_P(RoomRubbing, EachTargetClearsAfter85MovesAndTheRubbingSoundKeepsItsCoolDown) {
  const RubCase& c = GetParam();
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  startRoomStep(room, c.step);
  takeRoomTool(room);
  ASSERT_TRUE(room->isCarrying());
  Sprite* first = c.step == Room::kStepWebDuster ? room->cobweb(1) : room->puddle(1);
  Sprite* second = c.step == Room::kStepWebDuster ? room->cobweb(2) : room->puddle(2);
  seconds(0.35);
  EXPECT_TRUE(ICR_Hand[1]->arrow->isVisible());
  EXPECT_TRUE(ICR_Hand[2]->arrow->isVisible());
  audio().clearPlayed();
  const double rubStart = now();
  for (int i = 0; i < 84; ++i) move(aimAt(room, first) + Vec2(i % 2 ? 3.0f : -3.0f, 0));
  // Each move takes 3 off the opacity: 255 - 84 * 3 = 3, and the 85th move brings it to 0.
  EXPECT_EQ(first->getOpacity(), 3);
  EXPECT_FALSE(ICR_Hand[1]->arrow->isVisible());
  move(aimAt(room, first));
  EXPECT_EQ(first->getOpacity(), 0);
  // 85 moves of 1/60 s: the sound started at the first and then once per cool-down.
  const auto starts = playTimes(c.sound);
  ASSERT_FALSE(starts.empty());
  EXPECT_NEAR(starts.front(), rubStart, 1e-9);
  // The first start plus one for each cool-down that fits into 84 frames, or 1.4 s. With 0.5 s
  // that is floor(1.4 / 0.508) = 2, so three starts; with 3.4 s it is 0, so one. The half frame
  // allows for a start having to wait for the next move.
  EXPECT_EQ(starts.size(), 1 + static_cast<size_t>(std::floor((84 * kFrame) / (c.coolDown + kFrame / 2))));
  // Lifting stops the sound at once; the next touch starts it afresh.
  up(aimAt(room, second));
  const auto lifted = audio().playedNamed(c.sound).back();
  EXPECT_NEAR(lifted.stopTime, now() - kFrame, 1e-9);
  seconds(0.3);
  takeRoomTool(room);
  const size_t before = playTimes(c.sound).size();
  for (int i = 0; i < 85; ++i) move(aimAt(room, second) + Vec2(i % 2 ? 3.0f : -3.0f, 0));
  // The mop's case shows that lifting resets the cool-down: the second rub begins about 1.75 s
  // after the first, well within 3.4 s, and still gets its start.
  EXPECT_EQ(playTimes(c.sound).size(), before + (c.coolDown < 1 ? 3u : 1u));
  EXPECT_EQ(second->getOpacity(), 0);
  EXPECT_EQ(room->step(), c.step + 1);
  // Two targets of 85 moves at 0.58 each give 98.6, so the step has advanced with the bar still
  // short of 100.
  EXPECT_NEAR(room->percentage(), 170 * 0.58, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Tools, RoomRubbing,
                         ::testing::Values(RubCase{"WebDuster", Room::kStepWebDuster, 1, "Web_Clean.mp3", 0.5},
                                           RubCase{"Mop", Room::kStepMop, 2, "WaterClean.mp3", 3.4}),
                         [](const ::testing::TestParamInfo<RubCase>& info) { return std::string(info.param.name); });

TEST_F(RoomTools, OnlyTheMopsTipCleansAPuddle) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  startRoomStep(room, Room::kStepMop);
  takeRoomTool(room);
  // The mop held by its middle, right over the puddle: its tip is far below it.
  for (int i = 0; i < 10; ++i) move(onScreen(room->puddle(2)) + Vec2(0, i % 2));
  EXPECT_EQ(room->puddle(2)->getOpacity(), 255);
  EXPECT_FLOAT_EQ(room->percentage(), 0);
}

TEST_F(RoomTools, TheVacuumRunsOnlyAlongTheDirtAndTakesAHundredMoves) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  startRoomStep(room, Room::kStepVacuum);
  EXPECT_EQ(room->tool(3)->getPosition(), Vec2(500, 200));
  takeRoomTool(room);
  ASSERT_TRUE(room->isCarrying());
  // Taking the vacuum does not pull it to the finger; it stays on its line.
  EXPECT_EQ(room->carry->getPosition(), Vec2(500, 200));
  EXPECT_TRUE(room->vacuumDust->isActive());
  EXPECT_TRUE(ICR_Hand[1]->hand->getNumberOfRunningActions() > 0);
  // A finger point and the x at which the vacuum must then stand.
  struct Finger {
    Vec2 at;
    float x;
  };
  int moves = 0;
  // The vacuum follows the finger's x within 430 to 510 and ignores its height: 0 gives 430, 1000
  // gives 510 and 470 stays as it is.
  for (const Finger& f : {Finger{{0, 700}, 430}, Finger{{1000, 20}, 510}, Finger{{470, 600}, 470}}) {
    move(f.at);
    ++moves;
    EXPECT_EQ(room->carry->getPosition(), Vec2(f.x, 200)) << f.at.x;
  }
  while (moves < 99) {
    // Both points lie outside the track, so the vacuum swings from end to end. The three moves
    // above count as well, which leaves 96 for this loop.
    move({moves % 2 ? 300.0f : 700.0f, 400});
    ++moves;
  }
  EXPECT_FLOAT_EQ(room->percentage(), 99);
  // Each move shrinks the dirt by 0.01, and 99 of them leave 1 - 0.99 = 0.01; the tolerance
  // absorbs the rounding that adds up.
  EXPECT_NEAR(room->machineDirt->getScaleX(), 0.01f, 1e-4);
  EXPECT_EQ(room->step(), Room::kStepVacuum);
  move({500, 100});
  EXPECT_EQ(room->step(), Room::kStepSpray);
  // The tools share one carry sprite, so the next one must find its scale back at 1.
  EXPECT_FLOAT_EQ(room->carry->getScaleX(), 1);
  EXPECT_FALSE(room->vacuumDust->isActive());
  EXPECT_FALSE(inputOpen());
}

TEST_F(RoomTools, TheSprayHitsAtMostOnceEvery029SecondsAndOnlyWhenItMoves) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  startRoomStep(room, Room::kStepSpray);
  takeRoomTool(room);
  Sprite* wet = room->spot(2);
  move(onScreen(wet));
  EXPECT_EQ(wet->getOpacity(), 15);
  // Held still for a second: no move, no spray.
  seconds(1);
  EXPECT_EQ(wet->getOpacity(), 15);
  // A move every frame for 1 s: a hit at the first move after each 0.29 s cool-down.
  for (int i = 0; i < 60; ++i) move(onScreen(wet) + Vec2(i % 2 ? 2.0f : -2.0f, 0));
  // 0.29 s is 17.4 frames, so a hit can follow on the 18th frame. Counting from 0, moves 0, 18, 36
  // and 54 hit, which makes five with the hit before the pause.
  EXPECT_EQ(wet->getOpacity(), 15 * 5);
  const auto sprays = playTimes("Spray.mp3");
  // Starts at 2 because the gap between the first two sprays contains the one-second rest and
  // would pass anyway.
  for (size_t i = 2; i < sprays.size(); ++i) EXPECT_GE(sprays[i] - sprays[i - 1], 0.29 - 1e-9);
  // 17 hits fill a spot; it takes no more.
  for (int i = 0; i < 12 * 18; ++i) move(onScreen(wet) + Vec2(i % 2 ? 2.0f : -2.0f, 0));
  EXPECT_EQ(wet->getOpacity(), 255);
  EXPECT_NEAR(room->percentage(), 17 * 1.96, 0.01);
  // One full spot gives about a third of the progress; the step waits for the other two.
  EXPECT_EQ(room->step(), Room::kStepSpray);
}

TEST_F(RoomTools, TheTowelNeeds255MovesPerSpotAndTheDustFadesWithIt) {
  Room* room = openRoom();
  ASSERT_NE(room, nullptr);
  startRoomStep(room, Room::kStepTowel);
  takeRoomTool(room);
  for (int k = 1; k <= 3; ++k) {
    for (int i = 0; i < 254; ++i) move(onScreen(room->spot(k)) + Vec2(i % 2 ? 2.0f : -2.0f, 0));
    // The towel takes 1 off per move, against 3 for the duster and the mop, so 254 moves leave 1
    // on the spot and on its dust alike.
    EXPECT_EQ(room->spot(k)->getOpacity(), 1) << k;
    EXPECT_EQ(room->dustOnSpot(k)->getOpacity(), 1) << k;
    move(onScreen(room->spot(k)));
    EXPECT_EQ(room->spot(k)->getOpacity(), 0) << k;
    EXPECT_EQ(room->dustOnSpot(k)->getOpacity(), 0) << k;
  }
  const double dried = now() - kFrame;
  EXPECT_EQ(room->step(), Room::kStepFinished);
  // Three spots of 255 moves make 765, and 765 * 0.1307 is 99.99.
  EXPECT_NEAR(room->percentage(), 765 * 0.1307, 0.01);
  // One second later the room fades, for half a second, into the van.
  const double fadeStart = whenTrue([&] { return runner().inTransition(); }, 2);
  EXPECT_NEAR(fadeStart - dried, 1.0, 2 * kFrame);
  const double fadeEnd = whenTrue([&] { return !runner().inTransition(); }, 2);
  EXPECT_NEAR(fadeEnd - fadeStart, 0.5, 2 * kFrame);
  EXPECT_EQ(runner().runningSceneName(), "Outer_Cleaning_Room");
}

}  // namespace
}  // namespace stage
