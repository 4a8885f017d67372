#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "render_fixture.h"
#include "stage/render_texture.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;

class RenderTextureDrawing : public RenderTest {
 protected:
  // A dab drawn straight into the target, as the colouring canvas does in a touch handler.
  void dab(RenderTexture* target, Vec2 at_, BlendFunc blend, Color3B colour) {
    target->begin();
    auto brush = Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 255, 255}));
    brush->setBlendFunc(blend);
    brush->setColor(colour);
    brush->setPosition(at_);
    brush->visit(renderer(), AffineTransform::IDENTITY, 0);
    target->end();
    renderer()->render();
  }
};

TEST_F(RenderTextureDrawing, KeepsBrushDabsAndErasesWithZeroOneMinusSourceAlpha) {
  auto canvas = RenderTexture::create(kWidth, kHeight);
  canvas->setPosition(32, 32);
  auto root = Node::create();
  auto paper = Sprite::createWithTexture(solidTexture(64, 64, {0, 0, 255, 255}));
  paper->setAnchorPoint({0, 0});
  root->addChild(paper);
  root->addChild(canvas);

  // The target starts fully transparent: the paper shows through.
  EXPECT_PIXEL(at(drawFrame(root.get()), 20, 20), 0, 0, 255, 255);

  dab(canvas.get(), {20, 20}, BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {255, 0, 0});
  dab(canvas.get(), {40, 40}, BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {0, 255, 0});
  // The eraser's dab overlaps the red one on its right half (x 20..23 of 16..23).
  dab(canvas.get(), {24, 20}, BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}, {255, 255, 255});

  const Image inTarget = canvas->newImage();
  ASSERT_EQ(inTarget.width, kWidth);
  // Target rows come top down like any picture: design y 20 is row 43.
  EXPECT_PIXEL((testing::Rgba{inTarget.at(17, 43)[0], inTarget.at(17, 43)[1], inTarget.at(17, 43)[2],
                              inTarget.at(17, 43)[3]}),
               255, 0, 0, 255);
  EXPECT_PIXEL((testing::Rgba{inTarget.at(22, 43)[0], inTarget.at(22, 43)[1], inTarget.at(22, 43)[2],
                              inTarget.at(22, 43)[3]}),
               0, 0, 0, 0);

  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 17, 20), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 22, 20), 0, 0, 255, 255);
  EXPECT_PIXEL(at(frame, 27, 20), 0, 0, 255, 255);
  EXPECT_PIXEL(at(frame, 40, 40), 0, 255, 0, 255);
  // The paint stays across frames until cleared.
  EXPECT_PIXEL(at(drawFrame(root.get()), 40, 40), 0, 255, 0, 255);
  canvas->clear(0, 0, 0, 0);
  EXPECT_PIXEL(at(drawFrame(root.get()), 40, 40), 0, 0, 255, 255);
}

// The target's sprite draws only the part drawn into since the last clear to
// transparent (with a pixel to spare each side), and the picture is the same.
TEST_F(RenderTextureDrawing, ShowsOnlyThePartDrawnIntoSinceItWasLastCleared) {
  auto canvas = RenderTexture::create(kWidth, kHeight);
  canvas->setPosition(32, 32);
  Texture2D* texture = canvas->getTexture();
  EXPECT_TRUE(texture->getShownBox().empty()) << "a new target shows nothing";

  // Dabs are 8 x 8 about their position; target rows count from the bottom.
  dab(canvas.get(), {20, 20}, BlendFunc::ALPHA_PREMULTIPLIED, {255, 0, 0});
  EXPECT_EQ(texture->getShownBox(), (PixelBox{15, 15, 10, 10}));
  dab(canvas.get(), {40, 44}, BlendFunc::ALPHA_PREMULTIPLIED, {0, 255, 0});
  EXPECT_EQ(texture->getShownBox(), (PixelBox{15, 15, 30, 34}));

  auto root = Node::create();
  auto paper = Sprite::createWithTexture(solidTexture(64, 64, {0, 0, 255, 255}));
  paper->setAnchorPoint({0, 0});
  root->addChild(paper);
  root->addChild(canvas);
  const Image frame = drawFrame(root.get());
  EXPECT_DOUBLE_EQ(renderer()->getDrawnPixels(), 64.0 * 64 + 30 * 34);
  EXPECT_PIXEL(at(frame, 20, 20), 255, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 40, 44), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 50, 10), 0, 0, 255, 255);

  struct Clear {
    testing::Rgba colour;
    PixelBox shown;
  };
  for (const Clear& c : {Clear{{0, 0, 0, 0}, {}}, Clear{{0, 0, 0, 128}, {0, 0, kWidth, kHeight}},
                         Clear{{255, 0, 0, 0}, {0, 0, kWidth, kHeight}}}) {
    canvas->clear(c.colour[0] / 255.0f, c.colour[1] / 255.0f, c.colour[2] / 255.0f, c.colour[3] / 255.0f);
    renderer()->render();
    EXPECT_EQ(texture->getShownBox(), c.shown) << "after a clear to alpha " << c.colour[3];
  }
}

