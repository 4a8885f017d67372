/*
 * Exercises the renderer's queue by building a small node tree, drawing it and checking pixels,
 * draw calls or quad counts. Visiting a tree only queues quads and custom commands; they run when
 * the queue is rendered, in queue order where global z is equal. Many tests go through drawFrame,
 * while others drive beginFrame, visit, render and endFrame by hand to place a step between them.
 * The probe nodes queue lambdas from their draw methods, so that a callback runs at a known place
 * among the sprites.
 */
#include <gtest/gtest.h>

#include <functional>

#include "render_fixture.h"
#include "stage/shader_program.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;
using testing::Rgba;

// A solid-colour program like the game's hit-test shader: red and blue from
// integer uniforms, alpha from the texture.
constexpr const char* kSolidVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec2 v_texCoord;
void main() { gl_Position = u_projection * a_position; v_texCoord = a_texCoord; }
)";
// The colour is multiplied by the texture's alpha, so the output is premultiplied: u_color_red 255
// over a texel of alpha 0.5 gives red 0.5. Green is fixed at 0 and the vertex stage passes no
// a_color on, so neither the picture's colours nor a sprite's tint show through this program.
constexpr const char* kSolidFragment = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform int u_color_red;
uniform int u_color_blue;
void main() {
  float a = texture2D(u_texture, v_texCoord).a;
  gl_FragColor = vec4(float(u_color_red) / 255.0 * a, 0.0, float(u_color_blue) / 255.0 * a, a);
}
)";

class RendererQueue : public RenderTest {
 protected:
  RefPtr<Node> root = Node::create();
  // The sprite is centred on (x, y) and appended to root, so the order of the calls is the drawing
  // order at equal z. The returned reference lets a test go on changing the sprite after it is in
  // the tree, or keep it when root drops its children.
  RefPtr<Sprite> addSprite(const RefPtr<Texture2D>& texture, float x, float y) {
    auto s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    root->addChild(s);
    return s;
  }
};

TEST_F(RendererQueue, StartsAndStopsCleanly) {
  // Without the director's, the newest renderer alive is the active one.
  director()->setRenderer(nullptr);
  {
    // The inner scope matters: scratch must die at its closing brace for the last check to see the
    // active renderer fall back to the fixture's.
    auto scratch = Renderer::create(view());
    ASSERT_NE(scratch, nullptr);
    scratch->beginFrame();
    scratch->endFrame();
    EXPECT_EQ(scratch->getDrawCalls(), 0u);
    EXPECT_EQ(Renderer::getActive(), scratch.get());
    // Creation fails for this view, and the failed attempt must not take over as the active
    // renderer, which the next line checks.
    EXPECT_EQ(Renderer::create(View::create("no gl", {8, 8}).get()), nullptr);
    EXPECT_EQ(Renderer::getActive(), scratch.get());
  }
  EXPECT_EQ(Renderer::getActive(), renderer());
}

TEST_F(RendererQueue, BatchesQuadsUntilTextureProgramOrBlendChanges) {
  // Batches are counted on whole frames: a frame drawn in part leaves out
  // the quads outside its damage, which depends on the frame before.
  renderer()->setDamageRedraw(false);
  auto a = solidTexture(2, 2, {255, 0, 0, 255});
  auto b = solidTexture(2, 2, {0, 255, 0, 255});
  // The x positions run from 1 to 60 and then start again, so later sprites lie on earlier ones.
  // Overlap does not split a batch: 100 quads with one texture, program and blend make a single
  // draw.
  for (int i = 0; i < 100; ++i) addSprite(a, 1 + i % 60, 10);
  drawFrame(root.get());
  EXPECT_EQ(renderer()->getDrawCalls(), 1u);
  EXPECT_EQ(renderer()->getDrawnQuads(), 100u);

  // The order is now a, b, a. The queue keeps drawing order instead of gathering quads by texture,
  // so the last sprite cannot join the first batch and three draws result.
  addSprite(b, 5, 20);
  addSprite(a, 5, 30);
  drawFrame(root.get());
  EXPECT_EQ(renderer()->getDrawCalls(), 3u);

  root->removeAllChildren();
  addSprite(a, 5, 5);
  addSprite(a, 6, 5)->setBlendFunc(BlendFunc::ADDITIVE);
  addSprite(a, 7, 5)->setGLProgram(GLProgram::createWithSources(kSolidVertex, kSolidFragment));
  drawFrame(root.get());
  EXPECT_EQ(renderer()->getDrawCalls(), 3u);
}

