/*
 * Runs one test over a table of music scenes, checking the tag, hint layer, panel, ad frame and
 * input delay that each gets when it is built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "music_fixture.h"

namespace stage {
namespace {

using testing::MusicLevelTest;

struct FrameRow {
  const char* scene;
  SceneFactory create;
  // Addresses of the globals, not their values: the table exists before the scenes do, and the
  // test reads through these pointers only after a scene has been created.
  Hand_Indication** hand;
  CG_Setting_Panal** panel;
  int tag;
};

const FrameRow kRows[] = {
    {"Guitar_View", &Guitar_View::createScene, &GV_Hand, &GV_Setting, 700},
    {"Sleep_View", &Sleep_View::createScene, &SV_Hand, &SV_Setting, 1700},
    {"Brush_View", &Brush_View::createScene, &BV_Hand, &BV_Setting, 100},
};

class MusicLevelFrame : public MusicLevelTest, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(MusicLevelFrame, EachSceneIsBuiltOnItsRowOfTheFrame) {
  const FrameRow& row = GetParam();
  Director::getInstance()->replaceScene(row.create());
  frames(1);
  ASSERT_EQ(runner().runningSceneName(), row.scene);
  auto* layer = screen<LevelScene>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTag(), row.tag);

  // Hint layer first, then the panel, both at z 5 and kept in the scene's globals.
  ASSERT_EQ(*row.hand, layer->frameHand());
  ASSERT_EQ(*row.panel, layer->framePanel());
  EXPECT_EQ((*row.hand)->getParent(), layer);
  EXPECT_EQ((*row.panel)->getParent(), layer);
  EXPECT_EQ((*row.hand)->getLocalZOrder(), 5);
  EXPECT_EQ((*row.panel)->getLocalZOrder(), 5);
  // With equal z, the order of arrival decides the drawing order, so the panel covers the hint
  // layer.
  EXPECT_LT((*row.hand)->getOrderOfArrival(), (*row.panel)->getOrderOfArrival());
  EXPECT_NE(layer->adFrame(), nullptr);
  EXPECT_FALSE(Robot::isShown(layer->adFrame()));

  // Input opens one second after the scene was built.
  const double built = now() - kFrame;
  const double opened = whenTrue([&] { return inputOpen(); }, 2);
  EXPECT_NEAR(opened - built, 1.0, kFrame);
  EXPECT_TRUE(FileUtils::getInstance().missingNames().empty()) << FileUtils::getInstance().missingNames().front();
}

// The scene name becomes the test's suffix, so each new row needs a different one.
INSTANTIATE_TEST_SUITE_P(MusicLevel, MusicLevelFrame, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace stage
