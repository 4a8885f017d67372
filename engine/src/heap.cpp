#include "stage/heap.h"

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

}  // namespace stage