TEST_F(RendererQueue, ABatchLargerThanOneGLCallDrawsEveryQuadInItsPlace) {
  // Under llvmpipe a batch goes to GL in calls of kSoftwareQuadsPerCall
  // quads, each from its own first vertex: 441 quads make three calls and a
  // part, and every quad must land where it was put, with its own colour.
  renderer()->setDamageRedraw(false);
  auto white = solidTexture(2, 2, {255, 255, 255, 255});
  constexpr int kSide = 21;
  // Keeps the test meaningful if the constant grows: the grid must still need more than two full
  // GL calls, or the later first-vertex offsets would go untested.
  static_assert(kSide * kSide > 2 * Renderer::kSoftwareQuadsPerCall);
  for (int i = 0; i < kSide * kSide; ++i) {
    // Sprites of 2 x 2 stand 3 apart, which leaves a gap of one pixel between neighbours. The last
    // centre is 2 + 3 * 20 = 62, so the grid still fits the 64-pixel frame.
    auto sprite = addSprite(white, 2.0f + 3 * (i % kSide), 2.0f + 3 * (i / kSide));
    // Red encodes the column and green the row, so a misplaced quad shows up as a wrong colour.
    // Quad 43 is column 1, row 2: centre (5, 8), colour (12, 24, 200). The largest value, 12 * 20
    // = 240, fits a uint8_t.
    sprite->setColor({static_cast<uint8_t>(12 * (i % kSide)), static_cast<uint8_t>(12 * (i / kSide)), 200});
  }
  const Image frame = drawFrame(root.get());
  // The draw count is one per batch, however many GL calls the batch was divided into.
  EXPECT_EQ(renderer()->getDrawCalls(), 1u);
  EXPECT_EQ(renderer()->getDrawnQuads(), size_t(kSide * kSide));
  for (int i = 0; i < kSide * kSide; ++i) {
    SCOPED_TRACE(i);
    EXPECT_PIXEL(at(frame, 2 + 3 * (i % kSide), 2 + 3 * (i / kSide)), 12 * (i % kSide), 12 * (i / kSide), 200, 255);
  }
  // Between the quads, nothing.
  EXPECT_PIXEL(at(frame, 3, 3), 0, 0, 0, 255);
}

TEST_F(RendererQueue, OpaqueWhiteAndTintedSpritesOfOneTextureShareADrawAndEachKeepsItsColour) {
  // White sprites skip the colour multiply; a tinted or faded one in the same
  // batch must still be multiplied, whichever comes first.
  auto picture = solidTexture(4, 4, {200, 100, 50, 255});
  struct Case {
    Color3B colour;
    uint8_t opacity;
    Rgba expected;
  };
  // The order puts a tinted sprite before a white one and a white one before a faded one, so both
  // transitions occur within the batch. At opacity 128 the picture gives 200 * 128 / 255 = 100
  // over black, and likewise 50 and 25.
  const Case cases[] = {{{255, 0, 0}, 255, {200, 0, 0, 255}},
                        {{255, 255, 255}, 255, {200, 100, 50, 255}},
                        {{255, 255, 255}, 128, {100, 50, 25, 255}},
                        {{0, 255, 255}, 255, {0, 100, 50, 255}},
                        {{255, 255, 255}, 255, {200, 100, 50, 255}}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto sprite = addSprite(picture, 6 + 10 * float(i), 32);
    sprite->setColor(cases[i].colour);
    sprite->setOpacity(cases[i].opacity);
  }
  const Image frame = drawFrame(root.get());
  EXPECT_EQ(renderer()->getDrawCalls(), 1u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Rgba& e = cases[i].expected;
    EXPECT_PIXEL(at(frame, 6 + 10 * int(i), 32), e[0], e[1], e[2], e[3]);
  }
}

