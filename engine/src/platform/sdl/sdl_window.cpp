#include "stage/platform/sdl_window.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "glx_present.h"
#include "sdl_library.h"
#include "stage/gl_context.h"
#include "stage/log.h"

namespace stage {

RefPtr<SdlView> SdlView::create(const std::string& title, Size frameSize, bool resizable, Buffers buffers) {
  auto view = makeRef<SdlView>(title, frameSize);
  if (!view->init(resizable, buffers)) return nullptr;
  return view;
}

SdlView::SdlView(std::string title, Size frameSize) : View(std::move(title), frameSize) {}

SdlView::~SdlView() { end(); }

namespace {

const void* sdlCurrentContext() { return sdl::video()->SDL_GL_GetCurrentContext(); }

// Loads the GL driver for the life of the process: unloading it with the last
// window would drop textures and programs that the engine caches.
//
// On X11 an OpenGL ES context comes through GLX when the server has it (and
// GLX_EXT_create_context_es2_profile): with Mesa's software rasteriser, GLX
// shows a frame through shared memory, while EGL on X11 writes the whole frame
// down the X socket at every swap, on the drawing thread (about 2 ms a frame
// at 1024x768). Our GL calls go through libGLESv2, which finds a GLX context
// as well as an EGL one (both dispatch through the same vendor-neutral
// library). Where GLX cannot load, SDL is asked for EGL instead. Setting
// SDL_VIDEO_X11_FORCE_EGL=1 in the environment chooses EGL from the start.
bool loadGLDriver() {
  if (sdl::video()->SDL_GL_LoadLibrary(nullptr) == 0) return true;
  log("window: no GL through GLX (%s); trying EGL", sdl::video()->SDL_GetError());
  sdl::video()->SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  sdl::video()->SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  return sdl::video()->SDL_GL_LoadLibrary(nullptr) == 0;
}

}  // namespace

bool SdlView::init(bool resizable, Buffers buffers) {
  if (!sdl::video()) return false;  // its loading said why
  if (sdl::video()->SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log("window: SDL video does not start: %s", sdl::video()->SDL_GetError());
    return false;
  }
  // The GL ES attributes first: SDL picks GLX or EGL for them as it loads the driver.
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  static const bool driverLoaded = loadGLDriver();
  (void)driverLoaded;
  // Textures and programs ask which context is current; EGL does not know SDL's GLX ones.
  setGLContextQuery(sdlCurrentContext);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  const bool depthStencil = buffers == Buffers::DepthStencil;
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthStencil ? 24 : 0);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthStencil ? 8 : 0);
  sdl::video()->SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const Size frame = getFrameSize();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  window_ = sdl::video()->SDL_CreateWindow(getName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           std::max(1, static_cast<int>(frame.width)),
                                           std::max(1, static_cast<int>(frame.height)), flags);
  if (!window_) {
    log("window: cannot open a %dx%d window: %s", static_cast<int>(frame.width), static_cast<int>(frame.height),
        sdl::video()->SDL_GetError());
    return false;
  }
  // In points; a high-density display's drawable is capped as it is read.
  sdl::video()->SDL_SetWindowMaximumSize(window_, kMaxSide, kMaxSide);
  context_ = sdl::video()->SDL_GL_CreateContext(window_);
  if (!context_) {
    log("window: no OpenGL ES 2 context: %s", sdl::video()->SDL_GetError());
    sdl::video()->SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  sdl::video()->SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // Vsync where there is a display that has it; the loop paces frames itself otherwise.
  sdl::video()->SDL_GL_SetSwapInterval(1);
  updateFrameSize();
  // Drawing only what changed needs to know what the back buffer holds.
  EGLDisplay display = eglGetCurrentDisplay();
  EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
  if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE) {
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    EGLint configId = 0, count = 0, surfaceType = 0;
    EGLConfig config = nullptr;
    if (extensions && std::string_view(extensions).find("EGL_EXT_buffer_age") != std::string_view::npos) {
      age_ = Age::Queried;
    } else if (eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId)) {
      const EGLint wanted[] = {EGL_CONFIG_ID, configId, EGL_NONE};
      if (eglChooseConfig(display, wanted, &config, 1, &count) && count == 1 &&
          eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &surfaceType) &&
          (surfaceType & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) &&
          eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED)) {
        EGLint behaviour = 0;
        if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED)
          age_ = Age::Preserved;
      }
    }
  } else if (auto glx = sdl::GlxPresent::find(window_); glx.kind != sdl::GlxPresent::Kind::None) {
    glx_ = std::make_unique<sdl::GlxPresent>(glx);
  }
  return true;
}

