// The robot plays level 5 through touches only, from the level grid and from launch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "dressup_fixture.h"

namespace stage {
namespace {

using testing::DressupTest;

// These start from launch themselves.
using DressupFromLaunch = testing::GameTest;

class DressupAutoplay : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DressupAutoplay, TheRobotChangesEveryCategoryFromTheLevelGrid) {
  launchToLevelGrid(GetParam());
  Robot robot = this->robot();
  robot.wait(0.2);
  robot.tap(robot.screen<LevelScreen>()->frame(5));
  ASSERT_TRUE(robot.waitUntil([&] { return robot.screen<Dresssup_View>() != nullptr; }, 5, "level 5"));
  Dresssup_View* scene = robot.screen<Dresssup_View>();

  LevelRoutine play = levelRoutine(5);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play(robot)) << robot.stuck();
  EXPECT_TRUE(scene->completed);
  EXPECT_TRUE(Robot::isShown(Dresssup_Setting->nextItem));
  for (int k = 1; k <= Dresssup_View::kCategoryCount; ++k) {
    EXPECT_TRUE(scene->isDressed(k)) << "category " << k;
    EXPECT_NE(scene->current(k), Dresssup_View::kDefaultItem) << "category " << k;
  }
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, DressupAutoplay, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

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
