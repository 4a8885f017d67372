// Large blocks live in mappings of their own and go back to the system when
// they are freed, however large the blocks freed before them were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "stage/heap.h"

namespace stage {
namespace {

#if defined(__GLIBC__)
// Bytes held in mappings of their own.
size_t mappedBytes() { return mallinfo2().hblkhd; }

// Allocates, touches and returns a block the compiler cannot leave out.
void* touched(size_t bytes) {
  void* block = std::malloc(bytes);
  if (block) std::memset(block, 1, bytes);
  asm volatile("" : : "g"(block) : "memory");
  return block;
}

TEST(Heap, ABlockAboveTheThresholdIsMappedApartEvenAfterALargerOneWasFreed) {
  if (!mapLargeBlocksApart(kLargeBlockBytes)) GTEST_SKIP() << "the C library's allocator takes no such setting";
  // Left alone, glibc would raise its threshold past 4 MB here, and the next
  // picture-sized block would land among the heap's small ones.
  std::free(touched(4u << 20));
  const size_t before = mappedBytes();
  void* picture = touched(1u << 20);
  ASSERT_NE(picture, nullptr);
  EXPECT_GE(mappedBytes(), before + (1u << 20));
  std::free(picture);
  EXPECT_EQ(mappedBytes(), before);
  // Below the threshold a block stays in the heap.
  void* small = touched(kLargeBlockBytes / 4);
  EXPECT_EQ(mappedBytes(), before);
  std::free(small);
}
#endif

}  // namespace
}  // namespace stage