int SdlView::getBufferAge() {
  if (!context_) return 0;
  if (glx_) {
    if (glx_->kind == sdl::GlxPresent::Kind::CopyToFront) return 1;
    makeCurrent();
    return glx_->bufferAge();
  }
  switch (age_) {
    case Age::Preserved: return 1;
    case Age::Queried: {
      makeCurrent();
      EGLint age = 0;
      if (!eglQuerySurface(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW), EGL_BUFFER_AGE_EXT, &age)) return 0;
      return std::max<EGLint>(0, age);
    }
    case Age::Unknown: break;
  }
  return 0;
}

void SdlView::makeCurrent() {
  if (context_ && sdl::video()->SDL_GL_GetCurrentContext() != context_)
    sdl::video()->SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void SdlView::swapBuffers() {
  if (!window_) return;
  if (glx_ && glx_->kind == sdl::GlxPresent::Kind::CopyToFront) {
    makeCurrent();
    int w = 0, h = 0;
    sdl::video()->SDL_GL_GetDrawableSize(window_, &w, &h);
    glx_->copyToFront(w, h);
    return;
  }
  sdl::video()->SDL_GL_SwapWindow(window_);
}

void SdlView::end() {
  glx_.reset();
  if (context_) {
    sdl::video()->SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    // What was made in it went with it: a context made later, even one the
    // driver hands out at the same address, must not be taken for this one.
    forgetGLContext();
  }
  if (window_) sdl::video()->SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

// Uses the desktop's own resolution, so the display mode does not change. fullscreen_ follows only
// a successful switch, so after a failure the same request is tried again.
void SdlView::setFullscreen(bool fullscreen) {
  if (!window_ || fullscreen == fullscreen_) return;
  if (sdl::video()->SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = fullscreen;
  updateFrameSize();
}

void SdlView::updateFrameSize() {
  if (!window_) return;
  int w = 0, h = 0;
  sdl::video()->SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w > kMaxSide || h > kMaxSide) {
    // Past the cap (a window manager that ignores the maximum, a display with
    // more pixels than points): the window shrinks by as much as the drawable
    // is over, and the frame never leaves the cap.
    int ww = 0, wh = 0;
    sdl::video()->SDL_GetWindowSize(window_, &ww, &wh);
    const double over = std::max(double(w) / kMaxSide, double(h) / kMaxSide);
    sdl::video()->SDL_SetWindowSize(window_, std::max(1, int(ww / over)), std::max(1, int(wh / over)));
    sdl::video()->SDL_GL_GetDrawableSize(window_, &w, &h);
    w = std::min(w, kMaxSide);
    h = std::min(h, kMaxSide);
  }
  if (w > 0 && h > 0) setFrameSize(Size(float(w), float(h)));
}

// Scales window points to pixels, then lets screenToDesign do the rest. In an 800x600 window with
// a 1600x1200 drawable both factors are 2, so the mouse at (100, 50) becomes pixel (200, 100).
Vec2 SdlView::windowPointToDesign(float x, float y) const {
  int ww = 0, wh = 0;
  sdl::video()->SDL_GetWindowSize(window_, &ww, &wh);
  const Size frame = getFrameSize();
  // High-density displays have more pixels than window points.
  const float sx = ww > 0 ? frame.width / ww : 1;
  const float sy = wh > 0 ? frame.height / wh : 1;
  return screenToDesign({x * sx, y * sy});
}

// Several keys share KEY_BACK, so the game cannot tell Escape from Backspace. KEY_NONE marks a key
// that the loop drops.
KeyCode keyCodeFromSdl(int sdlKey) {
  switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::KEY_BACK;
    case SDLK_SPACE: return KeyCode::KEY_SPACE;
    case SDLK_RETURN: return KeyCode::KEY_ENTER;
    case SDLK_F11: return KeyCode::KEY_F11;
    default: return KeyCode::KEY_NONE;
  }
}

namespace {

// SIGHUP while a loop runs; the loop ends on it as on SDL's quit.
volatile sig_atomic_t hangUp = 0;
void noteHangUp(int) { hangUp = 1; }

// Takes SIGHUP for as long as it lives (unless it is ignored, as under nohup).
class HangUpAsQuit {
 public:
  HangUpAsQuit() {
    struct sigaction action {};
    action.sa_handler = noteHangUp;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGHUP, nullptr, &old_) == 0 && old_.sa_handler != SIG_IGN) {
      hangUp = 0;
      installed_ = sigaction(SIGHUP, &action, nullptr) == 0;
    }
  }
  ~HangUpAsQuit() {
    if (installed_) sigaction(SIGHUP, &old_, nullptr);
  }
  HangUpAsQuit(const HangUpAsQuit&) = delete;
  HangUpAsQuit& operator=(const HangUpAsQuit&) = delete;

 private:
  struct sigaction old_ {};
  bool installed_ = false;
};

}  // namespace

