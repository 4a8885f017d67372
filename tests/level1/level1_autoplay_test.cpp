#include <gtest/gtest.h>

#include <sstream>

#include "music_fixture.h"

namespace stage {
namespace {

using testing::MusicLevelTest;

// The robot plays level 1 from a cold launch: loading screen, menu, grid, the
// three scenes, and leaves through the menu button and the popup's yes.
class RobotPlaysLevelOne : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RobotPlaysLevelOne, FromAColdLaunchToTheNextButton) {
  launch("", GetParam());
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {1}, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_NE(progress.str().find("level 1 complete at "), std::string::npos) << progress.str();
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RobotPlaysLevelOne, ::testing::Values(1u, 7u, 4242u, 90210u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
}  // namespace stage
