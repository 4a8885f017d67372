// The robot plays level 7 through touches only, from the level grid.
#include <gtest/gtest.h>

#include <set>

#include "game_harness.h"
#include "hidden_objects/Hidden_Object_View.h"

namespace stage {
namespace {

// The parameter is the random seed, so one test body covers several draws of targets.
class Level7Autoplay : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(Level7Autoplay, TheRobotFindsAllSevenObjectsFromTheLevelGrid) {
  Hidden_Object_View* scene = openFromTheGrid<Hidden_Object_View>(7, GetParam());
  ASSERT_NE(scene, nullptr);
  Robot robot = this->robot();
  // Every target, in the first frame of its flight, must have been under the lens.
  std::set<int> flown;
  // Runs after touches and frames have moved the objects, and judges a target once, when an action
  // is first seen on it. Later frames are skipped through flown, since the object soon leaves the
  // lens.
  runner().setFrameObserver([&] {
    for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k) {
      const Sprite* item = scene->object(scene->target(k));
      if (flown.count(k) || item->getNumberOfRunningActions() == 0) continue;
      EXPECT_TRUE(item->getBoundingBox().intersectsRect(scene->ring->getBoundingBox())) << "target " << k;
      flown.insert(k);
    }
  });

  LevelRoutine play = levelRoutine(7);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play(robot)) << robot.stuck();
  // The observer refers to flown and scene by reference, so it is removed before they go out of
  // scope.
  runner().setFrameObserver(nullptr);

  EXPECT_EQ(flown.size(), 7u);
  EXPECT_EQ(scene->silhouettePanel->getTag(), 7);
  EXPECT_TRUE(Robot::isShown(HV_stn->nextItem));
  // The last object is still flying when the button appears. Slots are cleared to 0 on landing,
  // hence the wait.
  robot.wait(1);
  for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k) {
    EXPECT_EQ(scene->slot(k)->getTag(), 0) << "slot " << k;
    EXPECT_FALSE(scene->object(scene->target(k))->isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Level7Autoplay, ::testing::Values(1u, 2u, 3u, 42u, 2024u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace stage