int SdlApplicationLoop::run(SdlView& view, const SdlLoopCallbacks& callbacks, double frameInterval,
                            uint64_t maxFrames) {
  const HangUpAsQuit hangUpAsQuit;
  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::duration<double>(frameInterval > 0 ? frameInterval : 1.0 / 60);
  auto next = Clock::now();
  bool inBackground = false;
  bool mouseDown = false;
  uint64_t frames = 0;
  bool running = true;
  auto toBackground = [&] {
    if (inBackground) return;
    inBackground = true;
    if (callbacks.enterBackground) callbacks.enterBackground();
  };
  auto toForeground = [&] {
    if (!inBackground) return;
    inBackground = false;
    if (callbacks.enterForeground) callbacks.enterForeground();
  };
  auto touch = [&](TouchPhase phase, float x, float y) {
    if (callbacks.touch) callbacks.touch(phase, 0, view.windowPointToDesign(x, y));
  };
  while (running && !hangUp) {
    // Until the next frame is due, wait for an event (without taking it from the
    // queue) rather than spin: a still screen draws nothing, so it costs only this.
    const auto untilNext = next - Clock::now();
    if (untilNext > std::chrono::milliseconds(1)) {
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(untilNext);
      sdl::video()->SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
    }
    SDL_Event e;
    while (sdl::video()->SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_WINDOWEVENT:
          // Other windows (and ones already closed) do not speak for this one.
          if (e.window.windowID != sdl::video()->SDL_GetWindowID(view.getWindow())) break;
          switch (e.window.event) {
            case SDL_WINDOWEVENT_HIDDEN:
            case SDL_WINDOWEVENT_MINIMIZED: toBackground(); break;
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_EXPOSED:
              toForeground();
              if (callbacks.damaged) callbacks.damaged();
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
              view.updateFrameSize();
              if (callbacks.damaged) callbacks.damaged();
              break;
            case SDL_WINDOWEVENT_CLOSE: running = false; break;
            default: break;
          }
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
            mouseDown = true;
            touch(TouchPhase::Began, float(e.button.x), float(e.button.y));
          }
          break;
        case SDL_MOUSEMOTION:
          if (mouseDown) touch(TouchPhase::Moved, float(e.motion.x), float(e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            touch(TouchPhase::Ended, float(e.button.x), float(e.button.y));
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.key.repeat) break;
          const bool pressed = e.type == SDL_KEYDOWN;
          if (e.key.keysym.sym == SDLK_F11) {
            if (pressed) view.setFullscreen(!view.isFullscreen());
            break;
          }
          const KeyCode key = keyCodeFromSdl(e.key.keysym.sym);
          if (key != KeyCode::KEY_NONE && callbacks.key) callbacks.key(key, pressed);
          break;
        }
        default: break;
      }
    }
    if (!running || hangUp) break;
    // An event woke the wait early: it is handled, and the frame waits for its time.
    if (next - Clock::now() > std::chrono::milliseconds(1)) continue;
    if (!inBackground && callbacks.frame) {
      view.makeCurrent();
      callbacks.frame(interval.count());
      ++frames;
    }
    if (callbacks.shouldQuit && callbacks.shouldQuit()) break;
    if (maxFrames > 0 && frames >= maxFrames) break;
    // Steady pacing whether or not the swap waited for the display.
    next += std::chrono::duration_cast<Clock::duration>(interval);
    if (next < Clock::now()) next = Clock::now();
  }
  if (mouseDown && callbacks.touch) callbacks.touch(TouchPhase::Cancelled, 0, {});
  return 0;
}

}  // namespace stage
