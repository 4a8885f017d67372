/*
 * Checks what the level's scenes have in common and how the level is entered. A table gives each
 * scene's factory, its global hand and panel, their draw order and its tag; one test body builds
 * the scene from its row and then follows the input lock and the back key. A second group reaches
 * the home scene from the level grid, from level 1's next button and from the panel's replay. The
 * globals are shared between scenes, so they are read after the scene has been built.
 */
#include <gtest/gtest.h>

#include "Exit_PopUp_Ad_View.h"
#include "shopping_fixture.h"

namespace stage {
namespace {

using testing::ShoppingLevelTest;

struct FrameRow {
  const char* scene;
  // The factory is stored, not a scene, so that each scene is built inside its own test, after the
  // fixture is set up.
  SceneFactory create;
  Hand_Indication** hand;  // null: the scene has no hint layer
  // Like the hand, this is the address of a global pointer. The table is filled before any scene
  // exists, so a copy of the pointer's value would be out of date by the time the test reads it.
  CG_Setting_Panal** panel;
  int z;
  // True when the panel was added to the layer before the hand. It has no effect on a row without
  // a hand.
  bool panelFirst;
  int tag;
};

// Shopping_View differs from the others in two ways: its order is 10 instead of 100, and its hand
// is added before the panel.
const FrameRow kRows[] = {
    {"Shopping_Home_View", &Shopping_Home_View::createScene, &hnd_SHV, &SHV_stn, 100, true, 1300},
    {"Shopping_Home_View2", &Shopping_Home_View2::createScene, nullptr, &SHV2_stn, 100, true, 1400},
    {"Shopping_Home_View3", &Shopping_Home_View3::createScene, &hnd_SHV3, &SHV3_stn, 100, true, 1500},
    {"Shopping_View", &Shopping_View::createScene, &SHopView_Hand, &SHopView_stn, 10, false, 1600},
};

class ShoppingLevelFrame : public ShoppingLevelTest, public ::testing::WithParamInterface<FrameRow> {};

TEST_P(ShoppingLevelFrame, EachSceneIsBuiltOnItsRowOfTheFrame) {
  const FrameRow& row = GetParam();
  // Starts from a value other than 0, so that the 0 expected below proves that building the scene
  // resets it.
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
    // Both have the same z, so the order of arrival decides which is drawn on top: the later one.
    EXPECT_EQ(panel->getOrderOfArrival() < hand->getOrderOfArrival(), row.panelFirst);
  } else {
    EXPECT_EQ(layer->frameHand(), nullptr);
  }

  // Input opens one second after the scene was built, and then the back key
  // reaches only the panel: its quit popup, over a paused director.
  runner().back();
  // Still 0, because the back key was pressed while input was closed.
  EXPECT_EQ(open_check, 0);
  const double opened = whenTrue([&] { return inputOpen(); }, 2);
  EXPECT_NEAR(opened - built, 1.0, kFrame + 1e-9);
  runner().back();
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  bool popupOnPanel = false;
  // The popup has to be a child of the panel. The loop collects with |=, so a later child of
  // another type does not undo a match.
  for (Node* child : panel->getChildren()) popupOnPanel |= dynamic_cast<Exit_PopUp_Ad_View*>(child) != nullptr;
  EXPECT_TRUE(popupOnPanel);
  EXPECT_TRUE(missingAssets().empty()) << missingAssets().front();
}

INSTANTIATE_TEST_SUITE_P(ShoppingLevel, ShoppingLevelFrame, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FrameRow>& info) { return std::string(info.param.scene); });

// The three ways into the level all open the home scene.
enum class Way { LevelGrid, NextAfterLevelOne, Replay };

class ShoppingLevelOpens : public testing::GameTest, public ::testing::WithParamInterface<Way> {};

TEST_P(ShoppingLevelOpens, OnTheHomeScene) {
  switch (GetParam()) {
    case Way::LevelGrid: {
      launchToLevelGrid();
      Robot robot = this->robot();
      robot.wait(0.2);
      robot.tap(robot.screen<LevelScreen>()->frame(2));
      break;
    }
    case Way::NextAfterLevelOne: {
      launch();
      // The launch does not pass through the grid here, so the selected level is set by hand. The
      // next button then has to raise it to 2.
      isSelectedLevel = 1;
      openLevel(1);
      ASSERT_EQ(runner().runningSceneName(), "Guitar_View");
      screen<LevelScene>()->View_Done();
      seconds(1.1);
      robot().tap(screen<LevelScene>()->framePanel()->nextItem);
      ASSERT_TRUE(runner().advanceUntilScene("Loading_AD", 1));
      EXPECT_EQ(isSelectedLevel, 2);
      break;
    }
    case Way::Replay: {
      launch();
      isSelectedLevel = 2;
      // Replay is started from the shop, the level's last scene, so that reaching the home scene
      // shows a return to the beginning and not a reload of the current scene.
      Director::getInstance()->replaceScene(Shopping_View::createScene());
      seconds(2);
      SHopView_stn->replace_PlayeAre();
      break;
    }
  }
  // The limit of 10 s has to cover the between-level screen that the next button leads through;
  // the other two ways need less.
  EXPECT_TRUE(runner().advanceUntilScene("Shopping_Home_View", 10)) << runner().runningSceneName();
  auto* home = screen<Shopping_Home_View>();
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(home->doorSpot->isVisible());
}

INSTANTIATE_TEST_SUITE_P(ShoppingLevel, ShoppingLevelOpens,
                         ::testing::Values(Way::LevelGrid, Way::NextAfterLevelOne, Way::Replay),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           switch (info.param) {
                             case Way::LevelGrid: return std::string("FromItsFrameOnTheLevelGrid");
                             case Way::NextAfterLevelOne: return std::string("FromNextAfterLevelOne");
                             case Way::Replay: return std::string("FromThePanelsReplay");
                           }
                           // Reached only by a value outside the three cases; the function needs a
                           // return on that path too.
                           return std::string("Unknown");
                         });

}  // namespace
}  // namespace stage
