/*
 * Picks a way for an X11 window to reuse its last frame, then carries it out. find must be called
 * while the window's GL context is current, since it compares GLX's current drawable with the
 * window; if a check fails it returns Kind::None. Buffer age is preferred to copying when both are
 * offered. The other two methods act only for their own kind.
 */
#include "glx_present.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string_view>

#include "sdl_library.h"

namespace stage::sdl {

namespace {
constexpr int kBackBufferAge = 0x20F4;  // GLX_BACK_BUFFER_AGE_EXT
using CopySubBuffer = void (*)(Display*, unsigned long drawable, int x, int y, int w, int h);
using QueryDrawable = void (*)(Display*, unsigned long drawable, int attribute, unsigned int* value);

// Matches whole words only, as one extension's name can begin another's. Looking for "AB" in "ABC
// AB", the hit at 0 is followed by C and rejected, and the one at 4 ends the string and counts.
bool hasExtension(std::string_view extensions, std::string_view name) {
  for (size_t at = extensions.find(name); at != std::string_view::npos; at = extensions.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || extensions[at - 1] == ' ') && (end == extensions.size() || extensions[end] == ' ')) return true;
  }
  return false;
}
// Declared with X11's types, so not in sdl_library.h: looked up in the SDL
// already loaded there.
decltype(&::SDL_GetWindowWMInfo) getWindowWMInfo() {
  static const auto function = [] {
    // RTLD_NOLOAD gives null instead of loading a second SDL, which would know nothing of this
    // window. The outcome is looked up once, a failure included.
    void* library = dlopen(kVideoLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    return reinterpret_cast<decltype(&::SDL_GetWindowWMInfo)>(library ? dlsym(library, "SDL_GetWindowWMInfo") : nullptr);
  }();
  return function;
}
}  // namespace

GlxPresent GlxPresent::find(SDL_Window* window) {
  GlxPresent present;
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the struct the caller has, so it must be filled
  // in before the call.
  SDL_VERSION(&info.version);
  if (!window || !getWindowWMInfo() || !getWindowWMInfo()(window, &info) || info.subsystem != SDL_SYSWM_X11) return present;
  // Only a GLX context makes its window current in GLX; an EGL one leaves it no GLX drawable.
  using GetDrawable = unsigned long (*)();
  using QueryExtensions = const char* (*)(Display*, int);
  auto getDrawable = reinterpret_cast<GetDrawable>(video()->SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto queryExtensions = reinterpret_cast<QueryExtensions>(video()->SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  if (!getDrawable || !queryExtensions || getDrawable() != info.info.x11.window) return present;
  const char* extensions = queryExtensions(info.info.x11.display, DefaultScreen(info.info.x11.display));
  if (!extensions) return present;
  present.display = info.info.x11.display;
  present.drawable = info.info.x11.window;
  present.queryDrawable = video()->SDL_GL_GetProcAddress("glXQueryDrawable");
  present.copySubBuffer = video()->SDL_GL_GetProcAddress("glXCopySubBufferMESA");
  // An address alone proves little, as GLX may return one for a function it does not support; the
  // extension must be listed too.
  if (hasExtension(extensions, "GLX_EXT_buffer_age") && present.queryDrawable)
    present.kind = Kind::BufferAge;
  else if (hasExtension(extensions, "GLX_MESA_copy_sub_buffer") && present.copySubBuffer)
    present.kind = Kind::CopyToFront;
  return present;
}

int GlxPresent::bufferAge() const {
  if (kind != Kind::BufferAge) return 0;
  unsigned int age = 0;
  reinterpret_cast<QueryDrawable>(queryDrawable)(static_cast<Display*>(display), drawable, kBackBufferAge, &age);
  // An age above 64 is reported as unknown: 3 stays 3, 65 becomes 0. Zero also results if the
  // query leaves age untouched.
  return age > 64 ? 0 : static_cast<int>(age);
}

void GlxPresent::copyToFront(int w, int h) const {
  // The pointer cannot be null here, because find sets this kind only after checking it.
  if (kind == Kind::CopyToFront)
    reinterpret_cast<CopySubBuffer>(copySubBuffer)(static_cast<Display*>(display), drawable, 0, 0, w, h);
}

}  // namespace stage::sdl
