// Level 5 opens from every way into it, and the robot plays it through touches
// only, from the level grid and from launch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "dressup_fixture.h"

namespace stage {
namespace {

using testing::DressupTest;

using DressupRouting = DressupTest;
// These start from launch themselves.
using DressupFromLaunch = testing::GameTest;

// A launch seeded by the fixture would come too early here, so this alias derives from GameTest
// and the test itself goes straight to the level grid.
TEST_F(DressupFromLaunch, OpensFromItsFrameOnTheLevelGrid) {
  launchToLevelGrid();
  // The local variable hides the method of the same name, so the call needs `this->`.
  Robot robot = this->robot();
  robot.wait(0.2);
  robot.tap(robot.screen<LevelScreen>()->frame(5));
  EXPECT_EQ(isSelectedLevel, 5);
  EXPECT_TRUE(robot.waitForScene("Dresssup_View", 2)) << robot.stuck();
}

// Goes through two doors in turn: the next button with level 4 selected, then the panel's replay
// on the scene that the first door opened.
TEST_F(DressupRouting, OpensFromTheBetweenLevelScreenAfterLevelFourAndFromTheReplay) {
  // The level before, completed: any level scene's next button leads here.
  isSelectedLevel = 4;
  // The dress-up scene stands in for level 4's. The next button goes by isSelectedLevel, so 4
  // becomes 5 whichever scene is showing.
  Dresssup_View* before = open();
  ASSERT_NE(before, nullptr);
  Dresssup_Setting->Level_Complatestn();
  frames(1);
  tapOn(Dresssup_Setting->nextItem);
  EXPECT_EQ(isSelectedLevel, 5);
  ASSERT_TRUE(runner().advanceUntilScene("Loading_AD", 1));
  ASSERT_TRUE(runner().advanceUntilScene("Dresssup_View", 10));
  Dresssup_View* opened = screen<Dresssup_View>();
  ASSERT_NE(opened, nullptr);

  // The panel's replay opens a fresh scene through a fade.
  opened->completed = true;
  // `completed` was set by hand just above, so finding it false afterwards proves that the state
  // was built anew.
  Dresssup_Setting->replace_PlayeAre();
  seconds(0.6);
  Dresssup_View* replayed = screen<Dresssup_View>();
  ASSERT_NE(replayed, nullptr);
  EXPECT_NE(replayed, opened);
  EXPECT_FALSE(replayed->completed);
  // Category 1 starts out with item 5.
  EXPECT_EQ(replayed->current(1), 5);
}

// The parameter is the seed of the launch, so the same routine has to succeed under different
// random choices.
class DressupAutoplay : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DressupAutoplay, TheRobotChangesEveryCategoryFromTheLevelGrid) {
  launchToLevelGrid(GetParam());
  Robot robot = this->robot();
  robot.wait(0.2);
  robot.tap(robot.screen<LevelScreen>()->frame(5));
  ASSERT_TRUE(robot.waitUntil([&] { return robot.screen<Dresssup_View>() != nullptr; }, 5, "level 5"));
  Dresssup_View* scene = robot.screen<Dresssup_View>();

  LevelRoutine play = levelRoutine(5);
  // Asserted before the call, because a level without a routine would leave nothing to run.
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play(robot)) << robot.stuck();
  EXPECT_TRUE(scene->completed);
  EXPECT_TRUE(Robot::isShown(Dresssup_Setting->nextItem));
  // Categories count from 1. Each must be dressed in something other than what the child came in,
  // so putting the default item back on would not pass.
  for (int k = 1; k <= Dresssup_View::kCategoryCount; ++k) {
    EXPECT_TRUE(scene->isDressed(k)) << "category " << k;
    EXPECT_NE(scene->current(k), Dresssup_View::kDefaultItem) << "category " << k;
  }
  // The streamed `front()` runs only when the expectation fails, that is, when the list has an
  // entry; it is not called on an empty list.
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
}

// The suffix gives names such as Seed2, so a failing seed can be read off the test's name and run
// alone.
INSTANTIATE_TEST_SUITE_P(Seeds, DressupAutoplay, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

// The list holds level 5 alone, so the run ends after it, and finding LevelScreen on top shows
// that the robot also left the level.
TEST_F(DressupFromLaunch, TheRobotPlaysTheLevelFromLaunchAndLeavesThroughTheQuitPopup) {
  launch("interstitial=0", 9);
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {5}, "", progress);
  EXPECT_TRUE(result.ok) << result.stuck;
  EXPECT_THAT(progress.str(), ::testing::HasSubstr("level 5 complete"));
  EXPECT_NE(screen<LevelScreen>(), nullptr);
}

}  // namespace
}  // namespace stage
