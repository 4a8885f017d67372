#include <gtest/gtest.h>

#include <vector>

#include "colouring_fixture.h"
#include "stage/node.h"
#include "stage/sprite.h"
#include "stage/texture.h"

namespace stage::testing {
namespace {

using Rgba = std::array<uint8_t, 4>;

// A texture of one row of 10 x 10 cells in the given colours (straight alpha).
RefPtr<Texture2D> cells(const std::vector<Rgba>& colours) {
  Image image;
  image.width = static_cast<int>(colours.size()) * 10;
  image.height = 10;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 4; ++c)
        image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + c] = colours[static_cast<size_t>(x / 10)][c];
  return Texture2D::createWithImage(std::move(image), false);
}

RefPtr<Sprite> spriteOf(const std::vector<Rgba>& colours, Vec2 position) {
  auto sprite = Sprite::createWithTexture(cells(colours));
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(position);
  return sprite;
}

class PixelCollisionTest : public ColouringTest {
 protected:
  void SetUp() override {
    ColouringTest::SetUp();
    launchDrawing();
  }
  PixelCollision* hits() { return PixelCollision::getInstance(); }
};

TEST_F(PixelCollisionTest, HitsOnlyPixelsThatAreDrawnWithRed) {
  constexpr Rgba kTransparent{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kWhite{255, 255, 255, 255},
      kBlack{0, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kFaintRed{255, 0, 0, 40};
  struct Case {
    const char* what;
    Rgba colour;
    bool hit;
  };
  const std::vector<Case> cases{
      {"transparent inside the box", kTransparent, false}, {"opaque red", kRed, true},
      {"opaque white", kWhite, true},                      {"opaque black", kBlack, false},
      {"opaque blue", kBlue, false},                       {"opaque green", kGreen, false},
      {"faint but red", kFaintRed, true},
  };
  std::vector<Rgba> colours;
  for (const Case& c : cases) colours.push_back(c.colour);
  auto parent = Node::create();
  auto sprite = spriteOf(colours, {200, 300});
  parent->addChild(sprite);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Vec2 inCell{200 + 10.0f * i + 5, 305};
    EXPECT_EQ(hits()->collidesWithPoint(sprite.get(), inCell), cases[i].hit) << cases[i].what;
  }
  EXPECT_FALSE(hits()->collidesWithPoint(sprite.get(), {195, 305})) << "beside the box";
}

TEST_F(PixelCollisionTest, TheTargetIsMadeWhenATestNeedsItAndAnswersTheSameOnceLetGo) {
  constexpr Rgba kRed{255, 0, 0, 255}, kClear{0, 0, 0, 0};
  auto parent = Node::create();
  auto sprite = spriteOf({kRed, kClear}, {200, 300});
  auto other = spriteOf({kClear, kRed}, {195, 300});  // red over 205..215
  parent->addChild(sprite);
  parent->addChild(other);
  EXPECT_FALSE(hits()->holdsTarget());
  struct Answers {
    bool onRed, onClear, overlap;
  };
  auto ask = [&] {
    return Answers{hits()->collidesWithPoint(sprite.get(), {205, 305}),
                   hits()->collidesWithPoint(sprite.get(), {215, 305}),
                   hits()->collidesWithSprite(sprite.get(), other.get())};
  };
  const Answers first = ask();
  EXPECT_TRUE(hits()->holdsTarget());
  EXPECT_TRUE(first.onRed);
  EXPECT_FALSE(first.onClear);
  EXPECT_TRUE(first.overlap);
  // Released, then asked again (twice, so that a target made again and one
  // already drawn into both answer as the first did).
  hits()->releaseTarget();
  EXPECT_FALSE(hits()->holdsTarget());
  for (int round = 0; round < 2; ++round) {
    const Answers again = ask();
    EXPECT_EQ(again.onRed, first.onRed) << round;
    EXPECT_EQ(again.onClear, first.onClear) << round;
    EXPECT_EQ(again.overlap, first.overlap) << round;
  }
  EXPECT_TRUE(hits()->holdsTarget());
}

TEST_F(PixelCollisionTest, APointOutsideTheWindowIsNoHit) {
  // A sprite larger than the window, red everywhere.
  auto parent = Node::create();
  auto sprite = spriteOf({{255, 0, 0, 255}}, {-100, -100});
  sprite->setScale(200);
  parent->addChild(sprite);
  EXPECT_TRUE(hits()->collidesWithPoint(sprite.get(), {10, 10}));
  for (Vec2 outside : {Vec2(-5, 10), Vec2(10, -5), Vec2(1024, 10), Vec2(10, 768), Vec2(5000, 5000)})
    EXPECT_FALSE(hits()->collidesWithPoint(sprite.get(), outside)) << outside.x << ", " << outside.y;
}

TEST_F(PixelCollisionTest, TestsASpriteUnderAScaledParentAtItsWorldPositionWithItsOwnScaleOnly) {
  auto parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(3);
  // 10 x 10 red, centred at parent point (50, 50): world (250, 250).
  auto sprite = Sprite::createWithTexture(cells({{255, 0, 0, 255}}));
  sprite->setPosition(50, 50);
  parent->addChild(sprite);
  // Parent-space points and their world places: the test draws the sprite at
  // world 245..255 (its own scale 1), not the 235..265 it covers on screen.
  EXPECT_TRUE(hits()->collidesWithPoint(sprite.get(), {50, 50}));      // world 250
  EXPECT_TRUE(hits()->collidesWithPoint(sprite.get(), {51.5f, 50}));   // world 254.5
  EXPECT_FALSE(hits()->collidesWithPoint(sprite.get(), {53, 50}));     // world 259: on screen, not in the test
  EXPECT_FALSE(hits()->collidesWithPoint(sprite.get(), {50, 46.5f}));  // world 239.5
  // The sprite's own scale does count.
  sprite->setScale(2);
  EXPECT_TRUE(hits()->collidesWithPoint(sprite.get(), {53, 50}));      // world 259, inside 240..260
}

TEST_F(PixelCollisionTest, SpritesWhoseBoxesOverlapCollideOnlyWhereVisiblePixelsMeet) {
  constexpr Rgba kOpaque{255, 255, 255, 255}, kClear{0, 0, 0, 0};
  auto parent = Node::create();
  // a: opaque left cell, clear right cell (100..120); b: clear left, opaque right.
  auto a = spriteOf({kOpaque, kClear}, {100, 100});
  auto b = spriteOf({kClear, kOpaque}, {105, 100});
  parent->addChild(a);
  parent->addChild(b);
  // The boxes overlap on 105..120, where a is clear up to 110 and b clear up to 115.
  EXPECT_TRUE(hits()->collidesWithSprite(a.get(), b.get(), false));
  EXPECT_FALSE(hits()->collidesWithSprite(a.get(), b.get(), true));
  EXPECT_FALSE(hits()->collidesWithSprite(a.get(), b.get()));
  // b's opaque cell now covers 105..115, over a's opaque 100..110.
  b->setPosition(95, 100);
  EXPECT_TRUE(hits()->collidesWithSprite(a.get(), b.get()));
  // Boxes apart: false either way.
  b->setPosition(300, 300);
  EXPECT_FALSE(hits()->collidesWithSprite(a.get(), b.get(), false));
  EXPECT_FALSE(hits()->collidesWithSprite(a.get(), b.get(), true));

  // Where both pictures are only a faint, nearly clear edge the overlap does
  // not count; two half-visible pictures do.
  for (const auto& [alpha, collides] : {std::pair<uint8_t, bool>{20, false}, {100, true}}) {
    const Rgba faint{255, 255, 255, alpha};
    auto c = spriteOf({faint}, {400, 400});
    auto d = spriteOf({faint}, {405, 400});
    parent->addChild(c);
    parent->addChild(d);
    EXPECT_EQ(hits()->collidesWithSprite(c.get(), d.get(), true), collides) << "alpha " << int(alpha);
    parent->removeChild(c.get());
    parent->removeChild(d.get());
  }
}

TEST_F(PixelCollisionTest, AfterEveryTestTheSpritesAreBackInTheirPlaces) {
  auto parent = Node::create();
  parent->setPosition(40, 30);
  parent->setScale(2);
  auto a = spriteOf({{255, 255, 255, 255}}, {100, 100});
  auto b = spriteOf({{255, 255, 255, 255}}, {104, 104});
  parent->addChild(a);
  parent->addChild(b);
  // A point test keeps the sprite's own program and blend.
  a->setBlendFunc(BlendFunc::ADDITIVE);
  EXPECT_TRUE(hits()->collidesWithPoint(a.get(), {101, 101}));
  EXPECT_EQ(a->getPosition(), Vec2(100, 100));
  EXPECT_EQ(a->getBlendFunc(), BlendFunc::ADDITIVE);
  EXPECT_EQ(a->getGLProgram(), GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColor));
  // A sprite test leaves both with the standard program and premultiplied alpha.
  EXPECT_TRUE(hits()->collidesWithSprite(a.get(), b.get()));
  for (Sprite* s : {a.get(), b.get()}) {
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(s->getGLProgram(), GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColor));
  }
  EXPECT_EQ(a->getPosition(), Vec2(100, 100));
  EXPECT_EQ(b->getPosition(), Vec2(104, 104));
  // And the colour mask is whole again: a frame draws in all channels.
  EXPECT_EQ(renderer()->getColorMask(), (std::array<bool, 4>{true, true, true, true}));
}

