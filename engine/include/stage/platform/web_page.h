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
// Backspace and the browser's back navigation into the back key (code 6) or,
// where the game would quit on it, into leaving the page (backLeavesPage), the
// tab hidden (or the window upright, where the page asks to turn the device)
// and shown into background and foreground, a window resize into a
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
// A program can also drive the frames itself (runDriven): a robot player that
// steps the game's fixed frames as fast as it can. It runs as a task the
// browser can suspend (WebAssembly's JavaScript promise integration) and hands
// the browser its turn with yieldToBrowser(), so the page shows frames and
// answers events while it plays. Its input can take the page's own way in
// (WebInput): pointer and key events sent to the canvas and the window go
// through the same handlers as a person's. Where the browser cannot suspend
// WebAssembly, the driver runs to its end in one go and the page shows only
// where it stopped.
//
// webQueryParameter() reads the page address's query ("?autoplay=3&seed=7").
//
// It does not: support more than one canvas, WebGL 2, or audio before a gesture.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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
  // The drawing buffer is kept between frames (the context asks to preserve it), so the canvas
  // holds the frame drawn last and the renderer draws only what changed. A new canvas size
  // clears it, and a new size is a frame drawn whole anyway; so is the first after a lost context.
  int getBufferAge() override { return context_ ? 1 : 0; }
  void end() override;

  // Sizes the canvas's pixels to its size on the page times the device pixel ratio; true when the size changed.
  bool fitToPage();
  // Device pixels per CSS pixel, as the canvas was last fitted.
  float getPixelRatio() const { return pixelRatio_; }
  // A point in canvas pixels (top-left origin) to design points, and back.
  Vec2 canvasPixelToDesign(float x, float y) const { return screenToDesign({x, y}); }
  Vec2 designToCanvasPixel(Vec2 design) const;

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
  // Asked when the back key comes (Escape, Backspace, the browser's back):
  // true when the game would quit on it. A page cannot quit, so the key does
  // not reach the game then; the page goes back in the browser's history
  // instead, and where there is nothing to go back to, nothing happens.
  std::function<bool()> backLeavesPage;
};

class WebApplicationLoop {
 public:
  // A frame that comes later than this (a stalled or throttled page) advances the game by this much, seconds.
  static constexpr double kMaxFrameSeconds = 0.1;

  // Installs the page's event handlers and starts the frames; returns at once. The view must outlive the page.
  static void run(WebView& view, WebLoopCallbacks callbacks);
  // True between the tab being hidden and shown again.
  static bool isInBackground();

  // Installs the page's event handlers and starts `drive` as a task of its own
  // in place of the browser's frames; returns at once. Events reach the
  // callbacks as with run(); going to the background and back does not (the
  // driver keeps the game's time). When `drive` returns, the browser's frames
  // take over with the same callbacks, as after run().
  static void runDriven(WebView& view, WebLoopCallbacks callbacks, std::function<void()> drive);
  // From inside the driver: gives the browser its turn and comes back when it
  // has had it. With `showFrame`, after the browser has put the last drawn
  // frame on screen (its next animation frame, or its next task while the tab
  // is hidden); otherwise after its next task. Returns at once where the
  // browser cannot suspend WebAssembly (see canYield) and outside a driver.
  static void yieldToBrowser(bool showFrame);
  // True when the browser can suspend the driver (yieldToBrowser gives it its turn).
  static bool canYield();
};

// Input sent through the page's own event handlers, as the browser would send it.
class WebInput {
 public:
  // A pointer event of a touch (pointerdown, pointermove, pointerup or
  // pointercancel) at a design point, sent to the canvas; `id` tells touches apart.
  static void pointer(WebView& view, TouchPhase phase, int id, Vec2 designPoint);
  // The same touch made by the browser's own input: the page hands it to
  // whoever drives the browser (Module.stageTakeInput(), which returns the
  // touches asked for since the last call as { ticket, type, x, y } in CSS
  // pixels of the page) and, giving the browser its turns, waits until a
  // trusted pointer event of that type has reached the canvas. What a real
  // pointer cannot make is sent as pointer() does: a second finger, a cancel,
  // a move to where the pointer already is, a release away from it. From
  // inside a driver that can yield (canYield) only; elsewhere as pointer().
  static void pointerFromBrowser(WebView& view, TouchPhase phase, int id, Vec2 designPoint);
  // A key event (keydown or keyup) with the DOM key name ("Escape"), sent to the window.
  static void key(const std::string& domKey, bool pressed);
};

// The value of a parameter of the page address's query, empty when it has none ("?seed" gives "").
std::optional<std::string> webQueryParameter(const std::string& name);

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
