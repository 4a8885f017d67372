#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"
#include "stage/clipping_node.h"
#include "stage/platform/headless_view.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;

class ClippingNodeDrawing : public RenderTest {
 protected:
  // A 16 x 16 hole: fully opaque in its middle 8 x 8, nearly transparent (alpha 5) around it.
  RefPtr<Texture2D> hole() {
    const testing::Rgba faint{255, 255, 255, 5}, solid{255, 255, 255, 255};
    return gridTexture({{faint, faint, faint, faint},
                        {faint, solid, solid, faint},
                        {faint, solid, solid, faint},
                        {faint, faint, faint, faint}},
                       4);
  }
};

TEST_F(ClippingNodeDrawing, ShowsChildrenOnlyInsideTheStencil) {
  const auto [root, clip, stencil] = clippedSquare();
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 32, 32), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 23, 23), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 20, 32), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 32, 45), 0, 0, 0, 255);
  // The stencil itself never shows.
  clip->removeAllChildren();
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
}

// The hidden-objects lens: the front covers the picture everywhere inside its
// rectangle except where the moving hole is opaque enough.
TEST_F(ClippingNodeDrawing, ANestedInvertedClipWithAlphaThresholdCutsAMovingHole) {
  auto root = Node::create();
  auto picture = Sprite::createWithTexture(solidTexture(64, 64, {255, 0, 0, 255}));
  picture->setAnchorPoint({0, 0});
  root->addChild(picture);

  auto front = Sprite::createWithTexture(solidTexture(40, 40, {0, 255, 0, 255}));
  front->setPosition(32, 32);  // x and y 12..52
  auto outer = ClippingNode::create(front);
  auto lens = ClippingNode::create();
  lens->setInverted(true);
  lens->setAlphaThreshold(0.05f);
  lens->addChild(front);
  // Beyond the front: drawn in the lens clip but cut off by the outer clip.
  auto wide = Sprite::createWithTexture(solidTexture(64, 4, {0, 0, 255, 255}));
  wide->setPosition(32, 50);
  lens->addChild(wide);
  auto lensStencil = Node::create();
  auto holeSprite = Sprite::createWithTexture(hole());
  lensStencil->addChild(holeSprite);
  lensStencil->setPosition(24, 24);
  lens->setStencil(lensStencil);
  outer->addChild(lens);
  root->addChild(outer);

  for (const Vec2 at_ : {Vec2(24, 24), Vec2(40, 36)}) {
    SCOPED_TRACE(::testing::Message() << "hole at " << at_.x << ", " << at_.y);
    lensStencil->setPosition(at_);
    const Image frame = drawFrame(root.get());
    const int hx = static_cast<int>(at_.x), hy = static_cast<int>(at_.y);
    // The opaque middle of the hole shows the picture behind the front.
    EXPECT_PIXEL(at(frame, hx, hy), 255, 0, 0, 255);
    EXPECT_PIXEL(at(frame, hx - 3, hy + 3), 255, 0, 0, 255);
    // The faint ring is under the threshold: the front still covers it.
    EXPECT_PIXEL(at(frame, hx - 6, hy), 0, 255, 0, 255);
    EXPECT_PIXEL(at(frame, hx, hy + 6), 0, 255, 0, 255);
    // Outside the front's rectangle the picture shows, and the wide strip is cut off.
    EXPECT_PIXEL(at(frame, 6, 32), 255, 0, 0, 255);
    EXPECT_PIXEL(at(frame, 6, 50), 255, 0, 0, 255);
    EXPECT_PIXEL(at(frame, 32, 50), 0, 0, 255, 255);
  }
  // The old place of the hole is covered again.
  EXPECT_PIXEL(at(drawFrame(root.get()), 24, 24), 0, 255, 0, 255);
}

TEST_F(ClippingNodeDrawing, LeavesTheStencilStateAsItFoundItForLaterDrawing) {
  auto root = Node::create();
  auto stencil = Sprite::createWithTexture(solidTexture(10, 10, {255, 255, 255, 255}));
  stencil->setPosition(10, 10);
  auto clip = ClippingNode::create(stencil);
  auto inside = Sprite::createWithTexture(solidTexture(64, 64, {255, 0, 0, 255}));
  inside->setAnchorPoint({0, 0});
  clip->addChild(inside);
  root->addChild(clip);
  auto after = Sprite::createWithTexture(solidTexture(8, 8, {0, 255, 0, 255}));
  after->setPosition(50, 50);
  root->addChild(after);
  // A clipping node without a stencil draws its children unclipped.
  auto open = ClippingNode::create();
  auto free = Sprite::createWithTexture(solidTexture(4, 4, {0, 0, 255, 255}));
  free->setPosition(50, 10);
  open->addChild(free);
  root->addChild(open);
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 10, 10), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 30, 30), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 50, 50), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 50, 10), 0, 0, 255, 255);
}

