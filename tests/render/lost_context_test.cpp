#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/cached_node.h"
#include "stage/clipping_node.h"
#include "stage/gl_context.h"
#include "stage/label.h"
#include "stage/render_texture.h"
#include "stage/scene.h"
#include "stage/shader_program.h"
#include "stage/sprite.h"
#include "stage/transition.h"

#include <fstream>
#include <sstream>

namespace stage {
namespace {

using testing::RenderTest;

// A frame that uses every kind of GL object the engine makes (a picture from a
// file, a made picture, glyphs, a render target redrawn each frame, a cached
// subtree, a program of its own) is drawn the same after the context is
// replaced by an empty one, once forgetGLContext() has been told.
class LostContext : public RenderTest {};

TEST_F(LostContext, TheSameFrameIsDrawnAgainInANewContext) {
  Image picture;
  picture.width = picture.height = 16;
  picture.pixels.resize(16 * 16 * 4);
  for (int i = 0; i < 16 * 16; ++i) {
    uint8_t* p = &picture.pixels[i * 4];
    p[0] = (i % 16) * 16, p[1] = 200, p[2] = (i / 16) * 16, p[3] = 255;
  }
  writeAsset("tile.png", picture);
  std::ifstream font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  ASSERT_TRUE(font) << "install fonts-dejavu-core";
  std::ostringstream fontBytes;
  fontBytes << font.rdbuf();
  writeAsset("fonts/Test Sans.ttf", fontBytes.str());

  auto root = Node::create();
  auto fromFile = Sprite::create("tile.png");
  fromFile->setPosition(10, 54);
  root->addChild(fromFile);
  auto made = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
  made->setPosition(54, 54);
  root->addChild(made);
  auto label = Label::createWithTTF("Hi", "fonts/Test Sans.ttf", 18);
  label->setPosition(32, 32);
  root->addChild(label);
  // A target drawn from a clear every frame (as a transition's pictures are).
  auto target = RenderTexture::create(kWidth, kHeight);
  target->setPosition(32, 32);
  root->addChild(target);
  auto inTarget = Sprite::createWithTexture(solidTexture(6, 6, {0, 0, 255, 255}));
  inTarget->setPosition(10, 10);
  auto cached = CachedNode::create(kWidth, kHeight);
  auto inCache = Sprite::createWithTexture(solidTexture(6, 6, {255, 255, 0, 255}));
  inCache->setPosition(54, 10);
  cached->addChild(inCache);
  root->addChild(cached);
  auto tinted = Sprite::createWithTexture(solidTexture(6, 6, {255, 255, 255, 255}));
  tinted->setGLProgram(GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColorAdd));
  tinted->setPosition(32, 10);
  root->addChild(tinted);

  const auto frame = [&] {
    target->beginWithClear(0, 0, 0, 0);
    inTarget->visit(renderer(), AffineTransform::IDENTITY, 0);
    target->end();
    return drawFrame(root.get());
  };
  frame();
  const Image before = frame();
  const size_t failedBefore = TextureCache::getInstance().getFailedLoadCount();

  ASSERT_TRUE(view()->replaceContext());
  forgetGLContext();
  const Image after = frame();

