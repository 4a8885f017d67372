// PNG decoding and texture creation from arbitrary bytes: no crash, no leak,
// and a picture that decodes is whole (its pixels match its size) and becomes
// a texture of that size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "stage/image.h"
#include "stage/texture_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  stage::Image image = stage::decodePng(bytes);
  if (!image.empty()) {
    if (image.width > stage::kMaxImageDimension || image.height > stage::kMaxImageDimension) std::abort();
    if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) std::abort();
    stage::premultiplyAlpha(image);
    (void)image.at(image.width - 1, image.height - 1);
    (void)image.at(-1, image.height);
  }
  const auto texture = stage::loadTextureFromBytes(bytes, "fuzz.png");
  if (!texture) std::abort();
  if (texture->isEmpty() != image.empty()) std::abort();
  if (!image.empty() && (texture->getPixelsWide() != image.width || texture->getPixelsHigh() != image.height))
    std::abort();
  return 0;
}