// The clipping nodes save and restore the stencil state from the renderer's
// note of it, not from GL: the note must be GL's own state all the way through
// a frame, inside nested (and inverted) clips and after them.
TEST_F(ClippingNodeDrawing, TheRenderersNoteOfTheStencilStateIsGLsThroughNestedClips) {
  struct Seen {
    Renderer::StencilState noted;
    GLint test = 0, writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, depthFail = 0, depthPass = 0;
  };
  std::vector<Seen> seen;
  auto look = [&seen] {
    Seen s;
    s.noted = renderer()->getStencilState();
    s.test = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &s.func);
    glGetIntegerv(GL_STENCIL_REF, &s.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
    seen.push_back(s);
  };
  // A node that looks at the state where it is drawn.
  class Looking : public Node {
   public:
    explicit Looking(std::function<void()> look) : look_(std::move(look)) {}
    void draw(Renderer* renderer, const AffineTransform&, uint32_t) override { renderer->addCommand(getGlobalZOrder(), look_); }
   private:
    std::function<void()> look_;
  };
  auto root = Node::create();
  root->addChild(makeRef<Looking>(look));
  auto outer = ClippingNode::create(Sprite::createWithTexture(solidTexture(40, 40, {255, 255, 255, 255})));
  outer->addChild(makeRef<Looking>(look));
  auto lens = ClippingNode::create(Sprite::createWithTexture(hole()));
  lens->setInverted(true);
  lens->setAlphaThreshold(0.05f);
  lens->addChild(Sprite::createWithTexture(solidTexture(64, 64, {255, 0, 0, 255})));
  lens->addChild(makeRef<Looking>(look));
  outer->addChild(lens);
  outer->addChild(makeRef<Looking>(look));
  root->addChild(outer);
  root->addChild(makeRef<Looking>(look));
  drawFrame(root.get());
  look();
  ASSERT_EQ(seen.size(), 6u);
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "look " << i);
    const Seen& s = seen[i];
    EXPECT_EQ(s.noted.test, s.test != 0);
    // GL keeps as many mask bits as the stencil has: compare those.
    EXPECT_EQ(s.noted.writeMask & 0xFF, static_cast<GLuint>(s.writeMask) & 0xFF);
    EXPECT_EQ(s.noted.valueMask & 0xFF, static_cast<GLuint>(s.valueMask) & 0xFF);
    EXPECT_EQ(s.noted.func, static_cast<GLenum>(s.func));
    EXPECT_EQ(s.noted.ref, s.ref);
    EXPECT_EQ(s.noted.fail, static_cast<GLenum>(s.fail));
    EXPECT_EQ(s.noted.depthFail, static_cast<GLenum>(s.depthFail));
    EXPECT_EQ(s.noted.depthPass, static_cast<GLenum>(s.depthPass));
  }
  // Inside both clips the content is tested against two bits; after them, no test.
  EXPECT_TRUE(seen[2].noted.test);
  EXPECT_EQ(seen[2].noted.valueMask & 0xFF, 3u);
  EXPECT_FALSE(seen[4].noted.test);
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

// The render tests' pbuffer has colour alone, as the game's window: frames
// with a clipping node are drawn into the renderer's window-sized picture with
// a stencil and copied into the window; frames without one into the window.
class ClippingInAWindowWithoutStencil : public ClippingNodeDrawing {
 protected:
  void SetUp() override {
    ClippingNodeDrawing::SetUp();
    root = Node::create();
    auto picture = Sprite::createWithTexture(solidTexture(64, 64, {255, 0, 0, 255}));
    picture->setAnchorPoint({0, 0});
    root->addChild(picture);
    mover = Sprite::createWithTexture(solidTexture(4, 4, {255, 255, 0, 255}));
    mover->setPosition(58, 6);
    root->addChild(mover);
    // The lens: a front over x and y 12..52 with a hole cut by an inverted clip.
    auto front = Sprite::createWithTexture(solidTexture(40, 40, {0, 255, 0, 255}));
    front->setPosition(32, 32);
    lens = ClippingNode::create(front);
    auto inner = ClippingNode::create();
    inner->setInverted(true);
    inner->setAlphaThreshold(0.05f);
    inner->addChild(front);
    lensHole = Sprite::createWithTexture(hole());
    lensHole->setPosition(24, 24);
    inner->setStencil(lensHole);
    lens->addChild(inner);
  }
  // The window as it shows the last frame equals the same frame drawn whole.
  void expectAsDrawnWhole(const Image& shown) {
    renderer()->invalidateFrame();
    const Image whole = drawFrame(root.get());
    ASSERT_EQ(shown.pixels.size(), whole.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differing, 0u) << "channels of the window that differ from the frame drawn whole";
  }

  RefPtr<Node> root;
  RefPtr<Sprite> mover, lensHole;
  RefPtr<ClippingNode> lens;
};