TEST_F(RenderTextureDrawing, ReadsAPixelBackThroughACustomCommandAfterTheSpriteWithTheColourMask) {
  // The pixel hit test: clear, mask green and blue off, draw, read one pixel, flush at once.
  auto target = RenderTexture::create(kWidth, kHeight);
  auto sprite = Sprite::createWithTexture(solidTexture(10, 10, {200, 150, 100, 255}));
  sprite->setPosition(30, 30);
  uint8_t pixel[4] = {1, 2, 3, 4};
  target->beginWithClear(0, 0, 0, 0);
  renderer()->setColorMask(true, false, false, true);
  sprite->visit(renderer(), AffineTransform::IDENTITY, 0);
  renderer()->addCommand(0, [&] { renderer()->readPixels(31, 29, 1, 1, pixel); });
  target->end();
  renderer()->render();
  renderer()->setColorMask(true, true, true, true);
  EXPECT_PIXEL((testing::Rgba{pixel[0], pixel[1], pixel[2], pixel[3]}), 200, 0, 0, 255);

  // Reading where the sprite is not gives the cleared colour.
  target->beginWithClear(0, 0, 0, 0);
  sprite->visit(renderer(), AffineTransform::IDENTITY, 0);
  renderer()->addCommand(0, [&] { renderer()->readPixels(2, 2, 1, 1, pixel); });
  target->end();
  renderer()->render();
  EXPECT_PIXEL((testing::Rgba{pixel[0], pixel[1], pixel[2], pixel[3]}), 0, 0, 0, 0);
}

// A new target is transparent in every row, whatever the driver's memory
// held before: here the stores of targets just painted opaque and let go.
// The sizes make the zeroing's last band of rows a short one, or its only one.
TEST_F(RenderTextureDrawing, StartsTransparentInEveryRowWhereOtherTargetsWerePaintedBefore) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{300, 200}, {1, 70}, {5000, 3}}) {
    for (int i = 0; i < 3; ++i) {
      auto painted = RenderTexture::create(w, h);
      painted->clear(1, 0.5f, 0.25f, 1);
      ASSERT_EQ(painted->newImage().at(w - 1, h - 1)[3], 255);
    }
    auto fresh = RenderTexture::create(w, h);
    const Image image = fresh->newImage();
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](uint8_t b) { return b == 0; }))
        << w << "x" << h;
  }
}

TEST_F(RenderTextureDrawing, DoesNothingWithoutARendererAndSurvivesAnUnbalancedBegin) {
  director()->setRenderer(nullptr);
  auto logicOnly = RenderTexture::create(16, 16);
  auto saved = Renderer::getActive();
  EXPECT_NE(saved, nullptr);  // the last renderer made stays active for tools
  director()->setRenderer(renderer());
  auto target = RenderTexture::create(16, 16);
  target->begin();
  target->begin();  // ignored: already drawing
  EXPECT_TRUE(target->isDrawing());
  renderer()->render();  // closes the forgotten group with a log line
  target->end();
  EXPECT_EQ(renderer()->getGroupDepth(), 0u);
}

}  // namespace
}  // namespace stage
