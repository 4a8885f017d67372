// Frames draw only what changed: the damage the renderer finds for each kind
// of change, and (with the draw check on) that the window then holds exactly
// what drawing the frame whole gives.
#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"
#include "stage/cached_node.h"
#include "stage/clipping_node.h"
#include "stage/render_texture.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;
using Damage = Renderer::Damage;
using Box = Renderer::DamageBox;

class Damages : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    renderer()->setDrawCheck([this](const Renderer::DrawCheckFailure& f) {
      ADD_FAILURE() << "frame " << f.frame << " differs from a whole redraw at (" << f.x << ", " << f.y << "): "
                    << int(f.damaged[0]) << "," << int(f.damaged[1]) << "," << int(f.damaged[2]) << " against "
                    << int(f.whole[0]) << "," << int(f.whole[1]) << "," << int(f.whole[2]);
    });
    root = Node::create();
    background = Sprite::createWithTexture(solidTexture(64, 64, {90, 90, 90, 255}));
    background->setPosition(32, 32);
    root->addChild(background);
    mover = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
    mover->setPosition(12, 12);
    root->addChild(mover);
    far = Sprite::createWithTexture(solidTexture(8, 8, {0, 255, 0, 255}));
    far->setPosition(52, 52);
    root->addChild(far);
    // Two sprites that overlap between x 30 and 34.
    under = Sprite::createWithTexture(solidTexture(8, 8, {0, 0, 255, 255}));
    under->setPosition(30, 40);
    root->addChild(under, 1);
    over = Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 0, 255}));
    over->setPosition(34, 40);
    root->addChild(over, 2);
    canvas = RenderTexture::create(8, 8);
    canvas->setPosition(52, 12);
    canvas->clear(1, 1, 1, 1);
    root->addChild(canvas);
    // A window of 8 x 8 points at (40, 24) onto a striped sprite.
    clip = ClippingNode::create(Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 255, 255})));
    clip->getStencil()->setPosition(44, 28);
    clip->addChild(Sprite::createWithTexture(gridTexture({{{255, 0, 255, 255}, {0, 255, 255, 255}}}, 32)));
    clip->getChildren().back()->setPosition(32, 32);
    root->addChild(clip);
  }
  void TearDown() override {
    renderer()->setDrawCheck(nullptr);
    RenderTest::TearDown();
  }
  // Queues the tree and ends the frame; whether it was drawn.
  bool frame() {
    renderer()->beginFrame();
    root->visit(renderer(), AffineTransform::IDENTITY, 0);
    return renderer()->endFrame();
  }
  static bool holds(const Box& outer, const Box& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
  }
  static Box grown(Box b, int by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

  RefPtr<Node> root;
  RefPtr<Sprite> background, mover, far, under, over;
  RefPtr<RenderTexture> canvas;
  RefPtr<ClippingNode> clip;
};

TEST_F(Damages, EachChangeDamagesWhereItWasAndWhereItIsNow) {
  struct Case {
    const char* what;
    std::function<void(Damages&)> change;
    Damage damage;
    Box changed;  // the pixels that changed (the damage holds them, and at most 2 pixels more each side)
  };
  const Box moverBox{8, 8, 16, 16};
  const Case cases[] = {
      {"nothing changes", [](Damages&) {}, Damage::None, {}},
      {"a sprite moves", [](Damages& t) { t.mover->setPosition(14, 12); }, Damage::Part, {8, 8, 18, 16}},
      {"a sprite is hidden", [](Damages& t) { t.mover->setVisible(false); }, Damage::Part, moverBox},
      {"a sprite appears",
       [](Damages& t) {
         auto s = Sprite::createWithTexture(solidTexture(4, 4, {255, 255, 255, 255}));
         s->setPosition(20, 52);
         t.root->addChild(s);
       },
       Damage::Part, {18, 50, 22, 54}},
      {"overlapping sprites swap places in the drawing order", [](Damages& t) { t.under->setLocalZOrder(3); },
       Damage::Part, {26, 36, 38, 44}},
      {"a sprite changes colour", [](Damages& t) { t.mover->setColor({0, 0, 255}); }, Damage::Part, moverBox},
      {"a sprite fades", [](Damages& t) { t.far->setOpacity(128); }, Damage::Part, {48, 48, 56, 56}},
      {"a sprite shows another texture of the same size",
       [](Damages& t) { t.mover->setTexture(solidTexture(8, 8, {0, 0, 0, 255})); }, Damage::Part, moverBox},
      {"a render target is drawn into between frames",
       [](Damages& t) {
         t.canvas->beginWithClear(0, 0, 1, 1);
         t.canvas->end();
         renderer()->render();
       },
       Damage::Part, {48, 8, 56, 16}},
      {"a clipping node's stencil moves", [](Damages& t) { t.clip->getStencil()->setPosition(46, 28); },
       Damage::Part, {40, 24, 50, 32}},
      {"what a clipping node shows moves", [](Damages& t) { t.clip->getChildren().back()->setPosition(33, 32); },
       Damage::Part, {40, 24, 48, 32}},
      {"the clear colour changes", [](Damages&) { renderer()->setClearColor({0, 0, 0.2f, 1}); }, Damage::Whole, {}},
      {"the window was damaged", [](Damages&) { renderer()->invalidateFrame(); }, Damage::Whole, {}},
      {"the window is drawn into outside a frame",
       [](Damages& t) {
         t.mover->visit(renderer(), AffineTransform::IDENTITY, 0);
         renderer()->render();
       },
       Damage::Whole, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    frame();
    frame();
    ASSERT_FALSE(frame()) << "the same tree again";
    c.change(*this);
    EXPECT_EQ(frame(), c.damage != Damage::None);
    EXPECT_EQ(renderer()->getLastDamage(), c.damage);
    const Box box = renderer()->getLastDamageBox();
    if (c.damage == Damage::Part) {
      EXPECT_TRUE(holds(box, c.changed) && holds(grown(c.changed, 2), box))
          << "damage (" << box.x0 << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ")";
      // Only the damage is filled: far less than the background's whole screen.
      EXPECT_LE(renderer()->getDrawnPixels(), 3 * grown(c.changed, 2).area());
    }
    if (c.damage == Damage::Whole) {
      EXPECT_GE(renderer()->getDrawnPixels(), 64.0 * 64.0);
    }
    EXPECT_FALSE(frame()) << "and then it is still again";
    EXPECT_EQ(renderer()->getLastDamage(), Damage::None);
  }
}

TEST_F(Damages, ACommandWithoutAKeyDrawsItsFrameAndTheNextWhole) {
  struct Marker : Node {
    void draw(Renderer* r, const AffineTransform&, uint32_t) override { r->addCommand(0, [] {}); }
  };
  frame();
  auto marker = makeRef<Marker>();
  root->addChild(marker);
  frame();
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Whole);
  root->removeChild(marker.get());
  frame();
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Whole);
  mover->setPosition(13, 12);
  frame();
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
}

