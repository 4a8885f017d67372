// A cached node draws its children into a picture only when what they draw changes.
#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"
#include "stage/cached_node.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;

class CachedNodeDrawing : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    auto back = Sprite::createWithTexture(solidTexture(kWidth, kHeight, {0, 0, 255, 255}));
    back->setAnchorPoint({0, 0});
    root->addChild(back);
    cache = CachedNode::create(kWidth, kHeight);
    root->addChild(cache);
    paper = Sprite::createWithTexture(solidTexture(32, 32, {255, 255, 255, 255}));
    paper->setPosition(24, 24);
    cache->addChild(paper);
    mark = Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 255, 255}));
    mark->setColor({255, 0, 0});
    mark->setPosition(20, 20);
    cache->addChild(mark);
  }
  RefPtr<Node> root = Node::create();
  RefPtr<CachedNode> cache;
  RefPtr<Sprite> paper, mark;
};

TEST_F(CachedNodeDrawing, DrawsItsChildrenAgainOnlyWhenWhatTheyDrawChanges) {
  // The first frames set up the programs' uniforms, which frames are compared by.
  drawFrame(root.get());
  Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 20, 20), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 30, 30), 255, 255, 255, 255);
  EXPECT_PIXEL(at(frame, 50, 50), 0, 0, 255, 255);
  // The window, then only the part of the picture the children drew (with a pixel to spare).
  const double still = 64.0 * 64 + 34 * 34;

  struct Case {
    const char* what;
    std::function<void()> change;
    bool redrawn;
    Vec2 probe;
    testing::Rgba expected;
  };
  const Case cases[] = {
      {"nothing changes", [] {}, false, {20, 20}, {255, 0, 0, 255}},
      {"a child moves", [this] { mark->setPosition(30, 30); }, true, {30, 30}, {255, 0, 0, 255}},
      {"a child's colour changes", [this] { mark->setColor({0, 255, 0}); }, true, {30, 30}, {0, 255, 0, 255}},
      {"a child goes", [this] { mark->removeFromParent(); }, true, {30, 30}, {255, 255, 255, 255}},
      {"and then nothing again", [] {}, false, {30, 30}, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = cache->getRedrawCount();
    c.change();
    // Drawn even when it matches the last frame, to see what it costs.
    renderer()->invalidateFrame();
    frame = drawFrame(root.get());
    EXPECT_EQ(cache->getRedrawCount(), before + (c.redrawn ? 1 : 0));
    EXPECT_PIXEL(at(frame, int(c.probe.x), int(c.probe.y)), c.expected[0], c.expected[1], c.expected[2],
                 c.expected[3]);
    if (!c.redrawn) {
      EXPECT_DOUBLE_EQ(renderer()->getDrawnPixels(), still);
    }
  }
}

}  // namespace
}  // namespace stage
