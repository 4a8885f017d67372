// The robot playing the level from a cold launch.
#include <gtest/gtest.h>

#include <sstream>

#include "CG_Setting_Panal.h"
#include "cleaning_fixture.h"

namespace stage {
namespace {

using testing::CleaningTest;

// Launches the whole game once per seed, lets runAutoplay drive level 9 to its end, then checks
// the progress text and that no asset name was reported missing.
class RobotPlaysLevelNine : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RobotPlaysLevelNine, FromAColdLaunchThroughTheGridToTheNextButton) {
  launch("interstitial=0", GetParam());
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {9}, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_NE(progress.str().find("level 9 complete at "), std::string::npos) << progress.str();
  // The streamed front() is evaluated just when the expectation fails, so an empty list is not
  // read.
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RobotPlaysLevelNine, ::testing::Values(3u, 2024u));

}  // namespace
}  // namespace stage
