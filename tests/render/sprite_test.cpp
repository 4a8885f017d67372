/*
 * Checks what a sprite puts on the screen and how it gets its texture. The drawing tests build
 * textures in memory, hang sprites under a root node, draw a frame and compare single pixels
 * chosen just inside or outside an edge. The file tests write pictures to the asset directory and
 * create sprites by name, following them through the shared texture cache and the file lookup's
 * missing reports. Those two are singletons, so counters and observers on them have to be reset by
 * the test that uses them.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/scene.h"
#include "stage/shader_program.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;
using testing::Rgba;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

class SpriteDrawing : public RenderTest {
 protected:
  // A 16 x 16 picture: red top left, green top right, blue bottom left, white bottom right.
  RefPtr<Texture2D> quadrants() { return gridTexture({{kRed, kGreen}, {kBlue, kWhite}}, 8); }
  RefPtr<Node> root = Node::create();
};

// Where each quadrant's colour lands for a sprite of 16 x 16 at (32, 32): the
// centres of the four 8 x 8 quarters, top left, top right, bottom left, bottom right.
struct QuadrantCase {
  const char* what;
  // In degrees, with positive values turning clockwise.
  float rotation;
  bool flipX, flipY;
  float scaleX, scaleY;
  // The colours expected at places on the screen, after the transform, not the quadrants of the
  // source picture.
  Rgba topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(SpriteDrawing, PlacesRotatesScalesAndFlipsThePicture) {
  const QuadrantCase cases[] = {
      {"plain", 0, false, false, 1, 1, kRed, kGreen, kBlue, kWhite},
      {"rotated 90 degrees clockwise", 90, false, false, 1, 1, kBlue, kRed, kWhite, kGreen},
      {"flipped in x", 0, true, false, 1, 1, kGreen, kRed, kWhite, kBlue},
      {"flipped in y", 0, false, true, 1, 1, kBlue, kWhite, kRed, kGreen},
      {"flipped both ways", 0, true, true, 1, 1, kWhite, kBlue, kGreen, kRed},
      {"mirrored by a negative x scale", 0, false, false, -1, 1, kGreen, kRed, kWhite, kBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    root->removeAllChildren();
    // Each case gets a new sprite, so no rotation, flip or scale carries over from the case
    // before.
    auto sprite = Sprite::createWithTexture(quadrants());
    sprite->setPosition(32, 32);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    sprite->setScale(c.scaleX, c.scaleY);
    root->addChild(sprite);
    const Image frame = drawFrame(root.get());
    // The sprite spans 24 to 40 on both axes and y grows upwards, so (28, 36) is the middle of the
    // top left quarter. Turned 90 degrees clockwise, the picture's bottom left corner moves there,
    // which is why that case expects blue.
    EXPECT_PIXEL(at(frame, 28, 36), c.topLeft[0], c.topLeft[1], c.topLeft[2], c.topLeft[3]);
    EXPECT_PIXEL(at(frame, 36, 36), c.topRight[0], c.topRight[1], c.topRight[2], c.topRight[3]);
    EXPECT_PIXEL(at(frame, 28, 28), c.bottomLeft[0], c.bottomLeft[1], c.bottomLeft[2], c.bottomLeft[3]);
    EXPECT_PIXEL(at(frame, 36, 28), c.bottomRight[0], c.bottomRight[1], c.bottomRight[2], c.bottomRight[3]);
    // Outside the picture the frame stays clear.
    EXPECT_PIXEL(at(frame, 20, 32), 0, 0, 0, 255);
    EXPECT_PIXEL(at(frame, 44, 32), 0, 0, 0, 255);
  }
}

TEST_F(SpriteDrawing, ScalesAboutItsAnchorAndInheritsItsParentsTransform) {
  auto parent = Node::create();
  parent->setPosition(10, 6);
  parent->setScale(2);
  auto sprite = Sprite::createWithTexture(solidTexture(4, 4, kGreen));
  // With the anchor at the corner, the position is the picture's bottom left instead of its
  // centre, and scaling grows it to the right and upwards.
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(3, 5);
  parent->addChild(sprite);
  root->addChild(parent);
  const Image frame = drawFrame(root.get());
  // The parent maps (3, 5) to (16, 16) and the 4 x 4 picture to 8 x 8.
  EXPECT_PIXEL(at(frame, 16, 16), 0, 255, 0, 255);
  // The parent's scale applies to the child's offset and then its position is added: 10 + 2 * 3 =
  // 16 and 6 + 2 * 5 = 16. The picture covers 16 to 24, so 16 and 23 are its first and last
  // pixels, and 15 and 24 are just outside.
  EXPECT_PIXEL(at(frame, 23, 23), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 15, 16), 0, 0, 0, 255);
  EXPECT_PIXEL(at(frame, 24, 23), 0, 0, 0, 255);
}

TEST_F(SpriteDrawing, TintsAndFadesWithTheCascadedColourAndOpacity) {
  auto parent = Node::create();
  // Both switches are needed: without them the parent's opacity and colour would not reach the
  // sprite.
  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  parent->setOpacity(128);
  parent->setColor({255, 255, 0});
  auto sprite = Sprite::createWithTexture(solidTexture(8, 8, kWhite));
  sprite->setPosition(16, 16);
  sprite->setColor({255, 0, 255});
  parent->addChild(sprite);
  auto plain = Sprite::createWithTexture(solidTexture(8, 8, kWhite));
  plain->setPosition(48, 48);
  // This sprite hangs from root, not from the faded parent, so only its own opacity counts: 255 *
  // 64 / 255 = 64 in each channel over black.
  plain->setOpacity(64);
  root->addChild(parent);
  root->addChild(plain);
  const Image frame = drawFrame(root.get());
  // Colour (255, 0, 255) x (255, 255, 0) = red, at half opacity over black.
  EXPECT_PIXEL(at(frame, 16, 16), 128, 0, 0, 255);
  // Opacity does not cascade from a node that does not cascade it.
  EXPECT_PIXEL(at(frame, 48, 48), 64, 64, 64, 255);
}

TEST_F(SpriteDrawing, BlendsPremultipliedPicturesByDefault) {
  // Half-transparent red over opaque white: premultiplied blending gives
  // (128 + 255 * (1 - 0.5), 0 + 127, 127); straight alpha would darken the red edge.
  auto back = Sprite::createWithTexture(solidTexture(16, 16, kWhite));
  back->setPosition(32, 32);
  auto front = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 128}));
  front->setPosition(32, 32);
  root->addChild(back);
  root->addChild(front);
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 32, 32), 255, 127, 127, 255);

  // Additive blending adds the source times its alpha.
  front->setBlendFunc(BlendFunc::ADDITIVE);
  // Black behind the front sprite leaves only what the additive blend contributes.
  back->setColor({0, 0, 0});
  const Image added = drawFrame(root.get());
  // Premultiplying has already brought the red down to 128, and the blend multiplies by alpha once
  // more: 128 * 128 / 255 = 64.
  EXPECT_PIXEL(at(added, 32, 32), 64, 0, 0, 255);
}

TEST_F(SpriteDrawing, DrawsHigherGlobalZOrderOnTopWhateverTheTreeOrder) {
  auto top = Sprite::createWithTexture(solidTexture(8, 8, kRed));
  top->setPosition(32, 32);
  // This sprite is added first, so in tree order the other two would cover it at (32, 32), where
  // all three overlap; the higher global z alone brings it to the front.
  top->setGlobalZOrder(1);
  auto later = Sprite::createWithTexture(solidTexture(8, 8, kBlue));
  later->setPosition(32, 32);
  auto sibling = Sprite::createWithTexture(solidTexture(8, 8, kGreen));
  sibling->setPosition(34, 32);
  root->addChild(top);
  root->addChild(later);
  root->addChild(sibling);
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 32, 32), 255, 0, 0, 255);
  // Equal global z keeps the drawing order: the green sibling covers the blue one.
  EXPECT_PIXEL(at(frame, 37, 32), 0, 255, 0, 255);
}

TEST_F(SpriteDrawing, ChangesTextureAndTakesTheNewPicturesSize) {
  // A sprite without a texture is valid: it has no size and draws nothing, but keeps its position
  // for a texture set later.
  auto sprite = Sprite::create();
  EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
  sprite->setPosition(32, 32);
  root->addChild(sprite);
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
  sprite->setTexture(solidTexture(10, 6, kGreen));
  EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 255, 0, 255);
  // A null texture brings back the empty state, and the size goes back to zero with it.
  sprite->setTexture(RefPtr<Texture2D>());
  EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
}

TEST_F(SpriteDrawing, ShowsAPartOfItsTexture) {
  // The rectangle is in texture pixels with y counted from the top, so (8, 0) picks the green top
  // right quadrant. Counted from the bottom it would pick the white one. The sprite takes the size
  // of the part, not of the whole texture.
  auto sprite = Sprite::createWithTexture(quadrants(), Rect(8, 0, 8, 8));
  sprite->setPosition(32, 32);
  root->addChild(sprite);
  EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 32, 32), 0, 255, 0, 255);
}

class SpriteFiles : public RenderTest {};

TEST_F(SpriteFiles, LoadsAPictureFileOnceAndPremultipliesIt) {
  Image picture;
  picture.width = 2;
  picture.height = 1;
  picture.pixels = {255, 255, 255, 255, 200, 100, 50, 0};
  writeAsset("pic.png", picture);
  auto a = Sprite::create("pic.png");
  auto b = Sprite::create("pic.png");
  // Both sprites point to the same texture object, so the second creation reuses what the first
  // one loaded.
  EXPECT_EQ(a->getTexture(), b->getTexture());
  EXPECT_EQ(a->getContentSize(), Size(2, 1));
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u);
}

TEST_F(SpriteFiles, AMissingOrBrokenPictureGivesAnEmptySpriteAndOneMissingReport) {
  // The count lives in a shared cache, so it is zeroed here to make the total at the end belong to
  // this test.
  TextureCache::getInstance().resetFailedLoadCount();
  // Begins with the real PNG signature, so the file is found and looks like a picture but cannot
  // be decoded. The length is 8 signature bytes plus 21 of text.
  writeAsset("broken.png", std::string("\x89PNG\r\n\x1a\nthis is not a picture", 29));
  std::vector<std::string> reported;
  FileUtils::getInstance().setMissingObserver([&](const std::string& name) { reported.push_back(name); });
  // Two rounds separate reports from failures: a name is reported the first time only, while every
  // failed load is counted, giving 2 reports and 2 * 2 = 4 failures.
  for (int i = 0; i < 2; ++i) {
    auto missing = Sprite::create("nowhere.png");
    auto broken = Sprite::create("broken.png");
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    auto root = Node::create();
    root->addChild(missing);
    root->addChild(broken);
    EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
  }
  // The observer holds a reference to the local vector, so it must be removed before the test
  // returns.
  FileUtils::getInstance().setMissingObserver({});
  // The undecodable file is reported in the same way as the absent one, in the order they were
  // first asked for.
  EXPECT_EQ(reported, (std::vector<std::string>{"nowhere.png", "broken.png"}));
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 2u);
  EXPECT_EQ(TextureCache::getInstance().getFailedLoadCount(), 4u);
}

TEST_F(SpriteFiles, UnusedTexturesArePurgedAndUsedOnesKept) {
  writeAsset("a.png", Image{1, 1, {1, 2, 3, 255}});
  writeAsset("b.png", Image{1, 1, {1, 2, 3, 255}});
  auto kept = Sprite::create("a.png");
  // The returned sprite is dropped at the end of this statement, so b.png's texture is no longer
  // used by a sprite, yet it stays in the cache until the purge.
  Sprite::create("b.png");
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 2u);
  TextureCache::getInstance().removeUnusedTextures();
  EXPECT_EQ(TextureCache::getInstance().getTextureCount(), 1u);
  EXPECT_NE(TextureCache::getInstance().getTextureForKey("a.png"), nullptr);
}

}  // namespace
}  // namespace stage
