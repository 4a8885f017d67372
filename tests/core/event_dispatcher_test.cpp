/*
 * These tests send touches and keys to the dispatcher directly and check who hears them, and in
 * which order. The fixture puts one layer on screen; child() adds nodes to it and listen() gives a
 * node a listener that writes "name:phase" to the shared list heard. What began returns decides
 * whether a listener claims the touch, and the touch id ties later phases to those claims. Most
 * orders follow from drawing: what is drawn on top hears a touch first.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace stage {
namespace {

using testing::EngineTest;

class EventDispatcherTest : public EngineTest {
 protected:
  Layer* layer = nullptr;
  std::vector<std::string> heard;
  void SetUp() override {
    EngineTest::SetUp();
    layer = runLayerScene();
  }
  // A node at z in the layer with a listener that records "name:phase".
  RefPtr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claim = true,
                                            bool swallow = false) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name and the claim are captured by value because the listener outlives this call and the
    // name is often a temporary. The fixture itself is captured by pointer.
    l->onTouchBegan = [=, this](Touch*, Event*) { heard.push_back(name + ":began"); return claim; };
    l->onTouchMoved = [=, this](Touch*, Event*) { heard.push_back(name + ":moved"); };
    l->onTouchEnded = [=, this](Touch*, Event*) { heard.push_back(name + ":ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }
  // The returned pointer is plain: the layer owns the node, so it is valid only as long as
  // something keeps the node alive.
  Node* child(int z, float globalZ = 0) {
    auto n = Node::create();
    n->setGlobalZOrder(globalZ);
    layer->addChild(n, z);
    return n.get();
  }
  // Both phases use touch id 0, so the end reaches the listeners that claimed the beginning.
  void tap() {
    dispatcher()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
    dispatcher()->dispatchTouch(TouchPhase::Ended, 0, {1, 1});
  }
};

TEST_F(EventDispatcherTest, TheNodeDrawnOnTopHearsATouchFirst) {
  listen(child(0), "back");
  listen(child(5), "front");
  listen(child(0), "middle");  // same z as "back" but added later: drawn over it
  dispatcher()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"front:began", "middle:began", "back:began"}));
}

TEST_F(EventDispatcherTest, GlobalZOrderComesBeforeDrawingOrder) {
  listen(child(10), "scene");
  // By drawing order this node would come last (z -5 against 10), but its global z of 1 beats the
  // other's 0.
  listen(child(-5, 1.0f), "button");
  dispatcher()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(heard.front(), "button:began");
}

TEST_F(EventDispatcherTest, ASwallowedTouchReachesNoListenerBelow) {
  listen(child(0), "below");
  // Claims and swallows, so the node below hears neither the beginning nor the end.
  listen(child(1), "top", true, true);
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"top:began", "top:ended"}));
}

TEST_F(EventDispatcherTest, ATouchNotClaimedOrNotSwallowedGoesOn) {
  listen(child(0), "below");
  // Asks to swallow but returns false from began: swallowing takes effect only with a claim, so
  // "below" still hears the touch.
  listen(child(1), "declines", false, true);
  listen(child(2), "claims", true, false);
  tap();
  // The end goes to the two claimers alone, in the same top-first order as the beginning.
  EXPECT_EQ(heard, (std::vector<std::string>{"claims:began", "declines:began", "below:began", "claims:ended",
                                             "below:ended"}));
}

TEST_F(EventDispatcherTest, OnlyTheClaimerHearsMovesAndTheEnd) {
  listen(child(0), "a", false);
  listen(child(1), "b", true);
  dispatcher()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
  dispatcher()->dispatchTouch(TouchPhase::Moved, 0, {2, 2});
  dispatcher()->dispatchTouch(TouchPhase::Ended, 0, {3, 3});
  EXPECT_EQ(heard, (std::vector<std::string>{"b:began", "a:began", "b:moved", "b:ended"}));
}

// Negative priorities come before the listeners of nodes, positive ones after. Each listener here
// declines, so the touch passes through all three.
TEST_F(EventDispatcherTest, FixedPrioritiesFrameTheSceneGraph) {
  auto before = EventListenerTouchOneByOne::create();
  before->onTouchBegan = [&](Touch*, Event*) { heard.push_back("fixed-1"); return false; };
  dispatcher()->addEventListenerWithFixedPriority(before, -1);
  auto after = EventListenerTouchOneByOne::create();
  after->onTouchBegan = [&](Touch*, Event*) { heard.push_back("fixed+1"); return false; };
  dispatcher()->addEventListenerWithFixedPriority(after, 1);
  listen(child(0), "node", false);
  dispatcher()->dispatchTouch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(heard, (std::vector<std::string>{"fixed-1", "node:began", "fixed+1"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesThatAreNotRunningHearNothing) {
  auto outside = Node::create();
  listen(outside.get(), "outside");
  Node* gone = child(0);
  listen(gone, "gone");
  // Holds the node while it has no parent; the layer's reference goes with the removal.
  RefPtr<Node> keep(gone);
  gone->removeFromParent(false);
  tap();
  EXPECT_TRUE(heard.empty());
  // The listener was kept through the removal: back in the running layer, the node hears touches
  // again without being registered anew.
  layer->addChild(keep);
  tap();
  EXPECT_EQ(heard, (std::vector<std::string>{"gone:began", "gone:ended"}));
}

TEST_F(EventDispatcherTest, ADisabledDispatcherDeliversNothing) {
  listen(child(0), "n");
  auto keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [&](KeyCode k, Event*) { heard.push_back("key"); };
  dispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
  dispatcher()->setEnabled(false);
  tap();
  dispatcher()->dispatchKey(KeyCode::KEY_BACK, false);
  EXPECT_TRUE(heard.empty());
  dispatcher()->setEnabled(true);
  dispatcher()->dispatchKey(KeyCode::KEY_BACK, false);
  // One entry, not two: the key sent while the dispatcher was off is dropped, not kept for later.
  EXPECT_EQ(heard, (std::vector<std::string>{"key"}));
}

TEST_F(EventDispatcherTest, TheBackKeyArrivesAsCodeSixAtTheLayersHandler) {
  struct KeyLayer : Layer {
    std::vector<int> released;
    // Stored as a number so that the test fixes the key's code, not just its name. Presses are not
    // recorded, so the press and release below give one entry.
    void onKeyReleased(KeyCode key, Event*) override { released.push_back(static_cast<int>(key)); }
  };
  auto kl = makeRef<KeyLayer>();
  layer->addChild(kl);
  kl->setKeyboardEnabled(true);
  dispatcher()->dispatchKey(KeyCode::KEY_BACK, true);
  dispatcher()->dispatchKey(KeyCode::KEY_BACK, false);
  EXPECT_EQ(kl->released, (std::vector<int>{6}));
  kl->setKeyboardEnabled(false);
  dispatcher()->dispatchKey(KeyCode::KEY_BACK, false);
  EXPECT_EQ(kl->released.size(), 1u);
}

TEST_F(EventDispatcherTest, AHandlerMayRemoveItsNodeAndAddListenersSafely) {
  Node* doomed = child(1);
  auto l = EventListenerTouchOneByOne::create();
  // The handler changes the listener list in the middle of a dispatch and removes its own node.
  // The local l still holds the listener, so the lambda is not destroyed while it runs.
  l->onTouchBegan = [&, doomed](Touch*, Event*) {
    heard.push_back("doomed");
    listen(layer, "added-late");
    doomed->removeFromParent();
    return true;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, doomed);
  listen(child(0), "below");
  tap();
  // The removed node's listener hears no end; the new listener waits for the next touch.
  EXPECT_EQ(heard, (std::vector<std::string>{"doomed", "below:began", "below:ended"}));
  heard.clear();
  tap();
  // The late listener sits on the layer itself, and a child at z 0 is drawn over its parent, so
  // "below" is heard first.
  EXPECT_EQ(heard, (std::vector<std::string>{"below:began", "added-late:began", "below:ended", "added-late:ended"}));
}

TEST_F(EventDispatcherTest, MovesAndEndsOfATouchThatNeverBeganAreIgnored) {
  listen(child(0), "n");
  // Touch id 3 has no beginning, hence no claimer to pass the move or the end to.
  dispatcher()->dispatchTouch(TouchPhase::Moved, 3, {1, 1});
  dispatcher()->dispatchTouch(TouchPhase::Ended, 3, {1, 1});
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace stage
