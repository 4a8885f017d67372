// The robot plays level 6 through touches only, from a cold launch.
#include <gtest/gtest.h>

#include <sstream>

#include "campfire/FireView.h"
#include "game_harness.h"
#include "stage/file_utils.h"

namespace stage {
namespace {

// The parameter seeds the launch, so the robot meets different random choices.
class RobotPlaysTheCampfire : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RobotPlaysTheCampfire, FromAColdLaunchToTheNextButton) {
  launch("interstitial=0", GetParam());
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {6}, "", progress);
  // Stops here on failure, since the checks below mean little for a run that got stuck.
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_NE(progress.str().find("level 6 complete at "), std::string::npos) << progress.str();
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
  // Missing assets are looked for in two places: the names FileUtils gathered and the "missing"
  // lines of the trace.
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RobotPlaysTheCampfire, ::testing::Values(1u, 6u, 2024u));

}  // namespace
}  // namespace stage
