// PNG decoding and texture creation from arbitrary bytes: no crash, no leak,
// and a picture that decodes is whole (its pixels match its size) and becomes
// a texture of that size whose stored box lies inside it.
//
// Each input is decoded once: the texture is made from the decoded picture as
// loadTextureFromBytes makes it, since decoding is nearly all of the time.
// The decoding workers' own path for the usual PNG (decodeTrimmedPng) is run
// beside it: what it takes must be a picture the whole decoder takes too, and
// what it stores must be that picture's premultiplied crop, to the byte.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "stage/image.h"
#include "stage/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  stage::Image image = stage::decodePng(bytes);
  if (const auto trimmed = stage::decodeTrimmedPng(bytes)) {
    if (image.empty() || trimmed->width != image.width || trimmed->height != image.height) std::abort();
    const stage::PixelBox& b = trimmed->box;
    if (b.width <= 0 || b.height <= 0 || b.x < 0 || b.y < 0 || b.x + b.width > image.width ||
        b.y + b.height > image.height)
      std::abort();
    if (trimmed->opaque != stage::isFullyOpaque(image)) std::abort();
    if (trimmed->stored.pixels != stage::premultipliedCrop(image, b).pixels) std::abort();
  }
  if (image.empty()) return 0;
  const int width = image.width, height = image.height;
  if (width > stage::kMaxImageDimension || height > stage::kMaxImageDimension) std::abort();
  if (image.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) std::abort();
  (void)image.at(width - 1, height - 1);
  (void)image.at(-1, height);
  const auto texture = stage::Texture2D::createFromPicture(std::move(image), "fuzz.png");
  if (!texture || texture->isEmpty()) std::abort();
  if (texture->getPixelsWide() != width || texture->getPixelsHigh() != height) std::abort();
  const stage::PixelBox& box = texture->getStoredBox();
  if (box.width <= 0 || box.height <= 0 || box.x < 0 || box.y < 0 || box.x + box.width > width ||
      box.y + box.height > height)
    std::abort();
  return 0;
}
