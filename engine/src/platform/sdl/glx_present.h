// How a window whose GL context SDL made through GLX learns what its back
// buffer holds, kept apart from sdl_window.cpp so that X11's headers (and
// their macros) reach no other file.
//
// GLX_EXT_buffer_age gives the age after ordinary swaps. Where a GLX has no
// ages but has GLX_MESA_copy_sub_buffer (Mesa's software rasteriser), the
// frame is shown by copying the back buffer to the window instead of
// swapping: a copy leaves the back buffer as it was, so the next frame finds
// the last one there (age 1) and draws only what changed.
#pragma once

struct SDL_Window;

namespace stage::sdl {

struct GlxPresent {
  enum class Kind { None, BufferAge, CopyToFront };
  Kind kind = Kind::None;
  void* display = nullptr;
  unsigned long drawable = 0;
  // glXCopySubBufferMESA and glXQueryDrawable, typed where they are called.
  void* copySubBuffer = nullptr;
  void* queryDrawable = nullptr;

  // What this window's GLX offers; Kind::None when it is not a GLX window.
  static GlxPresent find(SDL_Window* window);
  // The back buffer's age after a swap (BufferAge only); 0 when unknown.
  int bufferAge() const;
  // Shows the whole w x h back buffer (CopyToFront only).
  void copyToFront(int w, int h) const;
};

}  // namespace stage::sdl
