// The SDL2 and SDL2_mixer functions the desktop window and its sound call,
// looked up in the libraries the first time the desktop needs them.
//
// The game does not link SDL: a headless run (the robot, the tests, the
// benchmarks) never loads it, and with it the sixty-odd libraries SDL and its
// mixer bring (sound servers, X11, Wayland, synthesisers), which took about a
// fifth of the time to the first frame; and a machine without SDL still runs
// headless. The names are SDL's own, with their declared types, so a call
// reads as SDL's documentation does: `sdl::video()->SDL_PollEvent(&e)`.
#pragma once

#include <SDL.h>
#include <SDL2/SDL_mixer.h>

namespace stage::sdl {

// The libraries by their run-time names (what the packages install; the
// development names without the version are only there with the headers).
inline constexpr const char* kVideoLibrary = "libSDL2-2.0.so.0";
inline constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

#define STAGE_SDL_VIDEO_FUNCTIONS(X)                                                                             \
  X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_GL_LoadLibrary)                \
  X(SDL_GL_SetAttribute) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext) \
  X(SDL_GL_MakeCurrent) X(SDL_GL_GetCurrentContext) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow)               \
  X(SDL_SetWindowFullscreen) X(SDL_GL_GetDrawableSize) X(SDL_GetWindowSize) X(SDL_GetWindowID)                   \
  X(SDL_WaitEventTimeout) X(SDL_PollEvent) X(SDL_RWFromFile) X(SDL_SetWindowMaximumSize) X(SDL_SetWindowSize)   \
  X(SDL_PushEvent) X(SDL_GL_GetProcAddress)

#define STAGE_SDL_MIXER_FUNCTIONS(X)                                                                          \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudioDevice) X(Mix_CloseAudio) X(Mix_QuerySpec) X(Mix_AllocateChannels) \
  X(Mix_LoadMUS) X(Mix_FreeMusic) X(Mix_PlayMusic) X(Mix_HaltMusic) X(Mix_PauseMusic) X(Mix_ResumeMusic)    \
  X(Mix_PlayingMusic) X(Mix_VolumeMusic) X(Mix_LoadWAV_RW) X(Mix_QuickLoad_RAW) X(Mix_FreeChunk)            \
  X(Mix_PlayChannelTimed) X(Mix_HaltChannel) X(Mix_Pause) X(Mix_Resume) X(Mix_Playing) X(Mix_GetChunk)      \
  X(Mix_Volume) X(Mix_SetPanning)

#define STAGE_SDL_DECLARE(name) decltype(&::name) name = nullptr;
struct Video {
  STAGE_SDL_VIDEO_FUNCTIONS(STAGE_SDL_DECLARE)
};
struct Mixer {
  STAGE_SDL_MIXER_FUNCTIONS(STAGE_SDL_DECLARE)
};
#undef STAGE_SDL_DECLARE

// SDL2's functions, or nullptr when the library or one of them is missing
// (said once in the log). Loaded on the first call; the same every call after.
const Video* video();
// SDL2_mixer's functions (which need video() too), or nullptr as above.
const Mixer* mixer();

}  // namespace stage::sdl
