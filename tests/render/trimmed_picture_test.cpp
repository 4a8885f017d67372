// Pictures loaded from files keep only their visible box (plus one transparent
// pixel) and draw only that part; what reaches the screen must not change.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "render_fixture.h"
#include "stage/clipping_node.h"
#include "stage/file_utils.h"
#include "stage/sprite.h"
#include "stage/texture_cache.h"

namespace stage {
namespace {

using testing::RenderTest;

// A w x h transparent picture with a soft-edged blob inside `visible`
// (alpha falling towards its edges, so linear sampling at the box's border matters).
Image pictureWithBorder(int w, int h, PixelBox visible) {
  Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
  for (int y = visible.y; y < visible.y + visible.height; ++y) {
    for (int x = visible.x; x < visible.x + visible.width; ++x) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
      const int edge = std::min({x - visible.x, visible.x + visible.width - 1 - x, y - visible.y,
                                 visible.y + visible.height - 1 - y});
      p[0] = static_cast<uint8_t>(40 + 12 * (x - visible.x));
      p[1] = static_cast<uint8_t>(200 - 9 * (y - visible.y));
      p[2] = 90;
      p[3] = static_cast<uint8_t>(std::min(255, 60 + 70 * edge));
    }
  }
  return image;
}

TEST(TrimmedPicture, LoadingKeepsTheVisibleBoxWithOneClearPixelAndTheWholeSize) {
  struct Case {
    const char* what;
    int w, h;
    PixelBox visible;  // empty: no visible pixel
    bool opaque;       // every pixel opaque (the visible box is then ignored)
    PixelBox stored;
  };
  const Case cases[] = {
      {"a blob inside a clear border", 40, 32, {10, 6, 14, 14}, false, {9, 5, 16, 16}},
      {"a blob touching two edges", 40, 32, {0, 20, 12, 12}, false, {0, 19, 13, 13}},
      {"one faint pixel in a corner", 16, 16, {15, 15, 1, 1}, false, {14, 14, 2, 2}},
      {"nothing visible", 20, 10, {}, false, {0, 0, 1, 1}},
      {"visible to every edge", 12, 8, {0, 0, 12, 8}, false, {0, 0, 12, 8}},
      {"fully opaque", 12, 8, {}, true, {0, 0, 12, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image image = pictureWithBorder(c.w, c.h, c.visible);
    if (c.what == std::string("one faint pixel in a corner")) image.pixels.back() = 1;
    if (c.opaque)
      for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    const auto texture = Texture2D::createFromPicture(std::move(image), "");
    EXPECT_EQ(texture->getPixelsWide(), c.w);
    EXPECT_EQ(texture->getPixelsHigh(), c.h);
    EXPECT_EQ(texture->getStoredBox(), c.stored);
    EXPECT_EQ(texture->getStoredBytes(), static_cast<size_t>(c.stored.width) * c.stored.height * 4);
    EXPECT_EQ(texture->isTrimmed(), c.stored.width != c.w || c.stored.height != c.h);
    EXPECT_EQ(texture->isOpaque(), c.opaque);
  }
}

class TrimmedPictureDrawing : public RenderTest {
 protected:
  // One frame of a sprite of `texture` set up by `place`, over a grey clear.
  template <typename Place>
  Image draw(const RefPtr<Texture2D>& texture, Place place, double* pixels = nullptr) {
    auto root = Node::create();
    auto sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(32, 32);
    place(*sprite);
    root->addChild(sprite);
    renderer()->setClearColor({0.3f, 0.4f, 0.5f, 1});
    const Image frame = drawFrame(root.get());
    if (pixels) *pixels = renderer()->getDrawnPixels();
    return frame;
  }
  static int worstDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return worst;
  }
};

TEST_F(TrimmedPictureDrawing, DrawsTheSamePixelsAsTheWholePictureWithFewerFilled) {
  const Image picture = pictureWithBorder(40, 32, {10, 6, 14, 14});
  const auto whole = Texture2D::createWithImage(picture, false);
  const auto trimmed = Texture2D::createFromPicture(picture, "");
  ASSERT_TRUE(trimmed->isTrimmed());
  struct Case {
    const char* what;
    std::function<void(Sprite&)> place;
    bool fewerPixels;
  };
  const Case cases[] = {
      {"plain", [](Sprite&) {}, true},
      {"magnified, so linear sampling spreads past the visible box", [](Sprite& s) { s.setScale(1.7f); }, true},
      {"rotated and shrunk", [](Sprite& s) { s.setRotation(30); s.setScale(0.6f, 0.8f); }, true},
      {"flipped both ways and moved off a pixel", [](Sprite& s) {
         s.setFlippedX(true);
         s.setFlippedY(true);
         s.setPosition(31.4f, 32.6f);
       }, true},
      {"a texture rectangle cutting through the box", [&](Sprite& s) { s.setTextureRect({14, 2, 20, 12}); }, true},
      {"a texture rectangle that misses the box", [&](Sprite& s) { s.setTextureRect({28, 20, 10, 10}); }, true},
      {"half faded", [](Sprite& s) { s.setOpacity(128); }, true},
      {"blending off: the clear border overwrites, so all of it is drawn",
       [](Sprite& s) { s.setBlendFunc(BlendFunc::DISABLE); }, false},
      {"erasing: the border keeps the target", [](Sprite& s) { s.setBlendFunc({GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double wholePixels = 0, trimmedPixels = 0;
    const Image expected = draw(whole, c.place, &wholePixels);
    const Image actual = draw(trimmed, c.place, &trimmedPixels);
    EXPECT_LE(worstDifference(expected, actual), 1);
    if (c.fewerPixels) EXPECT_LT(trimmedPixels, wholePixels * 0.5);
    else EXPECT_DOUBLE_EQ(trimmedPixels, wholePixels);
  }
}

// No GL context is current while it lives (as in a logic-only start); the
// one that was comes back afterwards.
class WithoutContext {
 public:
  WithoutContext()
      : display_(eglGetCurrentDisplay()),
        draw_(eglGetCurrentSurface(EGL_DRAW)),
        read_(eglGetCurrentSurface(EGL_READ)),
        context_(eglGetCurrentContext()) {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  ~WithoutContext() { eglMakeCurrent(display_, draw_, read_, context_); }

 private:
  EGLDisplay display_;
  EGLSurface draw_, read_;
  EGLContext context_;
};

TEST_F(TrimmedPictureDrawing, APictureLoadedWithAContextIsUploadedAtOnceAndWithoutOneAtItsFirstDraw) {
  writeAsset("blob.png", pictureWithBorder(40, 32, {10, 6, 14, 14}));
  writeAsset("later.png", pictureWithBorder(40, 32, {10, 6, 14, 14}));
  const Image expected = draw(Texture2D::createWithImage(pictureWithBorder(40, 32, {10, 6, 14, 14}), false),
                              [](Sprite&) {});
  // Taken in from its decoding before the next frame, as the director does.
  const auto now = TextureCache::getInstance().addImage("blob.png");
  TextureCache::getInstance().finishDecoding();
  EXPECT_TRUE(now->isUploaded());
  RefPtr<Texture2D> later;
  {
    const WithoutContext none;
    later = TextureCache::getInstance().addImage("later.png");
    TextureCache::getInstance().finishDecoding();
  }
  EXPECT_FALSE(later->isUploaded());
  for (const auto& texture : {now, later}) {
    SCOPED_TRACE(texture->getName());
    EXPECT_EQ(texture->getStoredBox(), (PixelBox{9, 5, 16, 16}));
    EXPECT_LE(worstDifference(expected, draw(texture, [](Sprite&) {})), 1);
    EXPECT_TRUE(texture->isUploaded());
  }
}

// The renderer binds a texture only when it differs from the one it bound
// last; a picture uploaded in between (loaded in an update, between two
// drawings outside a frame) must leave that one bound.
TEST_F(TrimmedPictureDrawing, UploadingAPictureBetweenDrawsLeavesTheDrawnTextureBound) {
  Image green{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0)};
  for (size_t i = 0; i < green.pixels.size(); i += 4) green.pixels[i + 1] = green.pixels[i + 3] = 255;
  writeAsset("green.png", green);
  auto root = Node::create();
  auto red = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
  red->setPosition(16, 16);
  root->addChild(red);
  renderer()->setClearColor({0, 0, 0, 1});
  drawFrame(root.get());
  const auto loaded = TextureCache::getInstance().addImage("green.png");
  TextureCache::getInstance().finishDecoding();
  ASSERT_TRUE(loaded->isUploaded());
  red->setPosition(48, 48);
  red->visit(renderer(), AffineTransform::IDENTITY, 0);
  renderer()->render();
  uint8_t pixel[4] = {};
  renderer()->readPixels(48, 48, 1, 1, pixel);
  const testing::Rgba drawn{pixel[0], pixel[1], pixel[2], pixel[3]};
  EXPECT_PIXEL(drawn, 255, 0, 0, 255);
}

TEST_F(TrimmedPictureDrawing, ReloadsADroppedPictureIntoTheSameBox) {
  writeAsset("blob.png", pictureWithBorder(40, 32, {10, 6, 14, 14}));
  const Image expected = draw(Texture2D::createWithImage(pictureWithBorder(40, 32, {10, 6, 14, 14}), false),
                              [](Sprite&) {});
  RefPtr<Texture2D> texture;
  {
    // Dropped pixels wait for no upload only where there is no context.
    const WithoutContext none;
    TextureCache::getInstance().setKeepPixels(false);
    texture = TextureCache::getInstance().addImage("blob.png");
    TextureCache::getInstance().setKeepPixels(true);
  }
  EXPECT_FALSE(texture->isUploaded());
  EXPECT_EQ(texture->getStoredBox(), (PixelBox{9, 5, 16, 16}));
  EXPECT_LE(worstDifference(expected, draw(texture, [](Sprite&) {})), 1);
  EXPECT_TRUE(texture->isUploaded());
}

TEST_F(TrimmedPictureDrawing, AnOpaquePictureDrawsWithoutBlendingToTheSamePixels) {
  Image picture = pictureWithBorder(16, 16, {0, 0, 16, 16});
  for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
  const auto plain = Texture2D::createWithImage(picture, false);
  const auto opaque = Texture2D::createFromPicture(picture, "");
  ASSERT_TRUE(opaque->isOpaque());
  for (int opacity : {255, 200}) {
    SCOPED_TRACE(opacity);
    const auto fade = [opacity](Sprite& s) { s.setOpacity(static_cast<uint8_t>(opacity)); };
    EXPECT_LE(worstDifference(draw(plain, fade), draw(opaque, fade)), 1);
  }
  // Blending off is a different state: an opaque sprite next to a faded one of
  // the same picture takes a draw call of its own.
  auto root = Node::create();
  auto full = Sprite::createWithTexture(opaque);
  auto faded = Sprite::createWithTexture(opaque);
  faded->setOpacity(100);
  root->addChild(full);
  root->addChild(faded);
  drawFrame(root.get());
  EXPECT_EQ(renderer()->getDrawCalls(), 2u);
}

TEST_F(TrimmedPictureDrawing, AStencilMarksTheWholeQuadOfATrimmedPicture) {
  // Without an alpha threshold a stencil marks every pixel of its quad, the
  // clear ones too: the content shows over the picture's whole 40 x 32 rectangle.
  auto root = Node::create();
  auto stencil = Sprite::createWithTexture(Texture2D::createFromPicture(pictureWithBorder(40, 32, {10, 6, 14, 14}), ""));
  stencil->setPosition(32, 32);
  auto clip = ClippingNode::create(stencil);
  auto content = Sprite::createWithTexture(solidTexture(64, 64, {255, 255, 255, 255}));
  content->setAnchorPoint(Vec2::ZERO);
  clip->addChild(content);
  root->addChild(clip);
  renderer()->setClearColor({0, 0, 0, 1});
  const Image frame = drawFrame(root.get());
  EXPECT_PIXEL(at(frame, 14, 18), 255, 255, 255, 255);  // a clear corner of the picture's rectangle
  EXPECT_PIXEL(at(frame, 32, 32), 255, 255, 255, 255);
  EXPECT_PIXEL(at(frame, 8, 8), 0, 0, 0, 255);  // outside it
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

// Pictures that claim more pixels than the cache may hold are refused like a
// broken file, before they are decoded; releasing pictures makes room again.
class PictureBudget : public testing::RenderTest {
 protected:
  void TearDown() override {
    TextureCache::getInstance().setPixelBudget(TextureCache::kPixelBudget);
    TextureCache::getInstance().removeAllTextures();
    testing::RenderTest::TearDown();
  }
};

TEST_F(PictureBudget, APictureThatWouldPassItIsRefusedWithOneMissingName) {
  auto& cache = TextureCache::getInstance();
  cache.removeAllTextures();
  FileUtils::getInstance().resetMissing();
  // Four opaque 256 x 256 pictures fill a budget of 1 MB exactly.
  cache.setPixelBudget(1u << 20);
  Image opaque{256, 256, std::vector<uint8_t>(256 * 256 * 4, 255)};
  for (int i = 0; i < 5; ++i) writeAsset("big" + std::to_string(i) + ".png", opaque);
  std::vector<RefPtr<Texture2D>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(cache.addImage("big" + std::to_string(i) + ".png"));
    EXPECT_FALSE(held.back()->isEmpty()) << i;
  }
  EXPECT_EQ(cache.getHeldPixelBytes(), 1u << 20);
  EXPECT_TRUE(cache.addImage("big4.png")->isEmpty());
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{"big4.png"});

  // Once one is let go and purged, the refused picture has room.
  held.pop_back();
  cache.removeUnusedTextures();
  cache.removeTextureForKey("big4.png");
  EXPECT_FALSE(cache.addImage("big4.png")->isEmpty());
}

}  // namespace
}  // namespace stage
