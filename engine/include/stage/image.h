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

// The smallest box holding every pixel whose alpha is above zero (empty when none is).
PixelBox visibleBounds(const Image& image);
// Whether every pixel's alpha is 255.
bool isFullyOpaque(const Image& image);
// The pixels inside `box` (which must lie inside the image).
Image cropImage(const Image& image, const PixelBox& box);

// Decodes PNG bytes to RGBA; empty on failure.
Image decodePng(std::span<const uint8_t> bytes);
// The width and height a PNG's header declares, without decoding it; false
// when the bytes are no PNG.
bool pngSize(std::span<const uint8_t> bytes, int& width, int& height);
// Whether a PNG's chunks run whole up to its end chunk (a file cut short does
// not, and decodePng refuses it before decoding anything).
bool pngChunksWhole(std::span<const uint8_t> bytes);
// Multiplies R, G and B by A in place (rounded).
void premultiplyAlpha(Image& image);
// Encodes RGBA pixels as PNG bytes; empty on failure.
std::vector<uint8_t> encodePng(const Image& image);
// Writes the image as a PNG file; false when it cannot be written.
bool writePng(const Image& image, const std::string& path);
// Turns rows bottom-up (as glReadPixels gives them) into top-down, or back.
void flipRows(Image& image);

}  // namespace stage
