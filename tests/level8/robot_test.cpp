// The robot plays level 8 through touches only, from the level grid for a few seeds.
#include <gtest/gtest.h>

#include <algorithm>

#include "first_aid/Treatment_View.h"
#include "game_harness.h"

namespace stage {
namespace {

class Level8Robot : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(Level8Robot, TreatsEveryWoundInOrderFromTheLevelGrid) {
  Treatment_View* scene = openFromTheGrid<Treatment_View>(8, GetParam());
  ASSERT_NE(scene, nullptr);
  Robot robot = this->robot();
  // The tools must finish in their order.
  std::vector<int> finished;
  // The observer appends a tool the first time it is seen done, and the search keeps it from being
  // added again, so the vector holds the order of finishing. Two tools first seen done in one call
  // would go in by number.
  runner().setFrameObserver([&] {
    for (int k = 1; k <= Treatment_View::kToolCount; ++k)
      if (scene->isDone(k) && std::find(finished.begin(), finished.end(), k) == finished.end()) finished.push_back(k);
  });
  LevelRoutine play = levelRoutine(8);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play(robot)) << robot.stuck();
  // The observer refers to this test's local variables, so it is taken off before they go out of
  // scope; the list is compared only after that.
  runner().setFrameObserver(nullptr);

  EXPECT_EQ(finished, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(scene->towelWound(k)->getOpacity(), 0);
  for (int k = 1; k <= 3; ++k) EXPECT_TRUE(scene->plateSplinter(k)->isVisible());
  EXPECT_TRUE(Robot::isShown(TV_stn->nextItem));
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

// Each seed is a run of its own, named seed1 and seed5.
INSTANTIATE_TEST_SUITE_P(Seeds, Level8Robot, ::testing::Values(1u, 5u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace stage
