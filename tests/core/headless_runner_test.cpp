/*
 * Runs a tiny game under the headless runner and checks what the runner feeds in and what it
 * reports. The app opens a menu that records its touches and hands over to a second screen at 2 s,
 * so the tests can compare touch lists, trace lines and frame counts with exact values. A runner
 * has to be launched before it is advanced or given input, and its time moves in frames of 1/60 s.
 * The script parser is tested without an engine, then its scripts are run against the same app.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "engine_fixture.h"
#include "stage/frame_stats.h"
#include "stage/headless_runner.h"
#include "stage/log.h"
#include "stage/script.h"

namespace stage {
namespace {

using testing::EngineTest;

// A screen that counts its touches and changes scene at 2 s.
class Menu : public Layer {
 public:
  // Borrowed from the app. It must be set before the first touch arrives, since the handlers use
  // it without a check.
  std::vector<std::pair<std::string, Vec2>>* touches = nullptr;
  bool init() override {
    auto l = EventListenerTouchOneByOne::create();
    // Returning true claims the touch; without that the moved and ended calls would not follow.
    l->onTouchBegan = [this](Touch* t, Event*) { touches->push_back({"began", t->getLocation()}); return true; };
    l->onTouchMoved = [this](Touch* t, Event*) { touches->push_back({"moved", t->getLocation()}); };
    l->onTouchEnded = [this](Touch* t, Event*) { touches->push_back({"ended", t->getLocation()}); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    return true;
  }
};
// Empty on purpose of its name alone: the trace and the scripts recognise the second scene by this
// class.
class Grid : public Layer {};

class App : public ApplicationDelegate {
 public:
  std::vector<std::pair<std::string, Vec2>> touches;
  int background = 0, foreground = 0;
  bool applicationDidFinishLaunching() override {
    auto scene = Scene::create();
    auto menu = makeRef<Menu>();
    // The layer is built and initialised in two steps so that the list can be handed over in
    // between.
    menu->touches = &touches;
    menu->init();
    scene->addChild(menu);
    Director::getInstance()->runWithScene(scene);
    // The timer belongs to the menu and runs only while the menu does. At 2 s, frame 120, it logs
    // a line and asks for the next scene, which takes over at the end of that same frame.
    menu->scheduleOnce(
        [](float) {
          log("going to the grid");
          auto next = Scene::create();
          next->addChild(Layer::createAndInit<Grid>());
          Director::getInstance()->replaceScene(next);
        },
        "go", 2.0f);
    return true;
  }
  void applicationDidEnterBackground() override { ++background; }
  void applicationWillEnterForeground() override { ++foreground; }
};

class HeadlessRunnerTest : public EngineTest {
 protected:
  // The runner is given a reference to this app. Each test's runner is a local, so it is gone
  // before the app is.
  App app;
};

TEST(ScriptParser, ReadsEveryCommandAndSkipsCommentsAndBlankLines) {
  const auto r = parseScript(
      "# start\n"
      "wait 1.5\n"
      "tap 512 384   # play\n"
      "\n"
      "down 1 2\nmove 3 4\nup 5 6\n"
      "drag 10 20 30 40 0.5\n"
      "back\nbackground\nforeground\n"
      "shot out.png\n"
      "until scene CG_Main_Screen 70\n"
      "expect scene LevelScreen");
  ASSERT_TRUE(r.ok()) << r.error;
  // Twelve commands from fourteen lines: the comment line and the blank one yield none. The last
  // line has no line break and is read all the same.
  ASSERT_EQ(r.commands.size(), 12u);
  EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_DOUBLE_EQ(r.commands[0].seconds, 1.5);
  EXPECT_EQ(r.commands[1].from, Vec2(512, 384));
  EXPECT_EQ(r.commands[1].line, 3);
  EXPECT_EQ(r.commands[5].to, Vec2(30, 40));
  EXPECT_EQ(r.commands[9].text, "out.png");
  EXPECT_EQ(r.commands[10].text, "CG_Main_Screen");
  EXPECT_DOUBLE_EQ(r.commands[10].seconds, 70);
}

TEST(ScriptParser, NamesTheLineOfAMalformedCommand) {
  // A number out of range and text that is no number get different messages: -1 is the first kind,
  // while nan and 1e999, which is too large for a double, are the second.
  const std::pair<const char*, const char*> cases[] = {
      {"wait 1\ntap 1\n", "line 2: expected 'tap X Y'"},
      {"jump 1 2", "line 1: unknown command 'jump'"},
      {"wait x", "line 1: 'x' is not a number"},
      {"wait -1", "line 1: '-1' seconds is out of range (0 to 86400)"},
      {"wait nan", "line 1: 'nan' is not a number"},
      {"\n\nuntil scene A", "line 3: expected 'until scene NAME SECONDS'"},
      {"until stage A 3", "line 1: expected 'until scene NAME SECONDS'"},
      {"tap 1e999 2", "line 1: '1e999' is not a number"},
  };
  for (const auto& [script, error] : cases) {
    const auto r = parseScript(script);
    EXPECT_EQ(r.error, error) << script;
    // A script with an error gives no commands at all. In the first case "wait 1" is valid, but it
    // is dropped with the bad line after it.
    EXPECT_TRUE(r.commands.empty());
  }
}

TEST_F(HeadlessRunnerTest, TracesSceneChangesAndLogLinesAtExactTimes) {
  HeadlessRunner runner(app);
  ASSERT_TRUE(runner.launch());
  runner.advance(3);
  // The log line and the scene change carry the same time because the replace takes effect in the
  // frame that asked for it. The run goes on for another second, so a stray later line would show
  // up here.
  EXPECT_EQ(runner.trace().lines(),
            (std::vector<std::string>{"0.000 scene Menu", "2.000 log going to the grid", "2.000 scene Grid"}));
}

// The program writes its trace out and keeps none of it, so that a run of any length holds no history.
TEST_F(HeadlessRunnerTest, ATraceThatKeepsNoLinesStillWritesThemAll) {
  HeadlessRunner runner(app);
  std::ostringstream out;
  // Set before launch, because the launch itself writes the first line, at 0.000.
  runner.trace().setOutput(&out);
  runner.trace().setKeepLines(false);
  ASSERT_TRUE(runner.launch());
  runner.advance(3);
  EXPECT_TRUE(runner.trace().lines().empty());
  EXPECT_EQ(out.str(), "0.000 scene Menu\n2.000 log going to the grid\n2.000 scene Grid\n");
}

TEST_F(HeadlessRunnerTest, ATapIsDownNowAndUpOneFrameLater) {
  HeadlessRunner runner(app);
  runner.launch();
  runner.tap({100, 200});
  // The tap itself runs the one frame between down and up, so the caller need not advance.
  EXPECT_EQ(runner.frames(), 1u);
  ASSERT_EQ(app.touches.size(), 2u);
  EXPECT_EQ(app.touches[0].first, "began");
  EXPECT_EQ(app.touches[1].first, "ended");
  EXPECT_EQ(app.touches[1].second, Vec2(100, 200));
}

TEST_F(HeadlessRunnerTest, ADragMovesOncePerFrameAlongTheLine) {
  HeadlessRunner runner(app);
  runner.launch();
  runner.drag({0, 0}, {100, 50}, 0.1);  // six frames
  // 0.1 s is six frames: one began, six moves and one ended make eight.
  ASSERT_EQ(app.touches.size(), 8u);
  // After one frame of six the finger is at about (16.67, 8.33). These are rounded floats, so they
  // are compared with a tolerance, while the last move must hit the end point exactly.
  EXPECT_TRUE(app.touches[1].second.equals({100.0f / 6, 50.0f / 6}));
  EXPECT_EQ(app.touches[6].second, Vec2(100, 50));
  EXPECT_EQ(app.touches[7].first, "ended");
  // Lifting the finger takes no frame of its own.
  EXPECT_EQ(runner.frames(), 6u);
}

// A platform's own input path takes the runner's touches and keys in place of
// the dispatcher; what it passes on reaches the game as before.
TEST_F(HeadlessRunnerTest, AnInputRouteCarriesTouchesAndKeysInsteadOfTheDispatcher) {
  HeadlessRunner runner(app);
  runner.launch();
  std::vector<std::string> routed;
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  // Notes the phase and finger id, then passes the touch on moved by (1, 1). The shift marks
  // touches that came through the route.
  runner.setInputRoute({[&](TouchPhase phase, int id, Vec2 point) {
                          routed.push_back("touch " + std::to_string(static_cast<int>(phase)) + " " +
                                           std::to_string(id));
                          dispatcher->dispatchTouch(phase, id, point + Vec2(1, 1));
                        },
                        [&](KeyCode key, bool pressed) {
                          routed.push_back("key " + std::to_string(static_cast<int>(key)) + (pressed ? " down" : " up"));
                        }});
  runner.tap({100, 200});
  // One frame long and with finger id 1, so it gives exactly one move and can be told from the
  // tap's finger 0.
  runner.drag({0, 0}, {10, 0}, 1.0 / 60, 1);
  runner.back();
  // Phases 0, 1 and 2 are began, moved and ended. The back key arrives as a press and a release.
  EXPECT_EQ(routed, (std::vector<std::string>{"touch 0 0", "touch 2 0", "touch 0 1", "touch 1 1", "touch 2 1",
                                              "key 6 down", "key 6 up"}));
  // Two touches from the tap and three from the drag; the keys were noted but not passed on.
  ASSERT_EQ(app.touches.size(), 5u);
  EXPECT_EQ(app.touches[1].second, Vec2(101, 201));

  // Without a route, input goes straight to the dispatcher again.
  runner.setInputRoute({});
  runner.tap({30, 40});
  // The count stays at seven and the point below arrives unshifted, so the old route is really out
  // of use.
  EXPECT_EQ(routed.size(), 7u);
  ASSERT_EQ(app.touches.size(), 7u);
  EXPECT_EQ(app.touches[6].second, Vec2(30, 40));
}

// What the game does with a touch (a button that builds the next scene) is
// part of the frame that follows, as on a device.
TEST_F(HeadlessRunnerTest, TheTimeATouchTakesCountsInTheNextFramesUpdate) {
  HeadlessRunner runner(app);
  runner.launch();
  FrameStats stats(100);
  runner.setFrameStats(&stats);
  // Two ordinary frames first, so that the slow touch falls on the third entry.
  runner.advanceFrames(2);
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  // A touch whose handling takes at least 30 ms of wall time.
  runner.setInputRoute({[&](TouchPhase phase, int id, Vec2 point) {
                          const auto start = std::chrono::steady_clock::now();
                          while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(30)) {
                          }
                          dispatcher->dispatchTouch(phase, id, point);
                        },
                        nullptr});
  // Handles the touch at once but runs no frame, so its time has to be carried over to the next
  // one.
  runner.touchDown({10, 10});
  runner.advanceFrames(1);
  // The stats object is declared after the runner and so is destroyed before it; detaching it here
  // keeps the runner from holding a dead pointer.
  runner.setFrameStats(nullptr);
  ASSERT_EQ(stats.scenes().size(), 1u);
  const std::vector<double>& updates = stats.scenes()[0].updateSeconds;
  // Still three frames: the touch lengthens one and adds none.
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_GE(updates[2], 0.030);
}

TEST_F(HeadlessRunnerTest, ScriptsRunToTheirEndOrFailNamingTheLine) {
  HeadlessRunner runner(app);
  runner.launch();
  std::string error;
  EXPECT_TRUE(runner.runScript(parseScript("expect scene Menu\nbackground\nforeground\nuntil scene Grid 5\n"), &error))
      << error;
  EXPECT_EQ(app.background, 1);
  EXPECT_EQ(app.foreground, 1);
  // The wait ends as soon as the scene is there, at about 2 s, and does not use up its limit of 5
  // s.
  EXPECT_NEAR(runner.now(), 2.0, 1.0 / 60);

  // The runner carries on where the last script stopped, so Grid is running and the menu is no
  // longer to be found.
  EXPECT_FALSE(runner.runScript(parseScript("wait 1\nexpect scene Menu\n"), &error));
  EXPECT_EQ(error, "line 2: expected scene Menu, running: Grid");
  // The menu never comes back, so this runs into its limit of half a second.
  EXPECT_FALSE(runner.runScript(parseScript("until scene Menu 0.5"), &error));
  EXPECT_EQ(error, "line 1: until scene Menu not met after 0.500 s (running: Grid)");
  EXPECT_FALSE(runner.runScript(parseScript("shot a.png"), &error));
  // Compares just the first 20 characters, up to the start of the reason, and leaves the rest of
  // the wording open.
  EXPECT_EQ(error.substr(0, 20), "line 1: shot a.png c");
}

}  // namespace
}  // namespace stage
