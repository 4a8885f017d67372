// The robot plays level 4 through touches only, from a cold launch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "hair_fixture.h"

namespace stage {
namespace {

using testing::HairLevelTest;

class RobotPlaysLevelFour : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RobotPlaysLevelFour, FromAColdLaunchThroughTheWashAndTheStylingCard) {
  launch("interstitial=0", GetParam());
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {4}, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_THAT(progress.str(), ::testing::HasSubstr("level 4 complete at "));
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
  // The styling card came and went on the way.
  EXPECT_THAT(trace().linesOfKind("scene"), ::testing::Contains(::testing::HasSubstr("Hair_Style_Popup")));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RobotPlaysLevelFour, ::testing::Values(1u, 5u, 2024u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace stage
