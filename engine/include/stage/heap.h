// Heap: handing memory the process has freed back to the system.
//
// The C library keeps freed memory for reuse and gives back only the top of
// its heap by itself. Pictures are big and short-lived (decoded pixels, the
// driver's copy of each texture), and a scene change frees many of them among
// smaller blocks that live on: the holes stay resident and, over a long run,
// add up to more than what is in use.
//
// Large blocks are the other half: glibc serves a block above a threshold
// from a mapping of its own, but it raises that threshold to the size of each
// such block freed, so after the first picture is let go every later one
// lands in the heap, and the holes that pictures leave there are what grows.
// A fixed threshold keeps each picture-sized block in its own mapping, given
// back whole the moment it is freed.
//
// Does not: move or compact anything (blocks in use stay where they are), or
// do anything where the C library has no call for it (anything but glibc).
#pragma once

#include <cstddef>

namespace stage {

// Gives the free pages inside the heap back to the system when more than
// slackBytes of it are free; true when it did.
bool releaseFreedMemory(size_t slackBytes);

// Serves every block of at least `bytes` from a mapping of its own from now
// on (for the whole process, the GL driver's textures included); false where
// the C library cannot.
bool mapLargeBlocksApart(size_t bytes);

// The threshold the game uses: a 256 x 256 picture's pixels. Smaller blocks
// are many and short-lived, and mapping each would cost more than it keeps.
constexpr size_t kLargeBlockBytes = 256u << 10;

}  // namespace stage
