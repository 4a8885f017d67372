// A frame that would look exactly like the last one drawn is not drawn again.
#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"
#include "stage/actions.h"
#include "stage/clipping_node.h"
#include "stage/render_texture.h"
#include "stage/scene.h"
#include "stage/shader_program.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;

// The members are public because TEST_F bodies belong to a derived class, and the case table
// reaches them through a StillFrames&, which protected access would not allow.
class StillFrames : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    root = Node::create();
    sprite = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
    sprite->setPosition(20, 20);
    root->addChild(sprite);
    canvas = RenderTexture::create(8, 8);
    canvas->setPosition(44, 44);
    root->addChild(canvas);
    // The clip puts stencil steps into each frame, so the still case covers them as well as plain
    // sprites.
    clip = ClippingNode::create(Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 255, 255})));
    clip->getStencil()->setPosition(40, 20);
    clip->addChild(Sprite::createWithTexture(solidTexture(64, 64, {0, 0, 255, 255})));
    root->addChild(clip);
  }
  // Queues the tree and ends the frame; whether it was drawn.
  bool frame() { return endFrameOf(root.get()); }
  // These references are held besides the tree's own, so a node taken out of root survives and can
  // be added again.
  RefPtr<Node> root;
  RefPtr<Sprite> sprite;
  RefPtr<RenderTexture> canvas;
  RefPtr<ClippingNode> clip;
};

TEST_F(StillFrames, OnlyAFrameThatLooksDifferentIsDrawn) {
  struct Case {
    const char* what;
    // Runs once the tree has been seen to stand still; `drawn` is what the very next frame must
    // report.
    std::function<void(StillFrames&)> change;
    bool drawn;
  };
  const Case cases[] = {
      {"nothing changes (a clipping node's steps included)", [](StillFrames&) {}, false},
      {"a sprite moves", [](StillFrames& t) { t.sprite->setPosition(21, 20); }, true},
      {"a sprite fades", [](StillFrames& t) { t.sprite->setOpacity(200); }, true},
      {"a sprite flips", [](StillFrames& t) { t.sprite->setFlippedX(true); }, true},
      {"a sprite is hidden", [](StillFrames& t) { t.sprite->setVisible(false); }, true},
      {"a sprite's blend changes", [](StillFrames& t) { t.sprite->setBlendFunc(BlendFunc::ADDITIVE); }, true},
      {"the texture's sampling changes", [](StillFrames& t) { t.sprite->getTexture()->setAliasTexParameters(true); },
       true},
      {"a render target is drawn into between frames", [](StillFrames& t) {
         // No node changes here. Only the canvas's contents do, and render() carries the commands
         // out before the next frame is queued.
         t.canvas->beginWithClear(0, 1, 0, 1);
         t.canvas->end();
         Renderer::getActive()->render();
       }, true},
      {"a program's uniform changes", [](StillFrames& t) {
         auto program = RefPtr<GLProgram>(GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColorAlphaTest));
         t.sprite->setGLProgram(program);
         program->setUniformFloat(GLProgram::kUniformNameAlphaThreshold, 0.25f);
         // Swapping the program is itself a visible change. It is used up here, so that the step
         // from 0.25 to 0.5 is all that is left for the loop's own check.
         EXPECT_TRUE(t.frame());
         t.frame();  // its first use gives it the projection uniform
         program->setUniformFloat(GLProgram::kUniformNameAlphaThreshold, 0.25f);  // the same value: still
         EXPECT_FALSE(t.frame());
         program->setUniformFloat(GLProgram::kUniformNameAlphaThreshold, 0.5f);
       }, true},
      {"the clear colour changes", [](StillFrames&) { renderer()->setClearColor({0, 0, 0.2f, 1}); }, true},
      {"the window was damaged", [](StillFrames&) { renderer()->invalidateFrame(); }, true},
      {"a screenshot is asked for", [](StillFrames& t) {
         // The picture stays the same, so the request alone has to force the drawing, and for one
         // frame only.
         renderer()->requestScreenshot((t.assetDir() / "still.png").string());
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Builds a new tree for each case, so a sprite hidden or blended by one case is not carried
    // into the next.
    SetUp();
    // A new render target clears itself first: that frame is drawn, and the next.
    frame();
    frame();
    // An assertion, not an expectation: without a still starting point the result after the change
    // would prove nothing.
    ASSERT_FALSE(frame()) << "the same tree again";
    c.change(*this);
    EXPECT_EQ(frame(), c.drawn);
    // The changed frame must become the new one to compare with, so one change costs one drawn
    // frame.
    EXPECT_FALSE(frame()) << "and then it is still again";
  }
}

TEST_F(StillFrames, ACommandWithoutAKeyMakesEveryFrameDrawnAndTheScreenKeepsTheLastPicture) {
  struct Marker : Node {
    // The callback does nothing, so the picture is the same each time; the frame is drawn only
    // because the command has no key to compare.
    void draw(Renderer* r, const AffineTransform&, uint32_t) override { r->addCommand(0, [] {}); }
  };
  root->addChild(makeRef<Marker>());
  EXPECT_TRUE(frame());
  // This is the telling check, as the tree has not changed since the frame before.
  EXPECT_TRUE(frame());
  root->removeAllChildren();
  root->addChild(sprite);
  // Drawn without the marker, this frame is both the reference picture and the one the next frame
  // is compared with.
  const Image drawn = drawFrame(root.get());
  EXPECT_FALSE(frame());
  // The window still holds the picture of the last frame drawn.
  EXPECT_EQ(renderer()->captureScreen().pixels, drawn.pixels);
}

TEST_F(StillFrames, TheDirectorDrawsWhileAnActionMovesAndStopsWhenItEnds) {
  auto scene = Scene::create();
  scene->addChild(root);
  director()->runWithScene(scene);
  // The move lasts three frames and the loop runs six, which leaves frames at the end where
  // nothing moves.
  sprite->runAction(MoveBy::create(3 * kFrame, Vec2(3, 0)));
  std::vector<bool> drawn;
  for (int i = 0; i < 6; ++i) {
    director()->mainLoop(kFrame);
    // Read after each pass, because the timing describes only the latest frame.
    drawn.push_back(director()->getLastFrameTiming().drawn);
  }
  // The first frame, three of movement (the last lands on the end point), then still.
  EXPECT_EQ(drawn, (std::vector<bool>{true, true, true, false, false, false}));
}

}  // namespace
}  // namespace stage
