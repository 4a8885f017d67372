// The robot plays level 5 through touches only, from the level grid.
#include <gtest/gtest.h>

#include "dressup_fixture.h"

namespace stage {
namespace {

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

}  // namespace
}  // namespace stage
