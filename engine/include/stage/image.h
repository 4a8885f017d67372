// Image: RGBA pixels in memory, and the PNG codec.
//
// Pixels are 8-bit R, G, B, A, rows from the top down, width * 4 bytes a row.
// decodePng never throws and never reads past the buffer it is given: a buffer
// that is not a PNG (other picture formats included) or is larger than its
// size cap gives an empty image.
// It does not premultiply by itself; premultiplyAlpha() does that.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stage {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes

  bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  // The pixel at (x, y) from the top-left corner, as R, G, B, A; zeros outside.
  std::array<uint8_t, 4> at(int x, int y) const;
};

// Pictures wider or taller than this are refused (pixels).
constexpr int kMaxImageDimension = 8192;

// A rectangle of whole pixels, from the top-left corner.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const PixelBox&) const = default;
};

// RGBA pixels someone else holds (an Image's, or the decoder's buffer), laid out as an Image's.
struct PixelView {
  const uint8_t* pixels = nullptr;
  int width = 0, height = 0;

  PixelView() = default;
  PixelView(const uint8_t* p, int w, int h) : pixels(p), width(w), height(h) {}
  PixelView(const Image& image) : pixels(image.pixels.data()), width(image.width), height(image.height) {}  // NOLINT
  bool empty() const { return width <= 0 || height <= 0 || !pixels; }
};

// The smallest box holding every pixel whose alpha is above zero (empty when none is).
PixelBox visibleBounds(PixelView image);
// Whether every pixel's alpha is 255.
bool isFullyOpaque(PixelView image);
// The pixels inside `box` (which must lie inside the image).
Image cropImage(const Image& image, const PixelBox& box);
// The pixels inside `box` (which must lie inside the image), premultiplied
// as premultiplyAlpha does: what cropping the premultiplied picture gives.
Image premultipliedCrop(PixelView image, const PixelBox& box);

// Decodes PNG bytes to RGBA; empty on failure.
Image decodePng(std::span<const uint8_t> bytes);
// Decodes PNG bytes and hands the RGBA pixels to `use` while they are still in
// the decoder's own buffer (no copy of the picture is made); false, without
// calling it, where decodePng gives an empty image.
template <typename Use>
bool decodePngWith(std::span<const uint8_t> bytes, Use&& use);
// The width and height a PNG's header declares, without decoding it; false
// when the bytes are no PNG.
bool pngSize(std::span<const uint8_t> bytes, int& width, int& height);
// Whether a PNG's chunks run whole up to its end chunk (a file cut short does
// not, and decodePng refuses it before decoding anything).
bool pngChunksWhole(std::span<const uint8_t> bytes);
// A picture as it is stored once decoded: premultiplied and cut to `box`
// (what premultipliedCrop of `box` gives), with the size and opacity of the whole.
struct TrimmedPicture {
  Image stored;
  PixelBox box;
  bool opaque = false;
  int width = 0, height = 0;
};
// Decodes the PNG form almost every picture is in (8-bit RGBA or RGB, not
// interlaced, no palette or transparency chunk) in one picture-sized buffer:
// the inflated rows are unfiltered there, then premultiplied and cut to the
// box in place, and an opaque picture is stored in it as it is (the
// whole-picture decoder holds a second picture-sized buffer of RGBA, then
// the crop of it). `box` is the visible box with one pixel of margin, cut to the picture (the whole picture when it is opaque, its
// top-left pixel when nothing is visible). Empty for any other form and for
// anything unexpected in the file: decodePngWith decides those.
std::optional<TrimmedPicture> decodeTrimmedPng(std::span<const uint8_t> bytes);
// Multiplies R, G and B by A in place (rounded).
void premultiplyAlpha(Image& image);
// Encodes RGBA pixels as PNG bytes; empty on failure.
std::vector<uint8_t> encodePng(const Image& image);
// Writes the image as a PNG file; false when it cannot be written.
bool writePng(const Image& image, const std::string& path);
// Turns rows bottom-up (as glReadPixels gives them) into top-down, or back.
void flipRows(Image& image);

namespace detail {
// decodePngWith's decoding: the decoder's buffer (freed with freeDecoded), or null.
uint8_t* decodePngPixels(std::span<const uint8_t> bytes, int& width, int& height);
void freeDecoded(uint8_t* pixels);
}  // namespace detail

template <typename Use>
bool decodePngWith(std::span<const uint8_t> bytes, Use&& use) {
  int w = 0, h = 0;
  uint8_t* pixels = detail::decodePngPixels(bytes, w, h);
  if (!pixels) return false;
  struct Freed {
    uint8_t* p;
    ~Freed() { detail::freeDecoded(p); }
  } freed{pixels};
  use(PixelView(pixels, w, h));
  return true;
}

}  // namespace stage