TEST_F(RendererQueue, RunsCustomCommandsAtTheirPlaceAndBreaksTheBatchThere) {
  auto a = solidTexture(2, 2, {255, 0, 0, 255});
  std::vector<size_t> quadsDrawnWhenCalled;
  struct Probe : Node {
    std::vector<size_t>* seen;
    void draw(Renderer* r, const AffineTransform&, uint32_t) override {
      // The count is read when the command executes, not when draw is called; during the visit no
      // quad of this tree has been drawn yet.
      r->addCommand(getGlobalZOrder(), [this, r] { seen->push_back(r->getDrawnQuads()); });
    }
  };
  addSprite(a, 10, 10);
  addSprite(a, 12, 10);
  auto probe = makeRef<Probe>();
  probe->seen = &quadsDrawnWhenCalled;
  root->addChild(probe);
  addSprite(a, 14, 10);
  drawFrame(root.get());
  // One entry means the command ran once, and its value 2 means the two sprites queued before it
  // had already been flushed while the third had not.
  EXPECT_EQ(quadsDrawnWhenCalled, std::vector<size_t>{2});
  // All three sprites could share a batch, but the command between them forces one draw before it
  // and one after.
  EXPECT_EQ(renderer()->getDrawCalls(), 2u);
}

TEST_F(RendererQueue, ExecutesAtOnceOutsideTheFrameForTouchHandlers) {
  auto sprite = addSprite(solidTexture(4, 4, {0, 0, 255, 255}), 32, 32);
  // An empty frame is opened and closed first, so the visit below happens with no frame in
  // progress.
  renderer()->beginFrame();
  renderer()->endFrame();
  // As a touch handler would: visit, then flush without a frame.
  root->visit(renderer(), AffineTransform::IDENTITY, 0);
  EXPECT_EQ(renderer()->getQueuedQuadCount(), 1u);
  renderer()->render();
  EXPECT_EQ(renderer()->getQueuedQuadCount(), 0u);
  uint8_t pixel[4];
  renderer()->readPixels(32, 32, 1, 1, pixel);
  EXPECT_PIXEL((Rgba{pixel[0], pixel[1], pixel[2], pixel[3]}), 0, 0, 255, 255);
}

