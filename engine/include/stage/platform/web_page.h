// The browser platform: a canvas in a web page, its events, Web Audio and the
// browser's storage (emscripten, WebGL 1).
//
// WebView draws into the page's canvas (Module.canvas) through emscripten's
// EGL, which makes a WebGL 1 context with depth and stencil, no alpha, and a
// drawing buffer that is kept between frames (a frame in which nothing changed
// is not drawn again, and the page still shows the last one). fitToPage()
// sizes the canvas to the whole window in device pixels (CSS size times the
// device pixel ratio), so the design area fills the window and stays sharp on
// high-density screens.
//
// WebApplicationLoop runs a frame per animation frame of the browser and turns
// the page's events into the engine's: pointer events (mouse with its main
// button, touch and pen alike) into touches with small ids, Escape and
// Backspace and the browser's back navigation into the back key (code 6), the
// tab hidden and shown into background and foreground, a window resize into a
// new frame size. run() returns at once; the browser calls the frames.
//
// createWebAudioBackend() plays sound through Web Audio: files are decoded by
// the browser (MP3 included) the first time they are used. Browsers keep
// sound off until the first gesture: the page's first touch or key starts
// the audio context; music asked for before then starts with it, effects
// asked for before then are not played.
//
// WebStorage keeps a file of the in-memory file system in the browser's local
// storage, so that settings written to it survive a reload.
//
// It does not: support more than one canvas, WebGL 2, or audio before a gesture.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "stage/audio_backend.h"
#include "stage/event_dispatcher.h"
#include "stage/view.h"

namespace stage {

class WebView : public View {
 public:
  // The page's canvas with a WebGL context, fitted to the window; null (with a log line) without WebGL.
  static RefPtr<WebView> create(const std::string& name);
  explicit WebView(std::string name);
  ~WebView() override;

  bool hasContext() const override { return context_ != nullptr; }
  void makeCurrent() override;
  void swapBuffers() override {}
  void end() override;

  // Sizes the canvas's pixels to its size on the page times the device pixel ratio; true when the size changed.
  bool fitToPage();
  // Device pixels per CSS pixel, as the canvas was last fitted.
  float getPixelRatio() const { return pixelRatio_; }
  // A point in canvas pixels (top-left origin) to design points.
  Vec2 canvasPixelToDesign(float x, float y) const { return screenToDesign({x, y}); }

 private:
  bool init();

  void* display_ = nullptr;
  void* surface_ = nullptr;
  void* context_ = nullptr;
  float pixelRatio_ = 1;
};

struct WebLoopCallbacks {
  // One frame of dt seconds (the time since the last one, at most kMaxFrameSeconds).
  std::function<void(double dt)> frame;
  std::function<void(TouchPhase phase, int id, Vec2 designPoint)> touch;
  std::function<void(KeyCode key, bool pressed)> key;
  std::function<void()> enterBackground;
  std::function<void()> enterForeground;
  // After every frame and every event: the place to make what changed last (settings) outlive the page.
  std::function<void()> persist;
  // Asked after every frame; true stops the frames for good and the page says the game has ended.
  std::function<bool()> shouldQuit;
};

class WebApplicationLoop {
 public:
  // A frame that comes later than this (a stalled or throttled page) advances the game by this much, seconds.
  static constexpr double kMaxFrameSeconds = 0.1;

  // Installs the page's event handlers and starts the frames; returns at once. The view must outlive the page.
  static void run(WebView& view, WebLoopCallbacks callbacks);
  // True between the tab being hidden and shown again.
  static bool isInBackground();
};

// The DOM KeyboardEvent.key of a key to the engine's code (KEY_NONE when the game does not use it).
KeyCode keyCodeFromDom(const std::string& key);

std::unique_ptr<AudioBackend> createWebAudioBackend();

class WebStorage {
 public:
  // Writes the stored copy of `path` (under storage key `key`) into the file system; false when there is none.
  static bool restoreFile(const std::string& path, const std::string& key);
  // Stores the file's bytes when they differ from what was stored last; a missing file removes the copy.
  static void mirrorFile(const std::string& path, const std::string& key);
};

}  // namespace stage
