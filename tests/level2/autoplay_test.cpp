// The robot plays level 2 through touches only, from a cold launch.
#include <gtest/gtest.h>

#include <sstream>

#include "game_harness.h"
#include "shopping/Shopping_View.h"

namespace stage {
namespace {

class Level2Autoplay : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(Level2Autoplay, FromLaunchThroughTheDriveAndTenDeliveriesAndOutThroughTheQuitPopup) {
  launch("interstitial=0", GetParam());
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {2}, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_NE(progress.str().find("level 2 complete at "), std::string::npos) << progress.str();
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  EXPECT_EQ(trace().linesOfKind("log").size() >= Shopping_View::kDeliveries, true);
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Level2Autoplay, ::testing::Values(1u, 5u, 2024u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

// Level 1's next button leads through the seven-second between-level screen:
// the robot must wait for level 2's first scene, not take level 1's last one
// (still running for a frame after the tap) for it.
using Level2AutoplayAfterLevelOne = testing::GameTest;

TEST_F(Level2AutoplayAfterLevelOne, GoesOnFromLevelOnesNextButton) {
  launch("interstitial=0", 11);
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {1, 2}, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_NE(progress.str().find("level 2 complete at "), std::string::npos) << progress.str();
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

// A robot that is asked to stay stops where the last level was completed,
// the panel's next button showing, and says so for each level as it happens.
TEST_F(Level2AutoplayAfterLevelOne, StaysAtTheLastLevelWhenAskedAndReportsEachCompletion) {
  launch("interstitial=0", 11);
  std::ostringstream progress;
  AutoplayOptions options;
  options.leaveLastLevel = false;
  std::vector<std::pair<int, std::string>> completed;
  options.levelComplete = [&](int level) { completed.push_back({level, runner().runningSceneName()}); };
  const AutoplayResult result = runAutoplay(runner(), {1, 2}, options, progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_EQ(completed[0].first, 1);
  EXPECT_EQ(completed[1], (std::pair<int, std::string>{2, "Shopping_View"}));
  EXPECT_EQ(runner().runningSceneName(), "Shopping_View");
  auto* scene = dynamic_cast<LevelScene*>(Director::getInstance()->getRunningScene()->getChildren().front());
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(scene->framePanel(), nullptr);
  EXPECT_TRUE(Robot::isShown(scene->framePanel()->nextItem));
}

}  // namespace
}  // namespace stage
