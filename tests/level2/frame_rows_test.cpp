/*
 * Builds each shopping scene from a table row and checks that its settings panel, and its hint
 * layer if it has one, are the objects in the scene's global pointers, with the depth and order
 * the row gives. The same test then presses the back key twice, once before input opens and once
 * after. The first press must do nothing, and the second must put the quit popup on the panel and
 * pause the director.
 */
#include <gtest/gtest.h>

#include "Exit_PopUp_Ad_View.h"
#include "shopping_fixture.h"

namespace stage {
namespace {

using testing::ShoppingLevelTest;

struct FrameRow {
  const char* scene;
  SceneFactory create;
  Hand_Indication** hand;  // null: the scene has no hint layer
  // The table holds addresses of the globals, since it is filled before a scene exists; the test
  // follows them once the scene is built.
  CG_Setting_Panal** panel;
  int z;
  bool panelFirst;
  int tag;
};

const FrameRow kRows[] = {
    {"Shopping_Home_View", &Shopping_Home_View::createScene, &hnd_SHV, &SHV_stn, 100, true, 1300},
    {"Shopping_Home_View2", &Shopping_Home_View2::createScene, nullptr, &SHV2_stn, 100, true, 1400},
    {"Shopping_Home_View3", &Shopping_Home_View3::createScene, &hnd_SHV3, &SHV3_stn, 100, true, 1500},
    {"Shopping_View", &Shopping_View::createScene, &SHopView_Hand, &SHopView_stn, 10, false, 1600},
};

class ShoppingLevelFrame : public ShoppingLevelTest, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(ShoppingLevelFrame, EachSceneIsBuiltOnItsRowOfTheFrame) {
  const FrameRow& row = GetParam();
  // Set to a nonzero value first, so the 0 expected below shows that building the scene cleared
  // it.
  StoreiconadX = 920;
  const double built = now();
  Director::getInstance()->replaceScene(row.create());
  frames(1);
  ASSERT_EQ(runner().runningSceneName(), row.scene);
  auto* layer = screen<LevelScene>();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getTag(), row.tag);
  EXPECT_EQ(StoreiconadX, 0);
  EXPECT_EQ(layer->adFrame(), nullptr);

  CG_Setting_Panal* panel = *row.panel;
  ASSERT_EQ(panel, layer->framePanel());
  EXPECT_EQ(panel->getParent(), layer);
  EXPECT_EQ(panel->getLocalZOrder(), row.z);
  if (row.hand) {
    Hand_Indication* hand = *row.hand;
    ASSERT_EQ(hand, layer->frameHand());
    EXPECT_EQ(hand->getParent(), layer);
    EXPECT_EQ(hand->getLocalZOrder(), row.z);
    // Panel and hand share one z, so the order of arrival is what tells which was added first.
    EXPECT_EQ(panel->getOrderOfArrival() < hand->getOrderOfArrival(), row.panelFirst);
  } else {
    EXPECT_EQ(layer->frameHand(), nullptr);
  }

  // Input opens one second after the scene was built, and then the back key
  // reaches only the panel: its quit popup, over a paused director.
  runner().back();
  EXPECT_EQ(open_check, 0);
  const double opened = whenTrue([&] { return inputOpen(); }, 2);
  EXPECT_NEAR(opened - built, 1.0, kFrame + 1e-9);
  runner().back();
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  bool popupOnPanel = false;
  for (Node* child : panel->getChildren()) popupOnPanel |= dynamic_cast<Exit_PopUp_Ad_View*>(child) != nullptr;
  EXPECT_TRUE(popupOnPanel);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

INSTANTIATE_TEST_SUITE_P(ShoppingLevel, ShoppingLevelFrame, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace stage
