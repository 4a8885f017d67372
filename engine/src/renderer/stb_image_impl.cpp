// The code of stb_image and stb_image_write, in a file of its own so that a
// build can treat the third-party decoder apart from the engine's code: the
// fuzz build keeps its coverage counters but not the comparison tracing of
// its inner loops, which took most of the time of every decode.
#include <cstdlib>
#include <cstring>

namespace {
// stb's inflater takes the two distance codes a stream may not use (30 and
// 31) as a copy from the byte being written, so a broken file could give
// pixels of whatever the heap held before. Its buffers start zeroed, and so do the
// parts a buffer grows by: such a file decodes the same every time, and the
// same as the decoding workers' own path, which inflates into zeroed memory.
void* zeroedRealloc(void* p, size_t oldSize, size_t newSize) {
  void* grown = std::realloc(p, newSize);
  if (grown && newSize > oldSize) std::memset(static_cast<char*>(grown) + oldSize, 0, newSize - oldSize);
  return grown;
}
}  // namespace

#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC_SIZED(p, oldSize, newSize) zeroedRealloc(p, oldSize, newSize)
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_config.h"
