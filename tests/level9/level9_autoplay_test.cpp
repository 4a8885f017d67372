// How the level is reached, and the robot playing it from a cold launch.
#include <gtest/gtest.h>

#include <sstream>

#include "CG_Setting_Panal.h"
#include "cleaning_fixture.h"

namespace stage {
namespace {

using testing::CleaningTest;

using LevelNineEntry = CleaningTest;

// The room is opened first because its panel must exist before the button can be pressed. With 8
// selected, NextAction counts on to 9 and the loading screen leads to the level's first scene.
TEST_F(LevelNineEntry, TheNextButtonAfterLevelEightLeadsThroughTheLoadingScreenToTheRoom) {
  ASSERT_NE(openRoom(false), nullptr);
  isSelectedLevel = 8;
  ICR_Setting->NextAction();
  EXPECT_EQ(isSelectedLevel, 9);
  EXPECT_TRUE(runner().advanceUntilScene("Inner_Cleaning_Room", 10));
}

// Replay is pressed in the van, the level's second scene, yet it leads back to the room. The
// transition is looked for after one frame has run, then again when its half second is over.
TEST_F(LevelNineEntry, ThePanelsReplayOpensTheRoomAgainThroughAHalfSecondFade) {
  ASSERT_NE(openVan(), nullptr);
  OCR_Setting->replace_PlayeAre();
  frames(1);
  EXPECT_TRUE(runner().inTransition());
  seconds(0.5);
  EXPECT_FALSE(runner().inTransition());
  EXPECT_NE(screen<Inner_Cleaning_Room>(), nullptr);
}

// The parameter is the seed handed to launch, so each seed plays the whole level from its own cold
// start.
class RobotPlaysLevelNine : public testing::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RobotPlaysLevelNine, FromAColdLaunchThroughTheGridToTheNextButton) {
  launch("interstitial=0", GetParam());
  std::ostringstream progress;
  const AutoplayResult result = runAutoplay(runner(), {9}, "", progress);
  ASSERT_TRUE(result.ok) << result.stuck;
  EXPECT_NE(progress.str().find("level 9 complete at "), std::string::npos) << progress.str();
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
  EXPECT_TRUE(trace().linesOfKind("missing").empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RobotPlaysLevelNine, ::testing::Values(3u, 2024u));

}  // namespace
}  // namespace stage
