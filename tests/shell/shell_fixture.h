// Shell tests: the game launched headless, plus a stand-in level scene built on
// the level scene frame, so the panel, the popup and the between-level screen
// can be tested before (and independently of) the real levels.
#pragma once

#include "LevelScene.h"
#include "game_harness.h"

namespace stage::testing {

inline CG_Setting_Panal* TestLevel_Setting = nullptr;
inline Hand_Indication* TestLevel_Hand = nullptr;

class TestLevel : public LevelScene {
 public:
  static RefPtr<Scene> createScene() {
    auto scene = Scene::create();
    if (auto layer = Layer::createAndInit<TestLevel>()) scene->addChild(layer);
    return scene;
  }
  bool init() override {
    const LevelFrame frame{.hands = &TestLevel_Hand, .handCount = 1, .handZ = 5, .panel = &TestLevel_Setting,
                           .panelZ = 5, .touchEnableAfter = 1.0f, .tag = 4242};
    if (!beginFrame(frame)) return false;
    endFrame(frame);
    return true;
  }
  bool onTouchBegan(Touch*, Event*) override {
    ++touches;
    return true;
  }
  int touches = 0;
};

class ShellTest : public GameTest {
 protected:
  // Launches and registers the stand-in scene as the first scene of `level` (and every unbuilt level).
  void launchWithTestLevels(const std::string& host = "") {
    launch(host);
    for (int level = 1; level <= 10; ++level)
      if (!hasLevelFirstScene(level)) registerLevelFirstScene(level, &TestLevel::createScene);
  }
  // Opens the stand-in level as level `level` and waits until its input is open.
  TestLevel* enterTestLevel(int level) {
    isSelectedLevel = level;
    Director::getInstance()->replaceScene(TestLevel::createScene());
    frames(1);
    seconds(1.1);
    return screen<TestLevel>();
  }
  // The window point at the centre of a node.
  static Vec2 at(const Node* node) { return Robot::centreOf(node); }
  void tapNode(const Node* node) { runner().tap(at(node)); }
  std::vector<std::string> hostCalls() const { return const_cast<ShellTest*>(this)->trace().linesOfKind("host"); }
};

}  // namespace stage::testing
