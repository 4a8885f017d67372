#include "sdl_library.h"

#include <dlfcn.h>

#include <optional>

#include "stage/log.h"

namespace stage::sdl {

namespace {


// Fills `functions` from the library `file`; false, with one log line, when
// the library does not load or lacks one of them. The library stays loaded
// for the life of the process (SDL keeps threads and state of its own).
template <typename Functions, typename Each>
bool load(const char* file, Functions& functions, Each each) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    logWarning("SDL: %s does not load (%s); is it installed?", file, why ? why : "unknown");
    return false;
  }
  const char* missing = nullptr;
  each(functions, [&](auto& function, const char* name) {
    void* address = dlsym(library, name);
    if (!address && !missing) missing = name;
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
  });
  if (missing) {
    logWarning("SDL: %s has no %s; it is older than the game needs", file, missing);
    return false;
  }
  return true;
}

#define STAGE_SDL_LOOK_UP(name) lookUp(f.name, #name);

std::optional<Video> loadVideo() {
  Video functions;
  if (!load(kVideoLibrary, functions, [](Video& f, auto lookUp) { STAGE_SDL_VIDEO_FUNCTIONS(STAGE_SDL_LOOK_UP) }))
    return std::nullopt;
  return functions;
}

std::optional<Mixer> loadMixer() {
  Mixer functions;
  if (!load(kMixerLibrary, functions, [](Mixer& f, auto lookUp) { STAGE_SDL_MIXER_FUNCTIONS(STAGE_SDL_LOOK_UP) }))
    return std::nullopt;
  return functions;
}

#undef STAGE_SDL_LOOK_UP

}  // namespace

const Video* video() {
  static const std::optional<Video> functions = loadVideo();
  return functions ? &*functions : nullptr;
}

const Mixer* mixer() {
  static const std::optional<Mixer> functions = video() ? loadMixer() : std::nullopt;
  return functions ? &*functions : nullptr;
}

}  // namespace stage::sdl

#if defined(__SANITIZE_ADDRESS__)
// Leaks the leak checker is told to overlook in a sanitized build that loads
// SDL, matched by the library they are made in: memory the system's libraries
// keep until the process ends and never free (SDL's desktop services reach
// D-Bus, whose connection data stays). Only libraries outside the game are
// named here, so a leak in the game or the engine still fails the run. The
// checker asks for the list itself, whoever starts the program; more can be
// given in LSAN_OPTIONS=suppressions=FILE.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
#endif