TEST_F(RendererQueue, ReadsBackThePixelOfASpriteDrawnBeforeTheReadWithOnlyRedAndAlphaWritten) {
  auto program = GLProgram::createWithSources(kSolidVertex, kSolidFragment, "solid");
  auto sprite = addSprite(solidTexture(8, 8, {10, 200, 30, 255}), 20, 20);
  sprite->setGLProgram(program);
  sprite->setBlendFunc(BlendFunc::ADDITIVE);
  // The uniforms are given by a command queued just before the sprite, as the hit test does.
  struct Uniforms : Node {
    GLProgram* program;
    int red, blue;
    // The uniforms are set from a queued command so that they take effect at this node's place in
    // the queue, just before the sprite's quad is drawn.
    void draw(Renderer* r, const AffineTransform&, uint32_t) override {
      r->addCommand(getGlobalZOrder(), [this] {
        program->setUniformInt("u_color_red", red);
        program->setUniformInt("u_color_blue", blue);
      });
    }
  };
  struct Reader : Node {
    // Starts at 9 so that a read that never ran cannot pass for a result of zeros or full red.
    uint8_t pixel[4] = {9, 9, 9, 9};
    int x = 0, y = 0;
    void draw(Renderer* r, const AffineTransform&, uint32_t) override {
      r->addCommand(getGlobalZOrder(), [this, r] { r->readPixels(x, y, 1, 1, pixel); });
    }
  };
  auto uniforms = makeRef<Uniforms>();
  uniforms->program = program.get();
  uniforms->red = 255;
  uniforms->blue = 255;
  // addSprite has already put the sprite into root. It is taken out and added again to get the
  // order uniforms, sprite, reader; the local reference keeps it alive meanwhile.
  root->removeAllChildren();
  root->addChild(uniforms);
  root->addChild(sprite);
  auto reader = makeRef<Reader>();
  reader->x = 20;
  reader->y = 20;
  root->addChild(reader);

  // A transparent clear makes an untouched pixel read as four zeros, alpha included.
  renderer()->setClearColor({0, 0, 0, 0});
  renderer()->beginFrame();
  // The mask has to be in force while render() runs the queue, and is restored before the frame
  // ends so that later drawing writes all channels again.
  renderer()->setColorMask(true, false, false, true);
  root->visit(renderer(), AffineTransform::IDENTITY, 0);
  renderer()->render();
  renderer()->setColorMask(true, true, true, true);
  renderer()->endFrame();
  // Blue was asked for but not written; outside the sprite nothing was drawn.
  EXPECT_PIXEL((Rgba{reader->pixel[0], reader->pixel[1], reader->pixel[2], reader->pixel[3]}), 255, 0, 0, 255);

  // The 8 x 8 sprite at (20, 20) spans 16 to 24, so x 40 lies well outside it.
  reader->x = 40;
  endFrameOf(root.get());
  EXPECT_PIXEL((Rgba{reader->pixel[0], reader->pixel[1], reader->pixel[2], reader->pixel[3]}), 0, 0, 0, 0);

  // Outside the target the read gives zeros instead of whatever memory held.
  reader->x = -5;
  endFrameOf(root.get());
  EXPECT_PIXEL((Rgba{reader->pixel[0], reader->pixel[1], reader->pixel[2], reader->pixel[3]}), 0, 0, 0, 0);
}

TEST_F(RendererQueue, LoadsProgramsFromShaderFilesAndReportsMissingOnes) {
  writeAsset("Solid.vsh", std::string(kSolidVertex));
  writeAsset("Solid.fsh", std::string(kSolidFragment));
  auto program = GLProgram::createWithFilenames("Solid.vsh", "Solid.fsh");
  EXPECT_TRUE(program->link());
  program->setUniformInt("u_color_red", 0);
  program->setUniformInt("u_color_blue", 255);
  auto sprite = addSprite(solidTexture(8, 8, {255, 255, 255, 255}), 32, 32);
  sprite->setGLProgram(program);
  // The texture's alpha is 1 and the uniforms are red 0 and blue 255, so the white picture comes
  // out pure blue.
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 255, 255);

  auto missing = GLProgram::createWithFilenames("Nope.vsh", "Solid.fsh");
  EXPECT_FALSE(missing->isValid());
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"Nope.vsh"});
  sprite->setGLProgram(missing);
  // A sprite whose program is invalid draws nothing, leaving the clear colour, and the frame still
  // completes.
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);

  // Bad source still yields a program object; the failure shows in what link() returns.
  auto broken = GLProgram::createWithSources("void main() { this is not glsl }", kSolidFragment);
  EXPECT_FALSE(broken->link());
  sprite->setGLProgram(broken);
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
}