TEST_F(PixelCollisionTest, GetIntersectionHoldsTheOverlapOfTheTwoBoxes) {
  struct Case {
    Rect r1, r2, expected;
  };
  const std::vector<Case> cases{
      // r1 left of r2, r1 above r2's top: x from r2's min to r1's max, y from r1's min to r2's max.
      {{0, 50, 100, 100}, {60, 0, 100, 100}, {60, 50, 40, 50}},
      // r1 right of r2 (r1's max x beyond r2's min): still from r2's min x, so it grows.
      {{60, 0, 100, 100}, {0, 50, 100, 100}, {0, 50, 160, 50}},
      // r1 inside r2.
      {{10, 10, 20, 20}, {0, 0, 100, 100}, {0, 0, 30, 30}},
  };
  for (const Case& c : cases) {
    const Rect got = PixelCollision::getInstance()->getIntersection(c.r1, c.r2);
    EXPECT_EQ(got.origin, c.expected.origin);
    EXPECT_EQ(got.size.width, c.expected.size.width);
    EXPECT_EQ(got.size.height, c.expected.size.height);
    // Whatever it adds, it never misses a part of the overlap.
    const float ox0 = std::max(c.r1.getMinX(), c.r2.getMinX()), ox1 = std::min(c.r1.getMaxX(), c.r2.getMaxX());
    const float oy0 = std::max(c.r1.getMinY(), c.r2.getMinY()), oy1 = std::min(c.r1.getMaxY(), c.r2.getMaxY());
    EXPECT_TRUE(got.containsPoint({ox0, oy0}) && got.containsPoint({ox1, oy1}));
  }
}

TEST(PixelReaderNode, GrowsItsBufferToExactlyTheAreaAskedForAndNeverShrinks) {
  auto reader = PixelCollision::PixelReaderNode::create({3, 4});
  EXPECT_EQ(reader->getReadPoint(), Vec2(3, 4));
  EXPECT_EQ(reader->getBufferSize(), 4u);
  struct Step {
    Size size;
    size_t bytes;
  };
  for (const Step& step : {Step{{10, 3}, 120}, Step{{2, 2}, 120}, Step{{5, 5}, 120}, Step{{11, 3}, 132},
                           Step{{2.5f, 3}, 132}, Step{{0, 0}, 132}}) {
    reader->setReadSize(step.size);
    EXPECT_EQ(reader->getBufferSize(), step.bytes) << step.size.width << " x " << step.size.height;
    EXPECT_EQ(reader->getReadSize().width, step.size.width);
  }
}

}  // namespace
}  // namespace stage::testing