TEST_F(ClippingInAWindowWithoutStencil, EnteringAndLeavingTheClipSwitchesPathsWithoutAWrongFrame) {
  using Damage = Renderer::Damage;
  struct Step {
    const char* what;
    std::function<void()> change;
    bool throughStencil;
    Damage damage;
  };
  const Step steps[] = {
      {"no clip", [] {}, false, Damage::Whole},
      {"the lens comes", [&] { root->addChild(lens); }, true, Damage::Whole},
      {"the hole moves", [&] { lensHole->setPosition(40, 36); }, true, Damage::Part},
      {"a sprite outside the lens moves", [&] { mover->setPosition(58, 10); }, true, Damage::Part},
      {"the lens goes", [&] { root->removeChild(lens.get()); }, false, Damage::Whole},
      {"the sprite moves again", [&] { mover->setPosition(54, 10); }, false, Damage::Part},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const Image shown = drawFrame(root.get());
    EXPECT_EQ(renderer()->isDrawingThroughStencilFrame(), step.throughStencil);
    EXPECT_EQ(renderer()->getLastDamage(), step.damage);
    const Vec2 at_ = lensHole->getPosition();
    const bool clipped = lens->getParent() != nullptr;
    // The hole shows the picture; the faint ring round it and the rest of the front do not.
    EXPECT_PIXEL(at(shown, int(at_.x), int(at_.y)), 255, 0, 0, 255);
    const testing::Rgba ring = clipped ? testing::Rgba{0, 255, 0, 255} : testing::Rgba{255, 0, 0, 255};
    EXPECT_PIXEL(at(shown, int(at_.x) - 6, int(at_.y)), ring[0], ring[1], ring[2], ring[3]);
    EXPECT_PIXEL(at(shown, int(mover->getPosition().x), int(mover->getPosition().y)), 255, 255, 0, 255);
    expectAsDrawnWhole(shown);
  }
}

// The lens drawn through the picture with a stencil and copied into the
// window comes out as in a view with a stencil of its own, pixel for pixel,
// drawn whole and in part.
TEST_F(ClippingInAWindowWithoutStencil, DrawsAsAViewWithAStencilOfItsOwn) {
  root->addChild(lens);
  auto stencilled = HeadlessView::create("with stencil", Size(kWidth, kHeight), View::Buffers::DepthStencil);
  ASSERT_NE(stencilled, nullptr);
  stencilled->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
  std::unique_ptr<Renderer> own = Renderer::create(stencilled.get());
  ASSERT_NE(own, nullptr);
  const auto drawOwn = [&] {
    own->beginFrame();
    root->visit(own.get(), AffineTransform::IDENTITY, 0);
    own->endFrame();
    return own->captureScreen();
  };
  for (const Vec2 place : {Vec2(24, 24), Vec2(37.5f, 30.25f), Vec2(44, 44)}) {
    SCOPED_TRACE(::testing::Message() << "hole at " << place.x << ", " << place.y);
    lensHole->setPosition(place);
    lensHole->setRotation(place.x == 44 ? 30 : 0);
    const Image expected = drawOwn();
    EXPECT_FALSE(own->isDrawingThroughStencilFrame());
    const Image shown = drawFrame(root.get());
    EXPECT_TRUE(renderer()->isDrawingThroughStencilFrame());
    EXPECT_EQ(renderer()->getLastDamage(), place.x == 24 ? Renderer::Damage::Whole : Renderer::Damage::Part);
    ASSERT_EQ(shown.pixels.size(), expected.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differing, 0u) << "channels that differ from the view with a stencil";
    EXPECT_PIXEL(at(shown, int(place.x), int(place.y)), 255, 0, 0, 255);
  }
  own.reset();
  stencilled->end();
}

// The picture with the stencil keeps every frame, so a frame is drawn into it
// in part, but a window whose back buffer is older than the last frame gets
// all of it, and one that keeps it gets the damage alone.
TEST_F(ClippingInAWindowWithoutStencil, AWindowThatMissedFramesGetsThePictureWhole) {
  auto aged = makeRef<testing::AgedView>(view());
  std::unique_ptr<Renderer> own = Renderer::create(aged.get());
  ASSERT_NE(own, nullptr);
  root->addChild(lens);
  const auto draw = [&] {
    own->beginFrame();
    root->visit(own.get(), AffineTransform::IDENTITY, 0);
    own->endFrame();
  };
  for (const int age : {2, 0, 1}) {
    SCOPED_TRACE(age);
    aged->age = age;
    draw();
    // What an old back buffer holds: anything.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mover->setPosition(mover->getPosition() + Vec2(0, 2));
    draw();
    EXPECT_TRUE(own->isDrawingThroughStencilFrame());
    EXPECT_EQ(own->getLastDamage(), Renderer::Damage::Part);
    const Image shown = own->captureScreen();
    const Vec2 moved = mover->getPosition();
    EXPECT_PIXEL(at(shown, int(moved.x), int(moved.y)), 255, 255, 0, 255);
    // Far from the damage the blue is gone only when the whole picture was copied.
    if (age == 1) {
      EXPECT_PIXEL(at(shown, 4, 60), 0, 0, 255, 255);
      EXPECT_PIXEL(at(shown, 32, 32), 0, 0, 255, 255);
    } else {
      EXPECT_PIXEL(at(shown, 4, 60), 255, 0, 0, 255);
      EXPECT_PIXEL(at(shown, 32, 32), 0, 255, 0, 255);
    }
  }
}

}  // namespace
}  // namespace stage
