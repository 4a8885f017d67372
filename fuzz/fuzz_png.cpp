// PNG decoding and texture creation from arbitrary bytes: no crash, no leak,
// and a picture that decodes is whole (its pixels match its size) and becomes
// a texture of that size whose stored box lies inside it.
//
// Each input is decoded once: the texture is made from the decoded picture as
// loadTextureFromBytes makes it, since decoding is nearly all of the time.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "stage/image.h"
#include "stage/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  stage::Image image = stage::decodePng(std::span<const uint8_t>(data, size));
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
