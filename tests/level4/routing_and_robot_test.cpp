// Level 4 opens the three ways the game opens a level, and the robot plays it
// through touches only, from a cold launch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "hair_fixture.h"

namespace stage {
namespace {

using testing::HairLevelTest;

using HairLevelRouting = HairLevelTest;

TEST_F(HairLevelRouting, FrameFourOnTheLevelGridOpensTheHairWashHalfASecondLater) {
  launchToLevelGrid();
  seconds(0.2);
  // The clock is read before the tap, so the measured half second runs from the touch itself; two
  // frames of slack cover the touch and the scene change.
  const double tapped = now();
  robot().tap(screen<LevelScreen>()->frame(4));
  ASSERT_TRUE(runner().advanceUntilScene("Hair_Style_View", 2));
  EXPECT_NEAR(now() - tapped, 0.5, 2 * kFrame);
  EXPECT_EQ(isSelectedLevel, 4);
}

TEST_F(HairLevelRouting, NextAfterLevelThreeLeadsThroughTheBetweenLevelScreenToTheHairWash) {
  // Starting from 3 makes the step visible: the between-level screen must already find 3 + 1 = 4
  // selected, before the wash opens.
  isSelectedLevel = 3;
  ASSERT_NE(openWash(), nullptr);
  HSV_Setting->Level_Complatestn();
  seconds(1.1);
  robot().tap(HSV_Setting->nextItem);
  ASSERT_TRUE(runner().advanceUntilScene("Loading_AD", 1));
  EXPECT_EQ(isSelectedLevel, 4);
  ASSERT_TRUE(runner().advanceUntilScene("Hair_Style_View", 9));
  EXPECT_NE(screen<Hair_Style_View>(), nullptr);
}

TEST_F(HairLevelRouting, ThePanelsReplayOpensAFreshHairWash) {
  // The old pointer is kept just for comparison. Once the replay has replaced the scene it must
  // not be dereferenced, which is why the wait below tests for a different address.
  Hair_Style_View* first = openWash();
  ASSERT_NE(first, nullptr);
  seconds(1.1);
  HSV_Setting->replace_PlayeAre();
  const double asked = now();
  // Through a half-second fade.
  const double opened = whenTrue([&] { return screen<Hair_Style_View>() && screen<Hair_Style_View>() != first; }, 2);
  ASSERT_GT(opened, 0);
  EXPECT_NEAR(opened - asked, 0.5, 2 * kFrame);
  EXPECT_EQ(screen<Hair_Style_View>()->step(), Hair_Style_View::kLeafStep);
}

class RobotPlaysLevelFour : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RobotPlaysLevelFour, FromAColdLaunchThroughTheWashAndTheStylingCard) {
  launch("interstitial=0", GetParam());
  std::ostringstream progress;
  // The list {4} limits the run to this level. If the robot gets stuck, the assertion below prints
  // its reason and ends the test before the progress text is examined.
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
                           // The seed becomes the suffix of the test name, as in seed2024.
                           // GoogleTest needs these suffixes to be unique and free of spaces and
                           // punctuation.
                           return "seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace stage
