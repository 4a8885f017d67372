/*
 * Checks the scene graph's nodes: transforms, drawing order, cascading colour and opacity, running
 * state, timers on removal, ownership and lookup. Geometry and tree tests mostly work on loose
 * nodes that never enter a scene. Tests of running state and timers hang their nodes under the
 * layer from runLayerScene(), since nodes enter and timers tick only in a running scene, and
 * frames() then moves time on.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "stage/node.h"
#include "stage/scheduler.h"

namespace stage {
namespace {

using testing::EngineTest;

class NodeTest : public EngineTest {};

TEST_F(NodeTest, StartsWithTheDefaultsGamesRelyOn) {
  auto n = Node::create();
  EXPECT_EQ(n->getTag(), -1);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_TRUE(n->isVisible());
  EXPECT_FALSE(n->isRunning());
  EXPECT_EQ(n->getScaleX(), 1);
  EXPECT_EQ(n->getLocalZOrder(), 0);
}

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndClockwiseRotation) {
  auto n = Node::create();
  n->setContentSize({100, 50});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(200, 300);
  // The position places the anchor, here the centre: 200 - 50 = 150 and 300 - 25 = 275.
  EXPECT_EQ(n->getBoundingBox(), Rect(150, 275, 100, 50));

  n->setScale(2, 0.5f);
  // Scaling keeps the anchor at (200, 300): the size becomes 200 x 25, so the corner is at 200 -
  // 100 and 300 - 12.5.
  EXPECT_EQ(n->getBoundingBox(), Rect(100, 287.5f, 200, 25));

  n->setScale(1);
  n->setRotation(90);  // clockwise: the node's +x axis points down
  const Rect box = n->getBoundingBox();
  // A quarter turn swaps width and height. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(box.size.width, 50, 1e-3);
  EXPECT_NEAR(box.size.height, 100, 1e-3);
  // This point lies 50 to the right of the anchor (50, 25). Turned clockwise it lies 50 below it,
  // at (200, 250).
  const Vec2 right = n->getNodeToParentTransform().apply({100, 25});  // middle of the right edge
  EXPECT_NEAR(right.x, 200, 1e-3);
  EXPECT_NEAR(right.y, 250, 1e-3);
}

TEST_F(NodeTest, ConvertsBetweenNodeAndWorldSpaceThroughParents) {
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  auto child = Node::create();
  child->setPosition(10, 20);
  parent->addChild(child);
  const Vec2 world = child->convertToWorldSpace({5, 5});
  // Child first, then parent: (5 + 10, 5 + 20) = (15, 25), doubled to (30, 50), plus (100, 100).
  EXPECT_TRUE(world.equals({130, 150}));
  EXPECT_TRUE(child->convertToNodeSpace(world).equals({5, 5}));
}

TEST_F(NodeTest, LayerScalesAboutItsAnchorButIsPlacedByItsCorner) {
  Layer* layer = runLayerScene();
  layer->setAnchorPoint({0.5f, 0});
  layer->setScaleY(0.5f);
  // The bottom edge stays put, the top comes down.
  EXPECT_TRUE(layer->convertToWorldSpace({0, 0}).equals({0, 0}));
  // Only y is scaled, about the bottom edge: 768 * 0.5 = 384. The anchor's x of 0.5 does not shift
  // the layer left.
  EXPECT_TRUE(layer->convertToWorldSpace({1024, 768}).equals({1024, 384}));
}

TEST_F(NodeTest, EqualZChildrenKeepTheOrderOfAddingAndReorderMovesOnTop) {
  auto parent = Node::create();
  std::vector<Node*> made;
  // Tags are the order of adding, so tags 0 to 4 have z 5, 0, 5, -1 and 0.
  for (int z : {5, 0, 5, -1, 0}) {
    auto c = Node::create();
    c->setTag(static_cast<int>(made.size()));
    parent->addChild(c, z);
    // Raw pointers are enough here, as the parent keeps the children alive.
    made.push_back(c.get());
  }
  std::vector<int> order;
  // The walk visits the parent too, so it is filtered out.
  parent->walkInDrawingOrder([&](Node* n) { if (n != parent.get()) order.push_back(n->getTag()); });
  // By z: tag 3 at -1, then 1 and 4 at 0, then 0 and 2 at 5.
  EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 0, 2}));

  parent->reorderChild(made[1], 0);  // same z, but now the newest of z 0
  order.clear();
  parent->walkInDrawingOrder([&](Node* n) { if (n != parent.get()) order.push_back(n->getTag()); });
  EXPECT_EQ(order, (std::vector<int>{3, 4, 1, 0, 2}));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyFromParentsThatCascade) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  parent->setOpacity(128);
  parent->setColor({255, 0, 128});
  child->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);

  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  // Switching the cascade on applies values set earlier: 128 * 128 / 255 is about 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtreeAndSetTheRunningFlag) {
  Layer* layer = runLayerScene();
  auto a = Node::create();
  auto b = Node::create();
  // b joins a before a is in the scene, so b can start running only through its parent's entry.
  a->addChild(b);
  layer->addChild(a);
  EXPECT_TRUE(a->isRunning());
  EXPECT_TRUE(b->isRunning());
  a->removeFromParent();
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(NodeTest, RemovingWithCleanupStopsTimersOfTheWholeSubtree) {
  Layer* layer = runLayerScene();
  auto a = Node::create();
  auto b = Node::create();
  a->addChild(b);
  layer->addChild(a);
  int fired = 0;
  // An interval of 0 fires once in every frame.
  b->schedule([&](float) { ++fired; }, "tick", 0);
  frames(2);
  EXPECT_EQ(fired, 2);
  a->removeFromParent();
  // Coming back does not revive the timer, because removal cleans up by default.
  layer->addChild(a);
  frames(2);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(b->isScheduled("tick"));
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsTimersForWhenTheNodeComesBack) {
  Layer* layer = runLayerScene();
  auto a = Node::create();
  layer->addChild(a);
  int fired = 0;
  a->schedule([&](float) { ++fired; }, "tick", 0);
  frames(1);
  a->removeFromParent(false);
  frames(3);
  EXPECT_EQ(fired, 1);  // paused while out of the tree
  layer->addChild(a);
  frames(1);
  // Just one more firing: the three frames spent outside the tree are not made up for.
  EXPECT_EQ(fired, 2);
}

TEST_F(NodeTest, AParentKeepsItsChildrenAliveAndReleasesThemWithItself) {
  struct Probe : Node {
    bool* destroyed;
    explicit Probe(bool* d) : destroyed(d) {}
    ~Probe() override { *destroyed = true; }
  };
  bool destroyed = false;
  {
    auto parent = Node::create();
    // The reference is a temporary, which leaves the parent as the probe's only owner.
    parent->addChild(makeRef<Probe>(&destroyed));
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST_F(NodeTest, FindsChildrenByTagAndName) {
  auto parent = Node::create();
  auto c = Node::create();
  // The third argument is a tag when it is an integer and a name when it is a string.
  parent->addChild(c, 0, 42);
  auto d = Node::create();
  parent->addChild(d, 0, std::string("OUT"));
  EXPECT_EQ(parent->getChildByTag(42), c.get());
  EXPECT_EQ(parent->getChildByName("OUT"), d.get());
  EXPECT_EQ(parent->getChildByTag(7), nullptr);
  parent->removeChildByTag(42);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, ClassNameIsTheTypeWithoutNamespace) {
  EXPECT_EQ(Node::create()->getClassName(), "Node");
  EXPECT_EQ(Layer::create()->getClassName(), "Layer");
}

}  // namespace
}  // namespace stage
