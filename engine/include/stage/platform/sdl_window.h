// SdlView and SdlApplicationLoop: the desktop window and its event loop.
//
// SdlView is a resizable SDL2 window with an OpenGL ES 2 context (RGBA8,
// depth 24, stencil 8), vsync on where the driver has it. Its frame size is
// the drawable size in pixels and follows resizes; F11 toggles full screen.
// Neither the window nor its drawable grows past kMaxSide a side: a resize
// beyond is taken back to it (GL drivers fail on larger surfaces, and at
// 16384 a side the buffers alone take gigabytes).
//
// SdlApplicationLoop pumps SDL events and runs frames at a steady rate: the
// mouse is the finger (left button down, drag, up as touch 0 began, moved,
// ended, in design points), Esc and Backspace are the Android back key (code
// 6), the window hidden or minimised is "entered background" and shown or
// restored again "will enter foreground"; closing the window ends the loop,
// and so does a polite stop from outside: SIGINT and SIGTERM (which SDL turns
// into a quit) and SIGHUP (the terminal closed), which the loop takes the same
// way while it runs.
// The loop knows nothing of the director: it calls the callbacks it is given.
//
// Under Xvfb or SDL_VIDEODRIVER=offscreen it works the same, without vsync.
//
// On X11 the context comes through GLX where the server has it, else through
// EGL (sdl_window.cpp says why); elsewhere through EGL.
//
// Through EGL, the back buffer's age comes from EGL_EXT_buffer_age where the
// driver has it; otherwise the window asks for its contents to be kept across
// swaps (EGL_BUFFER_PRESERVED) and its age is then always 1; without either,
// it is unknown and frames are drawn whole. Through GLX it comes from
// GLX_EXT_buffer_age; without it, where GLX_MESA_copy_sub_buffer is there
// (Mesa's software rasteriser), frames are shown by copying the back buffer
// to the window, which keeps it, and the age is then always 1.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "stage/event_dispatcher.h"
#include "stage/view.h"

struct SDL_Window;

namespace stage {

namespace sdl {
struct GlxPresent;
}

class SdlView : public View {
 public:
  // The largest side of the window and of its drawable, in pixels (the
  // headless runner's --size has the same limit).
  static constexpr int kMaxSide = 8192;

  // A window of frameSize pixels, or null (with a log line) when SDL or GL ES
  // fails. `buffers`: View::Buffers (the game's window has colour alone).
  static RefPtr<SdlView> create(const std::string& title, Size frameSize, bool resizable = true,
                                Buffers buffers = Buffers::ColourOnly);
  SdlView(std::string title, Size frameSize);
  ~SdlView() override;

  bool hasContext() const override { return context_ != nullptr; }
  void makeCurrent() override;
  void swapBuffers() override;
  int getBufferAge() override;
  void end() override;

  void setFullscreen(bool fullscreen);
  bool isFullscreen() const { return fullscreen_; }
  // Reads the drawable size again (after a resize), taking a window or a
  // drawable larger than kMaxSide back to it.
  void updateFrameSize();
  // Window point (what SDL mouse events give) to design points.
  Vec2 windowPointToDesign(float x, float y) const;
  SDL_Window* getWindow() const { return window_; }

 private:
  bool init(bool resizable, Buffers buffers);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  // How the back buffer's age is known (see above).
  enum class Age : uint8_t { Unknown, Queried, Preserved };
  Age age_ = Age::Unknown;
  // How a GLX window shows its frames and knows their age (null through EGL).
  std::unique_ptr<sdl::GlxPresent> glx_;
};

struct SdlLoopCallbacks {
  // One frame of dt seconds: update, draw and swap (the director swaps after drawing).
  std::function<void(double dt)> frame;
  std::function<void(TouchPhase phase, int id, Vec2 designPoint)> touch;
  std::function<void(KeyCode key, bool pressed)> key;
  std::function<void()> enterBackground;
  std::function<void()> enterForeground;
  // The window's picture was lost or resized: the next frame must be drawn.
  std::function<void()> damaged;
  // Asked after every frame; true ends the loop (the director has ended).
  std::function<bool()> shouldQuit;
};

class SdlApplicationLoop {
 public:
  // Runs until the window closes or shouldQuit() says so. `frameInterval` in seconds.
  // `maxFrames` > 0 stops after that many frames (tests and screenshots). Returns 0.
  static int run(SdlView& view, const SdlLoopCallbacks& callbacks, double frameInterval = 1.0 / 60,
                 uint64_t maxFrames = 0);
};

// The SDL key code of a key to the engine's code (KEY_NONE when the game does not use it).
KeyCode keyCodeFromSdl(int sdlKey);

}  // namespace stage
