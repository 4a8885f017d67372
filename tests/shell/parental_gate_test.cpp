// The parental gate in front of the more-apps page and the rating prompt: on
// every screen that asks, what opens, what calls the host, how it closes, and
// that the screen under it keeps its time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Exit_PopUp_Ad_View.h"
#include "Loading_AD.h"
#include "ParentalGate.h"
#include "lodingscreen.h"
#include "shell_fixture.h"

namespace stage {
namespace {

using testing::ShellTest;
using testing::TestLevel;
using testing::TestLevel_Setting;

class ParentalGateTest : public ShellTest {
 public:
  // The places below drive the test through these.
  using GameTest::frames;
  using GameTest::robot;
  using GameTest::runner;
  using GameTest::screen;
  using GameTest::seconds;
  using ShellTest::enterTestLevel;
  using ShellTest::launchWithTestLevels;
  using ShellTest::tapNode;

  long count(const std::string& line) {
    const auto calls = hostCalls();
    return std::count(calls.begin(), calls.end(), line);
  }
  ParentalGate* gate() { return ParentalGate::current(); }
  // Types the right answer, digit by digit.
  void solve() {
    ASSERT_NE(gate(), nullptr);
    const int answer = gate()->answer();
    tapNode(gate()->key(answer / 10));
    ASSERT_NE(gate(), nullptr) << "the right first digit keeps the gate open";
    tapNode(gate()->key(answer % 10));
  }
  // A tens digit that is wrong for the open gate.
  int wrongTens() { return gate()->answer() / 10 == 1 ? 2 : 1; }

  void toMainMenu(const std::string& host) {
    launchWithTestLevels(host + ",interstitial=0");
    ASSERT_TRUE(robot().waitUntil([&] { return screen<CG_Main_Screen>() != nullptr; }, 80, "the main menu"));
    seconds(1.1);
  }
  Exit_PopUp_Ad_View* openPopup() {
    enterTestLevel(3);
    tapNode(TestLevel_Setting->menuItem);
    for (Node* c : TestLevel_Setting->getChildren())
      if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(c)) return p;
    return nullptr;
  }
};

struct Place {
  const char* name;
  // Reaches the screen and asks, as a tap (or the bar) does there.
  std::function<void(ParentalGateTest&, const std::string& host)> ask;
  const char* hostCall;
  const char* sound;  // the screen's own sound at the tap, or null
};

// Each place a child can leave the game from, and the rating prompt.
const Place kPlaces[] = {
    {"loading screen",
     [](ParentalGateTest& t, const std::string& host) {
       t.launchWithTestLevels(host);
       t.seconds(0.5);
       ASSERT_NE(t.screen<lodingscreen>(), nullptr);
       t.tapNode(t.screen<lodingscreen>()->moreGamesButton());
     },
     "host moreApps", nullptr},
    {"main menu",
     [](ParentalGateTest& t, const std::string& host) {
       t.toMainMenu(host);
       t.tapNode(t.screen<CG_Main_Screen>()->moreGamesButton());
     },
     "host moreApps", "button_tap_new.mp3"},
    {"level grid",
     [](ParentalGateTest& t, const std::string& host) {
       t.toMainMenu(host);
       t.tapNode(t.screen<CG_Main_Screen>()->playBase());
       ASSERT_TRUE(t.robot().waitUntil([&] { return t.screen<LevelScreen>() != nullptr; }, 10, "the level grid"));
       t.tapNode(t.screen<LevelScreen>()->moreGamesButton());
     },
     "host moreApps", "button_press.mp3"},
    {"in-level panel",
     [](ParentalGateTest& t, const std::string& host) {
       t.launchWithTestLevels(host);
       t.enterTestLevel(3);
       // Its button is parked off the screen in every level; the action stays.
       TestLevel_Setting->MoreAction();
     },
     "host moreApps", "button_tap_new.mp3"},
    {"between-level screen",
     [](ParentalGateTest& t, const std::string& host) {
       t.launchWithTestLevels(host);
       Director::getInstance()->replaceScene(Loading_AD::createScene());
       t.frames(1);
       t.tapNode(t.screen<Loading_AD>()->moreGamesButton());
     },
     "host moreApps", "button_press.mp3"},
    {"quit popup",
     [](ParentalGateTest& t, const std::string& host) {
       t.launchWithTestLevels(host);
       Exit_PopUp_Ad_View* popup = t.openPopup();
       ASSERT_NE(popup, nullptr);
       t.tapNode(popup->moreButton);
     },
     "host moreApps", "button_tap_new.mp3"},
    {"rating prompt between levels",
     [](ParentalGateTest& t, const std::string& host) {
       t.launchWithTestLevels(host);
       RateUsManage = 1;
       Director::getInstance()->replaceScene(Loading_AD::createScene());
       t.frames(1);
       // Asked at the step after 52 %: 2 s + 26 steps of 0.1 s.
       t.seconds(4.75);
     },
     "host Review_Popup", nullptr},
};

TEST_F(ParentalGateTest, WithTheGateOffEveryPlaceCallsTheHostAtOnce) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    place.ask(*this, "gate=off");
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count(place.hostCall), 1);
    if (place.sound) {
      EXPECT_FALSE(audio().playedNamed(place.sound).empty());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ParentalGateTest, WithTheGateOnEveryPlaceCallsTheHostOnlyOnceTheGateIsSolved) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    place.ask(*this, "gate=on");
    Scene* asking = Director::getInstance()->getRunningScene();
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(gate()->getParent(), asking) << "drawn over the screen that asked";
    EXPECT_EQ(count(place.hostCall), 0);
    // The button still answers the tap with its sound.
    if (place.sound) {
      EXPECT_FALSE(audio().playedNamed(place.sound).empty());
    }
    solve();
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count(place.hostCall), 1);
    TearDown();
    SetUp();
  }
}

