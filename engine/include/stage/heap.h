// Heap: handing memory the process has freed back to the system.
//
// The C library keeps freed memory for reuse and gives back only the top of
// its heap by itself. Pictures are big and short-lived (decoded pixels, the
// driver's copy of each texture), and a scene change frees many of them among
// smaller blocks that live on: the holes stay resident and, over a long run,
// add up to more than what is in use.
//
// Does not: move or compact anything (blocks in use stay where they are), or
// do anything where the C library has no call for it (anything but glibc).
#pragma once

#include <cstddef>

namespace stage {

// Gives the free pages inside the heap back to the system when more than
// slackBytes of it are free; true when it did.
bool releaseFreedMemory(size_t slackBytes);

}  // namespace stage
