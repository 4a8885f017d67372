// The robot plays level 5 through touches only, from the level grid.
#include <gtest/gtest.h>

#include "dressup_fixture.h"

namespace stage {
namespace {

class DressupAutoplay : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DressupAutoplay, TheRobotChangesEveryCategoryFromTheLevelGrid) {
  Dresssup_View* scene = openFromTheGrid<Dresssup_View>(5, GetParam());
  ASSERT_NE(scene, nullptr);
  Robot robot = this->robot();

  LevelRoutine play = levelRoutine(5);
  // The fatal check ends the test here, so a null routine is never called below.
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play(robot)) << robot.stuck();
  EXPECT_TRUE(scene->completed);
  EXPECT_TRUE(Robot::isShown(Dresssup_Setting->nextItem));
  for (int k = 1; k <= Dresssup_View::kCategoryCount; ++k) {
    EXPECT_TRUE(scene->isDressed(k)) << "category " << k;
    // Being dressed is not enough: the current item must also have moved off the default one.
    EXPECT_NE(scene->current(k), Dresssup_View::kDefaultItem) << "category " << k;
  }
  // GoogleTest evaluates the streamed message only when the check fails, and then the list holds
  // at least one name for front() to return.
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, DressupAutoplay, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           // Each suffix must be unique and free of spaces or punctuation; seed 2
                           // gives "Seed2".
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace stage
