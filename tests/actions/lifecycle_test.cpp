// Actions and the scene graph: call-backs that remove their node or stop its
// actions, nodes that leave the tree, several actions on one node.
#include "action_clock.h"
#include "engine_fixture.h"
#include "stage/action_manager.h"
#include "stage/actions.h"
#include "stage/sprite.h"

namespace stage::testing {
namespace {

// A node that reports its own destruction.
class Probe : public Node {
 public:
  explicit Probe(bool* destroyed) : destroyed_(destroyed) {}
  ~Probe() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

class ActionLifecycle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    layer = runLayerScene();
  }
  Layer* layer = nullptr;
};

TEST_F(ActionLifecycle, ACallBackThatRemovesItsNodeEndsTheSequenceSafely) {
  bool destroyed = false, after = false;
  Node* probe = nullptr;
  {
    auto created = makeRef<Probe>(&destroyed);
    probe = created.get();
    layer->addChild(created);
  }
  probe->runAction(Sequence::create(DelayTime::create(0.5f),
                                    CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                    CallFunc::create([&] { after = true; })));
  probe->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  frames(29);
  EXPECT_FALSE(destroyed);
  frames(1);
  EXPECT_TRUE(destroyed);  // released by the action manager at the end of the frame
  EXPECT_FALSE(after);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), 0u);
  frames(5);
  EXPECT_FALSE(after);
}

TEST_F(ActionLifecycle, RemoveSelfInASequenceRemovesTheNodeAndNothingAfterItRuns) {
  auto sprite = Node::create();
  layer->addChild(sprite);
  bool after = false;
  // A leaf falls into place, removes itself and would then call back.
  sprite->runAction(Sequence::create(MoveBy::create(0.2f, {0, -50}), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; })));
  frames(12);
  EXPECT_EQ(sprite->getParent(), nullptr);
  EXPECT_EQ(sprite->getPositionY(), -50);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  frames(2);
  EXPECT_FALSE(after);
}

TEST_F(ActionLifecycle, ACallBackThatStopsTheNodesActionsStopsTheRestOfItsSequenceAndTheOthers) {
  auto sprite = Node::create();
  layer->addChild(sprite);
  int calls = 0;
  sprite->runAction(Sequence::create(DelayTime::create(1.0f / 60), CallFuncN::create([&](Node* n) {
                                       ++calls;
                                       n->stopAllActions();
                                       n->runAction(MoveBy::create(1, {10, 0}));  // a new one still runs
                                     }),
                                     CallFunc::create([&] { ++calls; }), MoveBy::create(1, {0, 99})));
  sprite->runAction(MoveBy::create(1, {0, 50}));
  frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
  frames(60);
  EXPECT_EQ(sprite->getPosition(), Vec2(10, 0));
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionLifecycle, ActionsStopWhenTheirNodeIsRemovedWithCleanupAndWaitWithout) {
  auto kept = Node::create();
  auto dropped = Node::create();
  layer->addChild(kept);
  layer->addChild(dropped);
  kept->runAction(MoveBy::create(1, {60, 0}));
  dropped->runAction(MoveBy::create(1, {60, 0}));
  frames(30);
  kept->removeFromParent(false);
  dropped->removeFromParent();
  EXPECT_EQ(dropped->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(kept->getNumberOfRunningActions(), 1u);
  frames(30);
  EXPECT_NEAR(kept->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(dropped->getPositionX(), 30, 1e-3);
  layer->addChild(kept);  // back in the tree: its action goes on where it stopped
  frames(30);
  EXPECT_NEAR(kept->getPositionX(), 60, 1e-3);
  EXPECT_EQ(kept->getNumberOfRunningActions(), 0u);
}

// Stopping the actions of many nodes one by one, as tearing down a tree does:
// the manager lets go of each node at once, the others keep stepping once a
// frame in their order, and a node that runs an action again comes last.
TEST_F(ActionLifecycle, NodesWhoseActionsStopAreReleasedAndTheOthersKeepTheirOrder) {
  constexpr int kCount = 60;
  std::vector<int> stepped;
  std::vector<RefPtr<Node>> nodes;
  for (int i = 0; i < kCount; ++i) {
    nodes.push_back(Node::create());
    layer->addChild(nodes[i]);
    nodes[i]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0f / 60), CallFunc::create([&stepped, i] { stepped.push_back(i); }))));
  }
  seconds(1.0 / 60);
  ASSERT_EQ(stepped.size(), size_t{kCount});
  for (int i = 0; i < kCount; i += 3) {
    nodes[i]->stopAllActions();
    // Held by the test and the layer only.
    EXPECT_EQ(nodes[i]->getReferenceCount(), 2u) << "node " << i << " is still held by the action manager";
  }
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), size_t{kCount - kCount / 3});
  nodes[0]->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(1.0f / 60), CallFunc::create([&stepped] { stepped.push_back(-1); }))));
  stepped.clear();
  seconds(2.0 / 60);
  std::vector<int> frame;
  for (int i = 0; i < kCount; ++i)
    if (i % 3 != 0) frame.push_back(i);
  std::vector<int> expected = frame;
  expected.push_back(-1);
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.push_back(-1);
  EXPECT_EQ(stepped, expected);
}

TEST_F(ActionLifecycle, ASequenceStartedWhileAnotherRunsOnTheNodeRunsBesideIt) {
  auto hand = Node::create();
  layer->addChild(hand);
  hand->runAction(Repeat::create(Sequence::create(FadeIn::create(0), MoveTo::create(1, {100, 0}),
                                                  FadeOut::create(0.5f), Place::create({0, 0})),
                                 3));
  frames(30);
  hand->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 2)));
  EXPECT_EQ(hand->getNumberOfRunningActions(), 2u);
  frames(60);
  EXPECT_EQ(hand->getScale(), 2);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
  // Three slides of 1.5 s: the last ends at 4.5 s with the hand back at its start.
  frames(4 * 60 + 30 - 91);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(hand->getPosition(), Vec2(0, 0));
  EXPECT_EQ(hand->getOpacity(), 0);
}

}  // namespace
}  // namespace stage::testing

namespace stage::testing {
namespace {

class FlipActions : public ActionClock {};

TEST_F(FlipActions, FlipAndItsReverseMirrorASpriteAndLeaveOtherNodesAlone) {
  auto sprite = Sprite::create();
  run(Sequence::create(FlipX::create(true), FlipY::create(true)), sprite.get());
  frames(1);
  EXPECT_TRUE(sprite->isFlippedX());
  EXPECT_TRUE(sprite->isFlippedY());
  run(FlipX::create(true)->reverse(), sprite.get());
  frames(1);
  EXPECT_FALSE(sprite->isFlippedX());
  run(FlipX::create(true));  // a plain node: nothing to mirror, nothing breaks
  frames(1);
  EXPECT_EQ(running(), 0u);
}

}  // namespace
}  // namespace stage::testing
