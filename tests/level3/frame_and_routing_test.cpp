/*
 * Checks how the two tent scenes are set up on the frame they share, then the ways the game leads
 * into the level. The first part is one test run over a table, with a row for each scene; the
 * second goes through the level grid, the Next action and replay, and waits for the camp site to
 * be the running scene. The setup checks read the hint layers and the panel through the scenes'
 * globals, so these must belong to the scene just opened.
 */
#include <gtest/gtest.h>

#include "Loading_AD.h"
#include "tent_fixture.h"

namespace stage {
namespace {

using testing::TentLevelTest;

struct FrameRow {
  // Serves both as the expected name of the running scene and as the name of the test case.
  const char* scene;
  SceneFactory create;
  // Also decides which globals the test reads: 1 means TM_Hand and TM_Setting, anything else
  // TI_Hand and TI_Setting.
  int hintLayers;
  int tag;
};

const FrameRow kRows[] = {
    {"Tent_Making_View", &Tent_Making_View::createScene, 1, 1900},
    {"Tent_Inner_View", &Tent_Inner_View::createScene, 5, 1800},
};

class TentLevelFrame : public TentLevelTest, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(TentLevelFrame, EachSceneIsBuiltOnItsRowOfTheFrame) {
  const FrameRow& row = GetParam();
  Director::getInstance()->replaceScene(row.create());
  frames(1);
  ASSERT_EQ(runner().runningSceneName(), row.scene);
  auto* layer = screen<LevelScene>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTag(), row.tag);

  // The hint layers first, then the panel, all at z 5 and kept in the scene's globals.
  CG_Setting_Panal* panel = row.hintLayers == 1 ? TM_Setting : TI_Setting;
  ASSERT_EQ(panel, layer->framePanel());
  for (int k = 1; k <= row.hintLayers; ++k) {
    // TI_Hand is counted from 1: slots 1 to 5 hold layers and slot 0 stays null.
    Hand_Indication* hints = row.hintLayers == 1 ? TM_Hand : TI_Hand[k];
    ASSERT_NE(hints, nullptr) << "hint layer " << k;
    EXPECT_EQ(hints->getParent(), layer);
    EXPECT_EQ(hints->getLocalZOrder(), 5);
    // With the same z order, the order of arrival settles which node is drawn later, so the panel
    // must be added after the hints.
    EXPECT_LT(hints->getOrderOfArrival(), panel->getOrderOfArrival());
  }
  if (row.hintLayers == 5) {
    EXPECT_EQ(TI_Hand[0], nullptr);
  }
  EXPECT_EQ(panel->getLocalZOrder(), 5);
  EXPECT_EQ(panel->moreGamesButton->getPosition(), Vec2(2000, 2000));
  if (row.hintLayers == 1) {
    EXPECT_EQ(panel->nextButton->getPosition(), Vec2(300, 702 - 40));
  }
  EXPECT_FALSE(Robot::isShown(layer->adFrame()));

  // One frame has already run since the scene was replaced, so the moment of building lies one
  // frame back.
  const double built = now() - kFrame;
  const double opened = whenTrue([&] { return inputOpen(); }, 2);
  EXPECT_NEAR(opened - built, 1.0, kFrame);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

INSTANTIATE_TEST_SUITE_P(TentLevel, TentLevelFrame, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.scene); });

// Level 3 opens wherever the game leads to it.
class TentLevelRouting : public TentLevelTest {};

TEST_F(TentLevelRouting, TheLevelGridsThirdFrameOpensTheCampSite) {
  launchToLevelGrid();
  Robot robot = this->robot();
  robot.wait(0.2);
  robot.tap(robot.screen<LevelScreen>()->frame(3));
  EXPECT_EQ(isSelectedLevel, 3);
  EXPECT_TRUE(runner().advanceUntilScene("Tent_Making_View", 1));
}

TEST_F(TentLevelRouting, NextAfterTheSecondLevelLeadsThroughTheLoadingScreenToTheCampSite) {
  // NextAction goes on from the selected level, so the 2 set here is what turns into 3 below.
  isSelectedLevel = 2;
  openSite();
  // Input opens 1.0 s after the scene is built; 1.1 s is just past that.
  seconds(1.1);
  TM_Setting->NextAction();
  EXPECT_EQ(isSelectedLevel, 3);
  ASSERT_TRUE(runner().advanceUntilScene("Loading_AD", 1));
  EXPECT_TRUE(runner().advanceUntilScene("Tent_Making_View", 9));
}

TEST_F(TentLevelRouting, ReplayOpensAFreshCampSite) {
  Tent_Making_View* first = siteWithTent(2);
  TM_Setting->replace_PlayeAre();
  Tent_Making_View* again = nullptr;
  // Both scenes have the same type, so only a different pointer shows that a new one was opened.
  // The old pointer is compared but not followed, and a negative result means that the wait ran
  // out.
  ASSERT_GE(whenTrue([&] { return (again = screen<Tent_Making_View>()) != nullptr && again != first; }, 2), 0);
  EXPECT_EQ(again->step(), Tent_Making_View::kNoTent);
}

}  // namespace
}  // namespace stage