TEST_F(RendererQueue, ClipsToNestedScissorRectangles) {
  addSprite(solidTexture(40, 40, {255, 255, 255, 255}), 32, 32);
  struct Clip : Node {
    Rect rect;
    bool push = true;
    void draw(Renderer* r, const AffineTransform&, uint32_t) override {
      // Push and pop are queued rather than done during the visit, so they take effect between the
      // quads queued before and after them. Each push needs a later pop.
      if (push) r->addCommand(0, [this, r] { r->pushScissor(rect); });
      else r->addCommand(0, [r] { r->popScissor(); });
    }
  };
  auto open = makeRef<Clip>();
  open->rect = Rect(20, 20, 10, 10);
  auto inner = makeRef<Clip>();
  // Nested rectangles intersect: x 25 to 55 within the outer 20 to 30 leaves x 25 to 30, y 20 to
  // 30. Pixel (31, 26) is inside this one but outside the outer, so it stays black.
  inner->rect = Rect(25, 0, 30, 64);
  auto close = makeRef<Clip>();
  close->push = false;
  auto close2 = makeRef<Clip>();
  close2->push = false;
  root->removeAllChildren();
  root->addChild(open);
  root->addChild(inner);
  addSprite(solidTexture(40, 40, {255, 255, 255, 255}), 32, 32);
  root->addChild(close);
  root->addChild(close2);
  // Queued after both pops. Its place at (50, 50) is outside the outer rectangle, so it shows only
  // once that clip is gone.
  addSprite(solidTexture(4, 4, {0, 255, 0, 255}), 50, 50);
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 26, 26), 255, 255, 255, 255);
  EXPECT_PIXEL(at(frame, 22, 26), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 31, 26), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 50, 50), 0, 255, 0, 255);
}

TEST_F(RendererQueue, WritesAScreenshotOfTheFrame) {
  addSprite(solidTexture(4, 4, {255, 0, 0, 255}), 2, 62);
  const auto path = assetDir() / "shot.png";
  bool written = false;
  // The request comes before the frame it captures, and the callback has run by the time drawFrame
  // returns.
  renderer()->requestScreenshot(path.string(), [&](bool ok) { written = ok; });
  drawFrame(root.get());
  ASSERT_TRUE(written);
  auto bytes = readWholeFile(path.string(), 1 << 20);
  ASSERT_TRUE(bytes);
  const Image shot = decodePng(*bytes);
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);
  // Rows run from the top: the red square is in the top-left corner.
  EXPECT_EQ(shot.at(1, 1)[0], 255);
  EXPECT_EQ(shot.at(1, 62)[0], 0);
}

}  // namespace
// The window is cleared unless an opaque picture drawn first, blending off,
// covers all of it: whatever does not cover it shows the clear colour, never
// what the frame before left there.
TEST_F(RendererQueue, ClearsTheWindowUnlessAnOpaquePictureCoversItAll) {
  // Each change is applied to a cover that has already filled the window for one frame; probe is a
  // pixel where a leftover from that frame would differ from the expected colour.
  struct Case {
    const char* what;
    std::function<void(Sprite&)> change;
    Vec2 probe;
    Rgba expected;
  };
  const Case cases[] = {
      {"it covers the window", [](Sprite&) {}, {2, 32}, {0, 255, 0, 255}},
      {"it moves right", [](Sprite& s) { s.setPosition(40, 32); }, {2, 32}, {0, 0, 0, 255}},
      {"it turns", [](Sprite& s) { s.setRotation(10); }, {1, 1}, {0, 0, 0, 255}},
      {"it shrinks", [](Sprite& s) { s.setScale(0.9f); }, {1, 32}, {0, 0, 0, 255}},
      {"it blends at half opacity", [](Sprite& s) {
         // Blending must be turned back on, since the loop disabled it for every cover.
         // Half-opaque green over a cleared window gives 128; over the green left by the previous
         // frame it would give 255.
         s.setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
         s.setOpacity(128);
       }, {32, 32}, {0, 128, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root->removeAllChildren();
    auto cover = addSprite(solidTexture(kWidth, kHeight, {0, 255, 0, 255}), 32, 32);
    cover->setBlendFunc(BlendFunc::DISABLE);
    // Fills the window with green first, so that a skipped clear in the next frame would show as
    // green where black is expected.
    drawFrame(root.get());
    c.change(*cover);
    const Image frame = drawFrame(root.get());
    EXPECT_PIXEL(at(frame, int(c.probe.x), int(c.probe.y)), c.expected[0], c.expected[1], c.expected[2],
                 c.expected[3]);
  }
}

}  // namespace stage