  EXPECT_EQ(TextureCache::getInstance().getFailedLoadCount(), failedBefore);
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  int differing = 0;
  for (size_t i = 0; i < before.pixels.size(); ++i) differing += std::abs(before.pixels[i] - after.pixels[i]) > testing::kTolerance;
  EXPECT_EQ(differing, 0);
  // Each part is really there (not two blank frames alike).
  EXPECT_PIXEL(at(after, 54, 54), 255, 0, 0, 255);
  EXPECT_PIXEL(at(after, 10, 10), 0, 0, 255, 255);
  EXPECT_PIXEL(at(after, 54, 10), 255, 255, 0, 255);
  EXPECT_PIXEL(at(after, 32, 10), 255, 255, 255, 255);
  EXPECT_GT(at(after, 10, 54)[1], 150);
}

// A window without a stencil draws a frame with a clipping node through a
// picture of the renderer's with one: the picture is made again in the new
// context, and the frame still clips.
TEST_F(LostContext, AClippedFrameIsClippedAgainInANewContext) {
  const auto [root, clip, stencil] = clippedSquare();
  drawFrame(root.get());
  const Image before = drawFrame(root.get());
  ASSERT_TRUE(renderer()->isDrawingThroughStencilFrame());

  ASSERT_TRUE(view()->replaceContext());
  forgetGLContext();
  const Image after = drawFrame(root.get());
  EXPECT_TRUE(renderer()->isDrawingThroughStencilFrame());
  EXPECT_EQ(renderer()->getLastDamage(), Renderer::Damage::Whole);
  EXPECT_TRUE(after.pixels == before.pixels) << "the clipped frame differs after the context was replaced";
  EXPECT_PIXEL(at(after, 32, 32), 255, 0, 0, 255);
  EXPECT_PIXEL(at(after, 10, 10), 0, 0, 0, 255);
  // The next change is drawn in part again, in the new picture.
  stencil->setPosition(40, 40);
  const Image moved = drawFrame(root.get());
  EXPECT_EQ(renderer()->getLastDamage(), Renderer::Damage::Part);
  EXPECT_PIXEL(at(moved, 48, 48), 255, 0, 0, 255);
  EXPECT_PIXEL(at(moved, 24, 24), 0, 0, 0, 255);
}

// A painting kept only in its target (the colouring canvas) cannot be read
// back once the context is gone: it starts again transparent, and new paint
// lands on it as before.
TEST_F(LostContext, APaintedTargetStartsAgainTransparent) {
  auto canvas = RenderTexture::create(kWidth, kHeight);
  canvas->setPosition(32, 32);
  auto root = Node::create();
  root->addChild(canvas);
  const auto dab = [&](Vec2 where) {
    canvas->begin();
    auto brush = Sprite::createWithTexture(solidTexture(8, 8, {0, 255, 0, 255}));
    brush->setPosition(where);
    brush->visit(renderer(), AffineTransform::IDENTITY, 0);
    canvas->end();
    renderer()->render();
  };
  dab({20, 20});
  EXPECT_PIXEL(at(drawFrame(root.get()), 20, 20), 0, 255, 0, 255);

  ASSERT_TRUE(view()->replaceContext());
  forgetGLContext();
  EXPECT_PIXEL(at(drawFrame(root.get()), 20, 20), 0, 0, 0, 255);
  dab({40, 40});
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 40, 40), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 20, 20), 0, 0, 0, 255);
}

// A target kept through a lost context starts from the copy read back last
// (the page going to the background), the paint after it lost; a clear lets go of the copy.
TEST_F(LostContext, AKeptTargetStartsFromItsLastCopy) {
  auto canvas = RenderTexture::create(kWidth, kHeight);
  canvas->setPosition(32, 32);
  canvas->setKeptThroughContextLoss(true);
  auto root = Node::create();
  root->addChild(canvas);
  const auto dab = [&](Vec2 where, testing::Rgba colour) {
    canvas->begin();
    auto brush = Sprite::createWithTexture(solidTexture(8, 8, colour));
    brush->setPosition(where);
    brush->visit(renderer(), AffineTransform::IDENTITY, 0);
    canvas->end();
    renderer()->render();
  };
  const auto lose = [&] {
    ASSERT_TRUE(view()->replaceContext());
    forgetGLContext();
  };
  dab({20, 20}, {0, 255, 0, 255});
  drawFrame(root.get());
  ASSERT_TRUE(RenderTexture::keepForContextLoss());
  dab({40, 40}, {255, 0, 0, 255});
  lose();
  // The first paint after the loss lands beside what came back.
  dab({10, 50}, {0, 0, 255, 255});
  Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 20, 20), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 40, 40), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 10, 50), 0, 0, 255, 255);

  // A second loss gives back the same copy; after a clear, nothing.
  lose();
  EXPECT_PIXEL(at(drawFrame(root.get()), 20, 20), 0, 255, 0, 255);
  canvas->clear(0, 0, 0, 0);
  dab({40, 40}, {255, 0, 0, 255});
  lose();
  frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 20, 20), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 40, 40), 0, 0, 0, 255);
}

// A transition keeps its picture of the old scene while that scene stands
// still; after a lost context the picture is taken again, so the old scene
// still shows where it did.
TEST_F(LostContext, ATransitionTakesItsPictureAgain) {
  const auto filled = [&](testing::Rgba colour) {
    auto scene = Scene::create();
    auto back = Sprite::createWithTexture(solidTexture(kWidth, kHeight, colour));
    back->setAnchorPoint({0, 0});
    scene->addChild(back);
    return scene;
  };
  director()->runWithScene(filled({255, 0, 0, 255}));
  frames(1);
  director()->replaceScene(TransitionFadeUp::create(1.0f, filled({0, 0, 255, 255})));
  frames(20);
  ASSERT_TRUE(view()->replaceContext());
  forgetGLContext();
  frames(1);  // a third of the way: the old scene's tiles still cover the top
  const Image frame = renderer()->captureScreen();
  EXPECT_PIXEL(at(frame, 32, 1), 0, 0, 255, 255);
  EXPECT_PIXEL(at(frame, 32, 62), 255, 0, 0, 255);
}

}  // namespace
}  // namespace stage