TEST_F(ParentalGateTest, TheQuestionIsASumInWordsWithATwoDigitAnswer) {
  toMainMenu("");
  for (int i = 0; i < 20; ++i) {
    tapNode(screen<CG_Main_Screen>()->moreGamesButton());
    ASSERT_NE(gate(), nullptr);
    const std::string q = gate()->question()->getString();
    EXPECT_EQ(q.rfind("What is ", 0), 0u) << q;
    EXPECT_NE(q.find(" plus "), std::string::npos) << q;
    EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << q;
    EXPECT_GE(gate()->answer(), 10);
    EXPECT_LE(gate()->answer(), 99);
    runner().back();
  }
}

// Every way out that is not the answer: the gate goes, nothing is called, and
// the screen under it neither hears the touch or key nor changes.
TEST_F(ParentalGateTest, AWrongDigitTheBackKeyATapOutsideAndTheCrossCloseItWithoutCallingTheHost) {
  struct Way {
    const char* name;
    std::function<void(ParentalGateTest&)> close;
  };
  const Way ways[] = {
      {"wrong first digit", [](ParentalGateTest& t) { t.tapNode(t.gate()->key(t.wrongTens())); }},
      {"wrong second digit",
       [](ParentalGateTest& t) {
         const int answer = t.gate()->answer();
         t.tapNode(t.gate()->key(answer / 10));
         t.tapNode(t.gate()->key((answer % 10 + 1) % 10));
       }},
      // The main menu's back key would end the game.
      {"back key", [](ParentalGateTest& t) { t.runner().back(); }},
      // Outside the card, on the menu's more-games button: no second gate.
      {"tap outside", [](ParentalGateTest& t) { t.tapNode(t.screen<CG_Main_Screen>()->moreGamesButton()); }},
      {"the cross", [](ParentalGateTest& t) { t.tapNode(t.gate()->closeCross()); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    toMainMenu("");
    tapNode(screen<CG_Main_Screen>()->moreGamesButton());
    ASSERT_NE(gate(), nullptr);
    way.close(*this);
    frames(2);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count("host moreApps"), 0);
    EXPECT_FALSE(Director::getInstance()->isEnded());
    EXPECT_NE(screen<CG_Main_Screen>(), nullptr);
    TearDown();
    SetUp();
  }
}

TEST_F(ParentalGateTest, ATapOnTheCardOffTheKeysKeepsItOpenAndReachesNothingUnder) {
  toMainMenu("");
  tapNode(screen<CG_Main_Screen>()->moreGamesButton());
  // Under the card, left of the keys, lies the menu's play button.
  tap(235, 290);
  EXPECT_NE(gate(), nullptr);
  seconds(2.5);
  EXPECT_EQ(runner().runningSceneName(), "CG_Main_Screen");
  EXPECT_TRUE(audio().playedNamed("tap_item.mp3").empty());
}

TEST_F(ParentalGateTest, ItClosesByItselfTenSecondsAfterItOpened) {
  toMainMenu("");
  tapNode(screen<CG_Main_Screen>()->moreGamesButton());
  const double opened = now();
  ASSERT_NE(gate(), nullptr);
  const double closed = whenTrue([&] { return gate() == nullptr; }, 12);
  EXPECT_NEAR(closed - opened, ParentalGate::kTimeoutSeconds, 1.0 / 60 + 1e-6);
  EXPECT_EQ(count("host moreApps"), 0);
}

TEST_F(ParentalGateTest, OverThePausedQuitPopupItKeepsItsOwnTimeAndSwallowsTheTapOnNo) {
  launchWithTestLevels();
  Exit_PopUp_Ad_View* popup = openPopup();
  ASSERT_NE(popup, nullptr);
  tapNode(popup->moreButton);
  const double opened = now();
  ASSERT_NE(gate(), nullptr);
  // The host's rectangle banner makes way for the card and comes back after.
  EXPECT_EQ(hostCalls().back(), "host rectangleBannerHide");
  const double closed = whenTrue([&] { return gate() == nullptr; }, 12);
  EXPECT_NEAR(closed - opened, ParentalGate::kTimeoutSeconds, 1.0 / 60 + 1e-6);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  EXPECT_EQ(open_check, 1);
  EXPECT_EQ(hostCalls().back(), "host showRectangleBanner 4");

  // A tap on the popup's no button under the gate is the gate's: the popup
  // stays open over the paused level.
  tapNode(popup->moreButton);
  ASSERT_NE(gate(), nullptr);
  tapNode(popup->noButton);
  EXPECT_TRUE(Director::getInstance()->isPaused());
  EXPECT_EQ(open_check, 1);
  if (gate()) runner().back();
  // The back key closes the gate, not the popup or the level.
  tapNode(popup->moreButton);
  runner().back();
  EXPECT_EQ(gate(), nullptr);
  EXPECT_EQ(open_check, 1);
  EXPECT_NE(screen<TestLevel>(), nullptr);
}

// Between levels the bar runs on under a gate, the level opens on time and
// the gate goes with the screen, its action never called.
TEST_F(ParentalGateTest, TheBetweenLevelScreenKeepsItsTimingAndTakesAnOpenGateWithIt) {
  for (const bool rating : {false, true}) {
    SCOPED_TRACE(rating ? "rating gate" : "more-games gate");
    launchWithTestLevels();
    isSelectedLevel = 4;
    RateUsManage = rating ? 1 : 0;
    Director::getInstance()->replaceScene(Loading_AD::createScene());
    frames(1);
    const double opened = now();
    if (!rating) tapNode(screen<Loading_AD>()->moreGamesButton());
    seconds(5);
    ASSERT_NE(gate(), nullptr);
    // The level itself, or the stand-in while it is not built.
    const double levelAt = whenTrue([&] { return screen<LevelScene>() != nullptr; }, 5);
    // 2 s, then 50 steps of 0.1 s to 100 % and the step that opens the level.
    EXPECT_NEAR(levelAt - opened, 7.1, 1.0 / 60 + 1e-6);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(count("host moreApps") + count("host Review_Popup"), 0);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace stage
