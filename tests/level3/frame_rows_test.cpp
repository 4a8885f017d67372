/*
 * Builds the two tent scenes from a table and checks that their hint layers and settings panel are
 * children of the scene at one depth, with the hint layers added before the panel. It then
 * measures that input opens one second after the scene was built.
 */
#include <gtest/gtest.h>

#include "tent_fixture.h"

namespace stage {
namespace {

using testing::TentLevelTest;

struct FrameRow {
  const char* scene;
  SceneFactory create;
  // Also tells the rows apart in the test: 1 reads TM_Hand and TM_Setting, while 5 reads
  // TI_Setting and the TI_Hand array.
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
    Hand_Indication* hints = row.hintLayers == 1 ? TM_Hand : TI_Hand[k];
    ASSERT_NE(hints, nullptr) << "hint layer " << k;
    EXPECT_EQ(hints->getParent(), layer);
    EXPECT_EQ(hints->getLocalZOrder(), 5);
    EXPECT_LT(hints->getOrderOfArrival(), panel->getOrderOfArrival());
  }
  if (row.hintLayers == 5) {
    // Hint layers are numbered from 1, so slot 0 of the array stays null and must not be used.
    EXPECT_EQ(TI_Hand[0], nullptr);
  }
  EXPECT_EQ(panel->getLocalZOrder(), 5);
  EXPECT_EQ(panel->moreGamesButton->getPosition(), Vec2(2000, 2000));
  if (row.hintLayers == 1) {
    EXPECT_EQ(panel->nextButton->getPosition(), Vec2(300, 702 - 40));
  }
  EXPECT_FALSE(Robot::isShown(layer->adFrame()));

  // One frame has already run since the scene was made, so it is taken off to get the starting
  // time.
  const double built = now() - kFrame;
  const double opened = whenTrue([&] { return inputOpen(); }, 2);
  EXPECT_NEAR(opened - built, 1.0, kFrame);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

INSTANTIATE_TEST_SUITE_P(TentLevel, TentLevelFrame, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace stage
