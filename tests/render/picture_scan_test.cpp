// What a texture keeps of a decoded picture: the box of its visible pixels
// (scanned a few pixels at a time) and that box premultiplied, cut straight
// out of the decoder's buffer. Both against the plain pixel-by-pixel answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "stage/image.h"

namespace stage {
namespace {

// The box the alpha bytes give, one pixel at a time.
PixelBox visibleByHand(const Image& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y)[3]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  return x1 < 0 ? PixelBox{} : PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image transparent(int w, int h) { return {w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)}; }

TEST(PictureScan, TheVisibleBoxIsFoundWhereverItsEdgesFall) {
  // Every odd and even width, with one or two visible pixels at every column,
  // a row with nothing but colour (alpha 0 does not count) and one pixel of alpha 1.
  for (int w = 1; w <= 9; ++w)
    for (int a = 0; a < w; ++a)
      for (int b = a; b < w; ++b) {
        Image image = transparent(w, 3);
        image.pixels[(size_t(w) * 0 + 0) * 4] = 255;  // colour without alpha
        image.pixels[(size_t(w) * 1 + a) * 4 + 3] = 1;
        image.pixels[(size_t(w) * 2 + b) * 4 + 3] = 200;
        EXPECT_EQ(visibleBounds(image), visibleByHand(image)) << w << " " << a << " " << b;
      }
  EXPECT_EQ(visibleBounds(transparent(7, 4)), PixelBox{});
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    const int w = 1 + int(random() % 40), h = 1 + int(random() % 20);
    Image image = transparent(w, h);
    for (int n = int(random() % 5); n > 0; --n)
      image.pixels[(random() % (size_t(w) * h)) * 4 + 3] = uint8_t(1 + random() % 255);
    EXPECT_EQ(visibleBounds(image), visibleByHand(image)) << round;
  }
}

TEST(PictureScan, APremultipliedCropIsTheCropOfThePremultipliedPicture) {
  std::mt19937 random(11);
  Image image{13, 9, std::vector<uint8_t>(13 * 9 * 4)};
  for (uint8_t& byte : image.pixels) byte = uint8_t(random());
  for (size_t i = 3; i < image.pixels.size(); i += 16) image.pixels[i] = 255;  // some opaque
  for (size_t i = 7; i < image.pixels.size(); i += 20) image.pixels[i] = 0;    // some clear
  Image premultiplied = image;
  premultiplyAlpha(premultiplied);
  for (const PixelBox box : {PixelBox{0, 0, 13, 9}, PixelBox{3, 2, 5, 4}, PixelBox{12, 8, 1, 1}}) {
    const Image cut = premultipliedCrop(image, box);
    const Image want = cropImage(premultiplied, box);
    EXPECT_EQ(cut.width, want.width);
    EXPECT_EQ(cut.height, want.height);
    EXPECT_EQ(cut.pixels, want.pixels);
  }
  // A box outside the picture gives nothing, as a crop does.
  EXPECT_TRUE(premultipliedCrop(image, PixelBox{10, 0, 4, 1}).empty());
}

}  // namespace
}  // namespace stage
