#include <gtest/gtest.h>

#include "Exit_PopUp_Ad_View.h"
#include "Loading_AD.h"
#include "shell_fixture.h"

namespace stage {
namespace {

using testing::ShellTest;
using testing::TestLevel;
using testing::TestLevel_Hand;
using testing::TestLevel_Setting;

// Empty on purpose: runningSceneName() reports this layer's class name, which is how a test
// recognises the scene built around it.
class PictureChoiceStandIn : public Layer {};
RefPtr<Scene> LevelScreenForPictureChoice() {
  auto scene = Scene::create();
  scene->addChild(Layer::createAndInit<PictureChoiceStandIn>());
  return scene;
}

class PanelTest : public ShellTest {
 protected:
  // A closed popup stays a child of the panel with its buttons parked at (10000, 10000), so the x
  // < 2000 check passes over it. Returns null when no popup is on screen.
  Exit_PopUp_Ad_View* popup() {
    Exit_PopUp_Ad_View* found = nullptr;
    for (Node* c : TestLevel_Setting->getChildren())
      if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(c); p && p->yesButton->getPosition().x < 2000) found = p;
    return found;
  }
};

TEST_F(PanelTest, ATouchInTheFirstSecondIsIgnoredEvenByTheMenuButton) {
  launchWithTestLevels();
  isSelectedLevel = 3;
  // Opens the level by hand because enterTestLevel waits 1.1 s, past the one-second input lock
  // tested here.
  Director::getInstance()->replaceScene(TestLevel::createScene());
  frames(1);
  seconds(0.9);
  tapNode(TestLevel_Setting->menuItem);
  runner().back();
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(screen<TestLevel>()->touches, 0);
  // One frame plus 0.9 s is about 0.92 s, still locked; 0.2 s more passes the 1.0 s set in
  // touchEnableAfter.
  seconds(0.2);
  runner().back();
  EXPECT_NE(popup(), nullptr);
}

TEST_F(PanelTest, TheMenuButtonOpensThePopupOverAPausedDirectorAndASecondBackDoesNothing) {
  launchWithTestLevels();
  enterTestLevel(3);
  tapNode(TestLevel_Setting->menuItem);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  EXPECT_TRUE(audio().isMusicPaused());
  runner().back();
  int popups = 0;
  // Counts parked popups too, unlike popup(), so a second one could not hide from the check.
  for (Node* c : TestLevel_Setting->getChildren()) popups += dynamic_cast<Exit_PopUp_Ad_View*>(c) != nullptr;
  EXPECT_EQ(popups, 1);
}

TEST_F(PanelTest, WhileThePopupIsOpenTapsOutsideItsButtonsReachNothingBehind) {
  launchWithTestLevels();
  TestLevel* level = enterTestLevel(3);
  tapNode(TestLevel_Setting->menuItem);
  // Read after the menu tap, so only the two taps below can change the count.
  const int before = level->touches;
  tap(300, 500);
  tap(20, 20);
  EXPECT_EQ(level->touches, before);
}

TEST_F(PanelTest, NoResumesTheLevelAndParksThePopupAndTheNextMenuPressOpensAFreshOne) {
  launchWithTestLevels();
  TestLevel* level = enterTestLevel(3);
  int ticks = 0;
  level->schedule([&](float) { ++ticks; }, "tick", 0);
  tapNode(TestLevel_Setting->menuItem);
  const int ticksAtPause = ticks;
  seconds(1);
  EXPECT_EQ(ticks, ticksAtPause);  // the scene stands still behind the popup
  Exit_PopUp_Ad_View* first = popup();
  tapNode(first->noButton);
  EXPECT_EQ(open_check, 0);
  EXPECT_FALSE(Director::getInstance()->isPaused());
  EXPECT_EQ(first->yesButton->getPosition(), Vec2(10000, 10000));
  seconds(0.5);
  EXPECT_GT(ticks, 0);
  tapNode(TestLevel_Setting->menuItem);
  ASSERT_NE(popup(), nullptr);
  // The first popup is parked but not yet removed, so a different pointer shows that a new object
  // was made.
  EXPECT_NE(popup(), first);
}

TEST_F(PanelTest, YesLeavesToTheLevelGrid) {
  launchWithTestLevels();
  enterTestLevel(3);
  tapNode(TestLevel_Setting->menuItem);
  tapNode(popup()->yesButton);
  frames(1);
  EXPECT_EQ(runner().runningSceneName(), "LevelScreen");
  EXPECT_EQ(open_check, 0);
  EXPECT_FALSE(Director::getInstance()->isPaused());
}

TEST_F(PanelTest, YesOnTheColouringCanvasReturnsToThePictureChoice) {
  launchWithTestLevels();
  registerPictureChoiceScene(&LevelScreenForPictureChoice);
  enterTestLevel(10);
  // With level 10 and this flag at 1, yes leads to the registered picture choice, not to the level
  // grid as from level 3.
  ColorLevelSelection = 1;
  runner().back();  // the back key opens the popup even on the canvas
  ASSERT_NE(popup(), nullptr);
  tapNode(popup()->yesButton);
  frames(1);
  EXPECT_EQ(runner().runningSceneName(), "PictureChoiceStandIn");
}

TEST_F(PanelTest, NextIsShownForLevelsOneToNineAndRaisesTheLevelToAtMostTen) {
  launchWithTestLevels();
  enterTestLevel(10);
  TestLevel_Setting->Level_Complatestn();
  EXPECT_FALSE(TestLevel_Setting->nextButton->isVisible());

  // TestLevel_Setting now points to the new level's panel, so a panel pointer kept from level 10
  // must not be used here.
  enterTestLevel(9);
  EXPECT_GT(TestLevel_Setting->nextItem->getNumberOfRunningActions(), 0u);  // pulsing while hidden
  TestLevel_Setting->Level_Complatestn();
  EXPECT_TRUE(TestLevel_Setting->nextButton->isVisible());
  tapNode(TestLevel_Setting->nextItem);
  frames(1);
  EXPECT_EQ(isSelectedLevel, 10);
  EXPECT_EQ(runner().runningSceneName(), "Loading_AD");
}

TEST_F(PanelTest, ViewDoneFiresTheBigBurstAndShowsNext) {
  launchWithTestLevels();
  TestLevel* level = enterTestLevel(2);
  // Drops earlier plays so that the count of one below belongs to View_Done alone.
  audio().clearPlayed();
  level->View_Done();
  frames(1);
  EXPECT_EQ(audio().playedNamed("View_Complete_Sfx.mp3").size(), 1u);
  EXPECT_TRUE(TestLevel_Setting->nextButton->isVisible());
}

class BetweenLevelTest : public ShellTest {};

TEST_F(BetweenLevelTest, TheLabelCountsInEvenStepsAndTheLevelOpensAfterAboutSevenSeconds) {
  launchWithTestLevels();
  isSelectedLevel = 5;
  // Starts at 1 so that the 0 expected after one frame proves the screen resets it.
  ColorLevelSelection = 1;
  Director::getInstance()->replaceScene(Loading_AD::createScene());
  frames(1);
  auto* screen = this->screen<Loading_AD>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(ColorLevelSelection, 0);
  std::vector<std::string> labels;
  // The screen is looked up again around each frame, since that frame may replace it and leave an
  // old pointer dangling. The limit of 20 is runner time, not time since the screen opened.
  while (this->screen<Loading_AD>() && runner().now() < 20) {
    frames(1);
    if (auto* s = this->screen<Loading_AD>(); s && s->percentageLabel()->isVisible()) {
      const std::string text = s->percentageLabel()->getString();
      // A label stays up for several frames, so only changes are stored: 2 to 100 in steps of 2
      // gives 50 entries, with 10 % at index 4.
      if (labels.empty() || labels.back() != text) labels.push_back(text);
    }
  }
  ASSERT_EQ(labels.size(), 50u);
  EXPECT_EQ(labels.front(), "  2%");
  EXPECT_EQ(labels[4], " 10%");
  EXPECT_EQ(labels.back(), "100%");
  // Level 5's first scene: the stand-in, or the level itself once it is built.
  EXPECT_NE(this->screen<LevelScene>(), nullptr);
}

TEST_F(BetweenLevelTest, TheRatingPromptIsAskedOncePerScreenFromTheSecondLaunchOn) {
  auto countRatings = [this] {
    const auto calls = hostCalls();
    return std::count(calls.begin(), calls.end(), "host Review_Popup");
  };
  // The direct call, without the parental gate in front of it.
  launchWithTestLevels("gate=off");
  Director::getInstance()->replaceScene(Loading_AD::createScene());
  seconds(9);
  EXPECT_EQ(countRatings(), 0);

  RateUsManage = 1;
  Director::getInstance()->replaceScene(Loading_AD::createScene());
  // Nine seconds outlasts the screen's run of about seven, so each screen finishes before the next
  // opens. The trace keeps earlier calls, so the expected count grows from 1 to 2.
  seconds(9);
  EXPECT_EQ(countRatings(), 1);
  Director::getInstance()->replaceScene(Loading_AD::createScene());
  seconds(9);
  EXPECT_EQ(countRatings(), 2);
}

// Has its own suite name because GoogleTest does not allow TEST and TEST_F in one suite; the
// static formatter needs no launched game.
TEST(BetweenLevelLabel, FormatsTheWholeNumberRightAlignedInThreeCharacters) {
  EXPECT_EQ(Loading_AD::formatPercentage(2), "  2%");
  EXPECT_EQ(Loading_AD::formatPercentage(52), " 52%");
  EXPECT_EQ(Loading_AD::formatPercentage(100), "100%");
}

}  // namespace
}  // namespace stage
