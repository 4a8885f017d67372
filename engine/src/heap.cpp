#include "stage/heap.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stage {

bool releaseFreedMemory(size_t slackBytes) {
#if defined(__GLIBC__)
  // Counting the free bytes is cheap; giving them back costs a page fault for
  // each page used again afterwards, so a little free memory is left alone.
  if (mallinfo2().fordblks <= slackBytes) return false;
  malloc_trim(0);
  return true;
#else
  (void)slackBytes;
  return false;
#endif
}

bool mapLargeBlocksApart(size_t bytes) {
#if defined(__GLIBC__)
  // Setting the threshold also stops glibc from moving it (and the trim
  // threshold with it) by itself.
  return bytes > 0 && bytes <= static_cast<size_t>(INT32_MAX) && mallopt(M_MMAP_THRESHOLD, static_cast<int>(bytes)) == 1;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace stage
