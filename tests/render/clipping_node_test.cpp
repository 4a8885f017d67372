#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/clipping_node.h"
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
  auto root = Node::create();
  auto stencil = Sprite::createWithTexture(solidTexture(20, 20, {255, 255, 255, 255}));
  stencil->setPosition(32, 32);
  auto clip = ClippingNode::create(stencil);
  auto content = Sprite::createWithTexture(solidTexture(64, 64, {255, 0, 0, 255}));
  content->setAnchorPoint({0, 0});
  clip->addChild(content);
  root->addChild(clip);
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
