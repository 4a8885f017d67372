// The action manager's store: actions and targets added, removed, paused and
// destroyed while the manager is stepping, tags, many targets leaving at once,
// and subclasses of the engine's actions that step in their own way.
#include <functional>
#include <string>
#include <vector>

#include "action_clock.h"

namespace stage::testing {
namespace {

// Counts its steps; done after `steps` of them.
class CountSteps : public ActionInterval {
 public:
  CountSteps(int steps, std::vector<std::string>* log, std::string name)
      : ActionInterval(static_cast<float>(steps / 60.0)), log_(log), name_(std::move(name)) {}
  RefPtr<Action> clone() const override { return makeRef<CountSteps>(0, log_, name_); }
  void update(float) override { log_->push_back(name_); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// A node that runs `onDestroy` from its destructor and reports it.
class DyingNode : public Node {
 public:
  DyingNode(bool* destroyed, std::function<void()> onDestroy = nullptr)
      : destroyed_(destroyed), onDestroy_(std::move(onDestroy)) {}
  ~DyingNode() override {
    *destroyed_ = true;
    if (onDestroy_) onDestroy_();
  }

 private:
  bool* destroyed_;
  std::function<void()> onDestroy_;
};

class ActionStore : public ActionClock {
 protected:
  RefPtr<Action> counter(const std::string& name, int steps = 1000) { return makeRef<CountSteps>(steps, &log, name); }
  RefPtr<CallFunc> call(std::function<void()> fn) { return CallFunc::create(std::move(fn)); }
  // The log of one more frame.
  std::vector<std::string> frame1() {
    log.clear();
    frames(1);
    return log;
  }
  std::vector<std::string> log;
  RefPtr<Node> a = Node::create(), b = Node::create(), c = Node::create();
};

using Log = std::vector<std::string>;

TEST_F(ActionStore, ActionsRemovedDuringAFrameStopAtOnceAndThoseAddedWaitForTheNext) {
  run(counter("a1"), a.get());
  Action* a2 = run(counter("a2"), a.get());
  run(Sequence::create(DelayTime::create(static_cast<float>(kFrame)), CallFunc::create([&] {
                         manager.removeAction(a2);                  // later in an earlier target
                         manager.removeAllActionsFromTarget(c.get());  // a later target
                         run(counter("a3"), a.get());               // an earlier target
                         run(counter("b2"), b.get());               // its own target
                         run(counter("new"), node.get());           // a target new to the manager
                       }),
                       DelayTime::create(10)),
      b.get());
  run(counter("c1"), c.get());
  // a's actions have stepped before b's call-back runs; c's have not.
  EXPECT_EQ(frame1(), (Log{"a1", "a2"}));
  EXPECT_EQ(frame1(), (Log{"a1", "a3", "b2", "new"}));
  EXPECT_EQ(manager.getNumberOfRunningActions(), 5u);
  EXPECT_EQ(running(c.get()), 0u);
}

TEST_F(ActionStore, AnActionThatStopsItselfOrItsTargetEndsThereAndIsReleasedAfterItsStep) {
  struct Case {
    const char* name;
    std::function<void(ActionManager&, Action*, Node*)> stop;
    size_t left;  // actions of the target left running
  };
  const Case cases[] = {
      {"itself", [](ActionManager& m, Action* self, Node*) { m.removeAction(self); }, 1},
      {"by its tag", [](ActionManager& m, Action*, Node* n) { m.removeActionByTag(7, n); }, 1},
      {"all of its target's", [](ActionManager& m, Action*, Node* n) { m.removeAllActionsFromTarget(n); }, 0},
      {"all of the manager's", [](ActionManager& m, Action*, Node*) { m.removeAllActions(); }, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RefPtr<Action> self;
    bool after = false;
    self = Sequence::create(DelayTime::create(static_cast<float>(kFrame)), CallFuncN::create([&](Node* n) {
                              test.stop(manager, self.get(), n);
                              // Still alive: the manager holds it through its step.
                              EXPECT_EQ(self->getReferenceCount(), 2u);
                            }),
                            CallFunc::create([&] { after = true; }));
    self->setTag(7);
    run(self, a.get());
    run(counter("beside"), a.get());
    frame1();
    EXPECT_FALSE(after);
    EXPECT_EQ(self->getReferenceCount(), 1u);  // the test's own
    EXPECT_EQ(running(a.get()), test.left);
    manager.removeAllActions();
  }
}

TEST_F(ActionStore, APausedTargetIsSkippedFromTheActionThatPausedItAndGoesOnWhereItStopped) {
  run(counter("a1"), a.get());
  run(inFirstFrame(call([&] { manager.pauseTarget(a.get()); })), a.get());
  run(counter("a3"), a.get());
  run(counter("b1"), b.get());
  manager.addAction(counter("c1"), c.get(), true);  // paused from the start
  EXPECT_EQ(frame1(), (Log{"a1", "b1"}));
  EXPECT_EQ(frame1(), (Log{"b1"}));
  manager.resumeTarget(a.get());
  manager.resumeTarget(c.get());
  EXPECT_EQ(frame1(), (Log{"a1", "a3", "b1", "c1"}));
  // An action pausing a later target keeps it from stepping in this frame.
  run(call([&] { manager.pauseTarget(c.get()); }), b.get());
  EXPECT_EQ(frame1(), (Log{"a1", "a3", "b1"}));
}

TEST_F(ActionStore, TagsFindAndRemoveTheFirstOrEveryActionWithTheTag) {
  Action* first = run(counter("x"), a.get());
  Action* second = run(counter("y"), a.get());
  Action* other = run(counter("z"), a.get());
  first->setTag(3);
  second->setTag(3);
  other->setTag(4);
  EXPECT_EQ(manager.getActionByTag(3, a.get()), first);
  EXPECT_EQ(manager.getActionByTag(3, b.get()), nullptr);
  manager.removeActionByTag(3, a.get());
  EXPECT_EQ(manager.getActionByTag(3, a.get()), second);
  run(counter("w"), a.get())->setTag(3);
  manager.removeAllActionsByTag(3, a.get());
  EXPECT_EQ(manager.getActionByTag(3, a.get()), nullptr);
  EXPECT_EQ(manager.getActionByTag(4, a.get()), other);
  EXPECT_EQ(frame1(), (Log{"z"}));
}

TEST_F(ActionStore, ATargetHeldOnlyByItsActionsLivesUntilTheyEndAndMayCallBackInAsItGoes) {
  bool destroyed = false;
  Node* raw = nullptr;
  {
    // Its destructor reaches into the manager: it stops one target and starts another.
    auto dying = makeRef<DyingNode>(&destroyed, [&] {
      manager.removeAllActionsFromTarget(b.get());
      manager.addAction(counter("c after"), c.get(), false);
    });
    raw = dying.get();
    run(counter("dying", 3), raw);
    run(Sequence::create(DelayTime::create(2.0f / 60), call([&] { log.push_back("dying call"); })), raw);
  }
  run(counter("b"), b.get());
  EXPECT_EQ(frame1(), (Log{"dying", "b"}));
  EXPECT_EQ(frame1(), (Log{"dying", "dying call", "b"}));
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(frame1(), (Log{"dying", "b"}));  // its last action ends: released at the end of the frame
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(running(b.get()), 0u);
  EXPECT_EQ(frame1(), (Log{"c after"}));
  EXPECT_EQ(manager.getNumberOfRunningActions(), 1u);
}

TEST_F(ActionStore, AnActionsCallBackDestroyedWithItMayRemoveAndAddActions) {
  bool destroyed = false;
  auto dying = makeRef<DyingNode>(&destroyed, [&] {
    manager.removeAllActions();
    manager.addAction(counter("b after"), b.get(), false);
  });
  // Only the call-back holds the node; stopping a's actions destroys both.
  run(Sequence::create(DelayTime::create(1), CallFunc::create([dying] {})), a.get());
  run(counter("a beside"), a.get());
  run(counter("c"), c.get());
  dying = nullptr;
  frames(2);
  manager.removeAllActionsFromTarget(a.get());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(running(a.get()), 0u);
  EXPECT_EQ(running(c.get()), 0u);
  EXPECT_EQ(frame1(), (Log{"b after"}));
}

// Many targets leaving at once are swept out of the list together; the others
// must still be found, paused and stepped in their order afterwards.
TEST_F(ActionStore, TargetsLeftAfterManyOthersLeaveKeepTheirOrderAndCanStillBeFound) {
  std::vector<RefPtr<Node>> nodes;
  for (int i = 0; i < 100; ++i) {
    nodes.push_back(Node::create());
    run(counter(std::to_string(i)), nodes.back().get());
  }
  for (int i = 0; i < 100; ++i)
    if (i % 10 != 0) manager.removeAllActionsFromTarget(nodes[i].get());
  EXPECT_EQ(manager.getNumberOfRunningActions(), 10u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(running(nodes[i].get()), i % 10 == 0 ? 1u : 0u) << i;
  manager.pauseTarget(nodes[50].get());
  run(counter("again"), nodes[5].get());
  EXPECT_EQ(frame1(), (Log{"0", "10", "20", "30", "40", "60", "70", "80", "90", "again"}));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(nodes[i]->getReferenceCount(), i % 10 == 0 || i == 5 ? 2u : 1u) << i;
  // The same while stepping: every other target stops all the others.
  run(inFirstFrame(call([&] {
        for (int i = 0; i < 100; ++i)
          if (i != 20) manager.removeAllActionsFromTarget(nodes[i].get());
      })),
      nodes[20].get());
  EXPECT_EQ(frame1(), (Log{"0", "10", "20"}));
  EXPECT_EQ(frame1(), (Log{"20"}));
  EXPECT_EQ(manager.getNumberOfRunningActions(), 1u);
}

// When a target's first action goes, the next one takes its place in the
// target's entry; from then on it is stepped as what it is, whatever kind of
// action held the place before.
TEST_F(ActionStore, AnActionThatTakesATargetsFirstPlaceIsSteppedAsItself) {
  std::vector<RefPtr<Action>> firsts = {
      RepeatForever::create(Sequence::create(MoveBy::create(1, {10, 0}), RotateBy::create(1, 90))),
      MoveBy::create(1, {10, 0}), RotateBy::create(1, 90), ScaleTo::create(1, 2), counter("first")};
  for (size_t i = 0; i < firsts.size(); ++i) {
    SCOPED_TRACE(i);
    RefPtr<Node> target = Node::create();
    Action* first = run(firsts[i], target.get());
    run(ScaleTo::create(1, 3), target.get());
    run(counter("next"), target.get());
    frames(30);
    manager.removeAction(first);
    const Vec2 position = target->getPosition();
    const float rotation = target->getRotation();
    log.clear();
    frames(30);
    EXPECT_EQ(target->getScaleX(), 3);
    EXPECT_EQ(target->getScaleY(), 3);
    EXPECT_EQ(target->getPosition(), position);
    EXPECT_EQ(target->getRotation(), rotation);
    EXPECT_EQ(log, Log(30, "next"));
    manager.removeAllActionsFromTarget(target.get());
  }
}

// A subclass of an engine action that steps in its own way is stepped through
// its own step() and isDone(), alone and inside composites.
class HalfSpeedMove : public MoveBy {
 public:
  HalfSpeedMove() : MoveBy(1, {60, 0}) {}
  RefPtr<Action> clone() const override { return makeRef<HalfSpeedMove>(); }
  void step(double dt) override { MoveBy::step(dt / 2); }
};

class NeverDoneDelay : public ActionInterval {
 public:
  NeverDoneDelay() : ActionInterval(0) {}
  RefPtr<Action> clone() const override { return makeRef<NeverDoneDelay>(); }
  bool isDone() const override { return false; }
};

TEST_F(ActionStore, SubclassesThatOverrideSteppingAreSteppedTheirWay) {
  run(makeRef<HalfSpeedMove>(), a.get());
  run(RepeatForever::create(Sequence::create(makeRef<HalfSpeedMove>(), MoveBy::create(0, {0, 1}))), b.get());
  bool after = false;
  run(Sequence::create(makeRef<NeverDoneDelay>(), CallFunc::create([&] { after = true; })), c.get());
  frames(60);
  EXPECT_NEAR(a->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(b->getPositionX(), 30, 1e-3);
  EXPECT_EQ(running(a.get()), 1u);
  frames(60);
  EXPECT_EQ(a->getPositionX(), 60);
  EXPECT_EQ(running(a.get()), 0u);
  EXPECT_EQ(b->getPositionY(), 1);
  EXPECT_FALSE(after);
  EXPECT_EQ(running(c.get()), 1u);
}

}  // namespace
}  // namespace stage::testing
