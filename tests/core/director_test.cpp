/*
 * Checks when the director starts, covers, uncovers and releases scenes, and which clocks run
 * meanwhile. The fixture steps the engine at 60 frames a second, so times are checked as exact
 * frame counts. Probe layers write their lifecycle calls to a shared log and raise a flag when
 * destroyed, while counting actions and one-shot timers show how many frames a scene really ran. A
 * replace, push or pop is only a request until the end of the next frame, so most tests run one
 * frame before looking at its effect.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "stage/action.h"
#include "stage/action_manager.h"
#include "stage/scheduler.h"
#include "stage/transition.h"

namespace stage {
namespace {

using testing::EngineTest;

// Counts its progress updates; finishes after `duration`.
class CountingAction : public ActionInterval {
 public:
  // The counter is borrowed: it must outlive the action and its clones, which all add to the same
  // one.
  explicit CountingAction(float duration, int* updates) : ActionInterval(duration), updates_(updates) {}
  RefPtr<Action> clone() const override { return makeRef<CountingAction>(duration_, updates_); }
  // The progress value is ignored; what counts is how often the engine calls, once for each frame
  // the action runs.
  void update(float t) override { ++*updates_; }

 private:
  int* updates_;
};

// A layer that writes its lifecycle calls to a log.
class ProbeLayer : public Layer {
 public:
  ProbeLayer(std::string name, std::vector<std::string>* log, bool* destroyed = nullptr)
      : name_(std::move(name)), log_(log), destroyed_(destroyed) {}
  // Sets the flag when the last reference goes, so a test can tell a released scene from one that
  // has merely left the screen.
  ~ProbeLayer() override { if (destroyed_) *destroyed_ = true; }
  // The base class goes first here and in the two methods below, so a line is logged once the
  // engine's own part of the step is done.
  void onEnter() override { Layer::onEnter(); log_->push_back(name_ + ".enter"); }
  void onEnterTransitionDidFinish() override { Layer::onEnterTransitionDidFinish(); log_->push_back(name_ + ".ready"); }
  void onExit() override { Layer::onExit(); log_->push_back(name_ + ".exit"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  // Null when the test does not care about destruction.
  bool* destroyed_;
};

// The layers keep a pointer to `log` and write to it on exit, so it has to live as long as a scene
// can still leave the stage.
class DirectorTest : public EngineTest {
 protected:
  std::vector<std::string> log;
  // Gives a scene whose one child is a probe layer; layerOf() depends on that.
  RefPtr<Scene> makeScene(const std::string& name, bool* destroyed = nullptr) {
    auto scene = Scene::create();
    scene->addChild(makeRef<ProbeLayer>(name, &log, destroyed));
    return scene;
  }
  // Borrowed and unchecked: the scene must have a first child and it must be a layer. The pointer
  // is good only while the scene holds that child.
  Layer* layerOf(Scene* scene) { return static_cast<Layer*>(scene->getChildren().front()); }
};

TEST_F(DirectorTest, RunsTheFirstSceneAtOnce) {
  director()->runWithScene(makeScene("A"));
  // Both calls are logged before any frame has run, unlike a replace, which waits for one.
  EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.ready"}));
  // The trace name is the class of the layer inside, not "Scene".
  EXPECT_EQ(director()->getRunningScene()->getTraceName(), "ProbeLayer");
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrameAndReleasesTheOldScene) {
  bool destroyedA = false;
  director()->runWithScene(makeScene("A", &destroyedA));
  director()->replaceScene(makeScene("B"));
  // Still A's two lines: the replace is only noted so far.
  EXPECT_EQ(log.size(), 2u);
  frames(1);
  // Without a transition the old scene leaves before the new one enters; with one, the order is
  // the other way round.
  EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.ready", "A.exit", "B.enter", "B.ready"}));
  EXPECT_TRUE(destroyedA);
  EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, APushedOverSceneStandsStillUntilItIsOnTopAgain) {
  director()->runWithScene(makeScene("A"));
  Layer* a = layerOf(director()->getRunningScene());
  int fired = -1;
  int updates = 0;
  // 1.15 s is 69 frames. The timer gets 31 of them before A is covered and needs 38 more
  // afterwards.
  a->scheduleOnce([&](float) { fired = frameCount(); }, "later", 1.15f);
  a->runAction(makeRef<CountingAction>(10.0f, &updates));
  frames(30);
  EXPECT_EQ(updates, 30);

  director()->pushScene(makeScene("B"));
  frames(1);  // a.k.a. the push happens at the end of this frame
  seconds(5);
  EXPECT_EQ(fired, -1);
  // The extra update is from the frame in which the push was asked for: A still ran in it. The 300
  // frames under B add none.
  EXPECT_EQ(updates, 31);

  director()->popScene();
  frames(1);
  EXPECT_EQ(log.back(), "A.ready");
  // 31 and 37 make 68 frames, one short of the timer's 69.
  frames(37);
  EXPECT_EQ(fired, -1);
  frames(1);
  // 31 frames before the push took effect, the remaining 38 of 1.15 s after the
  // pop took effect (each one frame after it was asked for).
  EXPECT_EQ(fired, 30 + 1 + 300 + 1 + 38);
}

TEST_F(DirectorTest, APausedDirectorFreezesActionsAndTimersButStillDeliversTouchesAndFrames) {
  Layer* layer = runLayerScene();
  int fired = 0, updates = 0, touches = 0;
  double observed = 0;
  director()->setFrameObserver([&](double dt) { observed += dt; });
  layer->scheduleOnce([&](float) { ++fired; }, "t", 0.5f);
  layer->runAction(makeRef<CountingAction>(1.0f, &updates));
  auto listener = EventListenerTouchOneByOne::create();
  // Returning true claims the touch.
  listener->onTouchBegan = [&](Touch*, Event*) { ++touches; return true; };
  dispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

  director()->pause();
  seconds(2);
  dispatcher()->dispatchTouch(TouchPhase::Began, 0, {10, 10});
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(touches, 1);
  // Adds up the steps of all frames in the 2 s, which shows that frames keep coming while the
  // game's own clocks stand still.
  EXPECT_NEAR(observed, 2, 1e-9);  // the frame observer keeps time through the pause

  director()->resume();
  seconds(0.5);
  EXPECT_EQ(fired, 1);
  // Half a second is 30 frames. A higher count would mean that time from the pause was being made
  // up.
  EXPECT_EQ(updates, 30);
}

TEST_F(DirectorTest, ATransitionTurnsTheDispatcherOffUntilItEnds) {
  std::vector<std::string> scenes;
  director()->setSceneObserver([&](Scene* s) { scenes.push_back(s->getTraceName()); });
  director()->runWithScene(makeScene("A"));
  director()->replaceScene(TransitionFade::create(1.0f, makeScene("B")));
  // This frame only puts the transition in place; its own 60 frames begin after it.
  frames(1);
  EXPECT_FALSE(dispatcher()->isEnabled());
  EXPECT_EQ(log.back(), "B.enter");  // the new scene runs during the transition
  // The observer has heard of A alone: neither the transition nor the B inside it is reported
  // until the fade is over.
  EXPECT_EQ(scenes, (std::vector<std::string>{"ProbeLayer"}));
  // 59 of the fade's 60 frames, so the dispatcher must still be off; the next frame ends it.
  frames(59);
  EXPECT_FALSE(dispatcher()->isEnabled());
  frames(1);
  EXPECT_TRUE(dispatcher()->isEnabled());
  EXPECT_EQ(scenes.size(), 2u);
  // B enters while A is still up, and becomes ready only after A has left.
  EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.ready", "B.enter", "A.exit", "B.ready"}));
  EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, APushWithTransitionKeepsTheCoveredSceneStillFromThePushUntilThePop) {
  bool destroyedA = false;
  director()->runWithScene(makeScene("A", &destroyedA));
  Layer* a = layerOf(director()->getRunningScene());
  int fired = -1;
  a->scheduleOnce([&](float) { fired = frameCount(); }, "after", 1.0f);
  director()->pushScene(TransitionCrossFade::create(1.0f, makeScene("B")));
  // Covers the 1 s cross-fade and two more seconds with B alone on top, so a timer running in
  // either stretch would have fired.
  seconds(3);
  EXPECT_FALSE(destroyedA);
  EXPECT_EQ(director()->getSceneCount(), 2u);
  EXPECT_EQ(fired, -1);  // still under the cross-fade and under B
  director()->popScene();
  frames(1);
  // Taken after the frame that carried out the pop, in which A did not yet run.
  const int popped = frameCount();
  seconds(2);
  // One frame ran before the push took effect; the remaining 59 after the pop.
  EXPECT_EQ(fired, popped + 59);
  // The very same layer is back, not a rebuilt one.
  EXPECT_EQ(director()->getRunningScene()->getChildren().front(), a);
}

TEST_F(DirectorTest, ASceneBeingReplacedRunsOnUnderTheTransition) {
  director()->runWithScene(makeScene("A"));
  Layer* a = layerOf(director()->getRunningScene());
  int fired = -1;
  a->scheduleOnce([&](float) { fired = frameCount(); }, "during", 0.5f);
  director()->replaceScene(TransitionFade::create(1.0f, makeScene("B")));
  seconds(2);
  // The 0.5 s timer fires at frame 30, halfway through the fade, with no frame lost when the
  // transition took over. Under a push it would have stood still.
  EXPECT_EQ(fired, 30);
}

TEST_F(DirectorTest, EndReleasesEveryScene) {
  bool destroyedA = false, destroyedB = false;
  director()->runWithScene(makeScene("A", &destroyedA));
  director()->pushScene(makeScene("B", &destroyedB));
  frames(1);
  director()->end();
  // The release is checked after one more frame, for the covered scene as well as the one on top.
  frames(1);
  EXPECT_TRUE(director()->isEnded());
  EXPECT_TRUE(destroyedA);
  EXPECT_TRUE(destroyedB);
}

// Leaving from a pushed scene must not leave the scene beneath on the stack
// for ever: replacing the whole stack releases both.
TEST_F(DirectorTest, ReplacingAllScenesReleasesTheCoveredOnesToo) {
  bool destroyedA = false, destroyedB = false;
  director()->runWithScene(makeScene("A", &destroyedA));
  director()->pushScene(makeScene("B", &destroyedB));
  frames(1);
  // Without two scenes on the stack the checks below would prove nothing about covered ones.
  ASSERT_EQ(director()->getSceneCount(), 2u);
  director()->replaceAllScenes(makeScene("C"));
  EXPECT_FALSE(destroyedA);  // at the end of the frame, as a replace
  frames(1);
  EXPECT_TRUE(destroyedA);
  EXPECT_TRUE(destroyedB);
  EXPECT_EQ(director()->getSceneCount(), 1u);
  EXPECT_EQ(log.back(), "C.ready");
  // C is alone on the stack, so there is nothing beneath it to return to. No frame follows this
  // pop, and either sign of an empty stage is accepted.
  director()->popScene();
  EXPECT_TRUE(director()->isEnded() || director()->getSceneCount() == 0u);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
  director()->runWithScene(makeScene("A"));
  director()->popScene();
  frames(1);
  EXPECT_TRUE(director()->isEnded());
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames) {
  Layer* layer = runLayerScene();
  int fired = 0;
  layer->scheduleOnce([&](float) { ++fired; }, "t", 0.5f);
  director()->stopAnimation();
  seconds(2);
  // The timer is due after half a second, so it would have fired if the two stopped seconds had
  // counted.
  EXPECT_EQ(fired, 0);
  director()->startAnimation();
  seconds(0.5);
  EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, ActionsOfAFinishedActionAreRemovedAndCounted) {
  Layer* layer = runLayerScene();
  int u1 = 0, u2 = 0;
  layer->runAction(makeRef<CountingAction>(0.5f, &u1));
  layer->runAction(makeRef<CountingAction>(1.0f, &u2));  // runs beside the first
  EXPECT_EQ(layer->getNumberOfRunningActions(), 2u);
  frames(30);
  // The first action is gone by the end of its 30th frame, the frame of its last update, and the
  // second runs on undisturbed.
  EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
  frames(30);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(u1, 30);
  EXPECT_EQ(u2, 60);
}

// An action that calls back once when it ends.
class EndCallback : public ActionInterval {
 public:
  EndCallback(float duration, std::function<void()> fn) : ActionInterval(duration), fn_(std::move(fn)) {}
  // A clone taken after the callback has run carries an empty function and calls nothing.
  RefPtr<Action> clone() const override { return makeRef<EndCallback>(duration_, fn_); }
  void update(float t) override {
    // Progress reaches 1 at the end. The function is taken out of the member before it is called,
    // so further updates at 1, even from inside the callback, find it empty.
    if (t >= 1 && fn_) std::exchange(fn_, nullptr)();
  }

 private:
  std::function<void()> fn_;
};

TEST_F(DirectorTest, ATimerMadeByAnActionCallbackStartsCountingNextFrame) {
  Layer* layer = runLayerScene();
  int fired = -1;
  // At 1.5 s the action schedules a 1 s timer: it fires at 2.5 s, not a frame early.
  layer->runAction(makeRef<EndCallback>(1.5f, [&] {
    layer->scheduleOnce([&](float) { fired = frameCount(); }, "later", 1.0f);
  }));
  seconds(3);
  // 90 frames for the action and 60 for the timer. 149 would mean that the timer had counted the
  // frame it was made in.
  EXPECT_EQ(fired, 150);
}

TEST_F(DirectorTest, DestroyingTheDirectorWithNodesStillHeldElsewhereIsSafe) {
  RefPtr<Node> kept;
  {
    Layer* layer = runLayerScene();
    // The extra reference keeps this node, with its timer pending, alive after the scene tree has
    // gone.
    kept = Node::create();
    layer->addChild(kept);
    kept->scheduleOnce([](float) {}, "t", 1);
  }
  Director::destroyInstance();
  kept = nullptr;  // no director any more: must not touch one
  SUCCEED();
}

}  // namespace
}  // namespace stage