TEST_F(Damages, ACachedNodeDrawnAgainDamagesOnlyItsPicture) {
  auto cached = CachedNode::create(64, 64);
  auto child = Sprite::createWithTexture(solidTexture(6, 6, {255, 128, 0, 255}));
  child->setPosition(20, 30);
  cached->addChild(child);
  root->addChild(cached, 5);
  frame();
  frame();
  ASSERT_FALSE(frame());
  child->setPosition(22, 30);
  EXPECT_TRUE(frame());
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
  // The picture shows the part drawn into, which the child's move spans.
  EXPECT_TRUE(holds(renderer()->getLastDamageBox(), {17, 27, 25, 33}));
  EXPECT_FALSE(frame());
  EXPECT_EQ(renderer()->getLastDamage(), Damage::None);
}

// A window whose back buffer is as old as the test says (the pbuffer underneath keeps everything).
class AgedView : public View {
 public:
  explicit AgedView(HeadlessView* inner) : View("aged", inner->getFrameSize()), inner_(inner) {
    setDesignResolutionSize(inner->getFrameSize().width, inner->getFrameSize().height, ResolutionPolicy::ExactFit);
  }
  bool hasContext() const override { return inner_->hasContext(); }
  void makeCurrent() override { inner_->makeCurrent(); }
  int getBufferAge() override { return age; }
  int age = 1;

 private:
  HeadlessView* inner_;
};

TEST_F(Damages, AnOlderBackBufferAlsoGetsTheDamageOfTheFramesItMissed) {
  // Kept for the test program's life: the last renderer made stays the active one.
  static RefPtr<AgedView> aged = makeRef<AgedView>(view());
  static std::unique_ptr<Renderer> own = Renderer::create(aged.get());
  ASSERT_NE(own, nullptr);
  const auto draw = [&] {
    own->beginFrame();
    root->visit(own.get(), AffineTransform::IDENTITY, 0);
    return own->endFrame();
  };
  aged->age = 2;
  draw();
  draw();
  mover->setPosition(13, 12);  // frame A: the mover's move
  draw();
  far->setOpacity(100);  // frame B: the far sprite; the buffer drawn into missed A
  draw();
  EXPECT_EQ(own->getLastDamage(), Damage::Part);
  EXPECT_TRUE(holds(own->getLastDamageBox(), {8, 8, 17, 16}));
  EXPECT_TRUE(holds(own->getLastDamageBox(), {48, 48, 56, 56}));
  const struct {
    int age;
    Damage damage;
  } ages[] = {{1, Damage::Part}, {6, Damage::Whole}, {0, Damage::Whole}};
  for (const auto& a : ages) {
    SCOPED_TRACE(a.age);
    aged->age = a.age;
    far->setOpacity(far->getOpacity() == 100 ? 120 : 100);
    draw();
    EXPECT_EQ(own->getLastDamage(), a.damage);
  }
}

}  // namespace
}  // namespace stage
