#include <EGL/egl.h>
#include <emscripten.h>

#include <cstdlib>
#include <utility>

#include "stage/gl_context.h"
#include "stage/log.h"
#include "stage/render_texture.h"
#include "stage/platform/web_page.h"

extern "C" {
void stage_web_fit_canvas(int* width, int* height, float* ratio);
void stage_web_preserve_drawing_buffer();
void stage_web_install();
int stage_web_is_hidden();
void stage_web_show_ended();
void stage_web_start_driven(void (*entry)());
void stage_web_yield(int showFrame);
int stage_web_can_yield();
void stage_web_dispatch_pointer(int phase, int id, float x, float y);
void stage_web_dispatch_key(const char* key, int pressed);
char* stage_web_query_parameter(const char* name);
void stage_web_leave_page();
int stage_web_request_pointer(int phase, int id, float x, float y);
int stage_web_pointer_arrived(int ticket);
}

namespace stage {

RefPtr<WebView> WebView::create(const std::string& name) {
  auto view = makeRef<WebView>(name);
  if (!view->init()) return nullptr;
  return view;
}

// The size is a starting value that fitToPage replaces in init.
WebView::WebView(std::string name) : View(std::move(name), Size(1024, 768)) {}

WebView::~WebView() { end(); }

bool WebView::init() {
  fitToPage();
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    log("web: no EGL display (is Module.canvas set?)");
    return false;
  }
  // No alpha: the page behind the canvas never shows through the game.
  const EGLint attributes[] = {EGL_RED_SIZE,     8, EGL_GREEN_SIZE,   8, EGL_BLUE_SIZE,      8,
                               EGL_ALPHA_SIZE,   0, EGL_DEPTH_SIZE,   24, EGL_STENCIL_SIZE,  8,
                               EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
    log("web: no WebGL configuration with depth and stencil");
    return false;
  }
  EGLSurface surface = eglCreateWindowSurface(display, config, 0, nullptr);
  // Has to come before eglCreateContext, because WebGL fixes whether the drawing buffer is
  // preserved when the context is created.
  stage_web_preserve_drawing_buffer();
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    log("web: this browser gives no WebGL context (is WebGL turned off?)");
    return false;
  }
  eglMakeCurrent(display, surface, surface, context);
  // Stored only once everything has succeeded, so a non-null context_ tells makeCurrent and end()
  // that display_ and surface_ can be used too.
  display_ = display;
  surface_ = surface;
  context_ = context;
  return true;
}

void WebView::makeCurrent() {
  if (context_ && eglGetCurrentContext() != context_) eglMakeCurrent(display_, surface_, surface_, context_);
}

void WebView::end() {
  if (!context_) return;
  // Released first, since a context that is still current is not really destroyed until it is let
  // go.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  context_ = nullptr;
}

// Design y grows upwards and canvas y downwards, hence the subtraction. With a frame 768 high, a
// viewport at the origin and a scale of 1, design (10, 20) becomes pixel (10, 748).
Vec2 WebView::designToCanvasPixel(Vec2 design) const {
  const Rect vp = getViewportRect();
  return {vp.getMinX() + design.x * getScaleX(), getFrameSize().height - (vp.getMinY() + design.y * getScaleY())};
}

// Returns true only if the size changed. The pixel ratio is refreshed either way.
bool WebView::fitToPage() {
  int width = 0, height = 0;
  float ratio = 1;
  stage_web_fit_canvas(&width, &height, &ratio);
  pixelRatio_ = ratio;
  const Size size(static_cast<float>(width), static_cast<float>(height));
  if (size.width == getFrameSize().width && size.height == getFrameSize().height) return false;
  setFrameSize(size);
  return true;
}

KeyCode keyCodeFromDom(const std::string& key) {
  if (key == "Escape" || key == "Backspace" || key == "BrowserBack" || key == "GoBack") return KeyCode::KEY_BACK;
  if (key == " ") return KeyCode::KEY_SPACE;
  if (key == "Enter") return KeyCode::KEY_ENTER;
  return KeyCode::KEY_NONE;
}

namespace {

struct LoopState {
  WebView* view = nullptr;
  WebLoopCallbacks callbacks;
  double lastFrame = 0;
  bool background = false;
  // Why it is in the background: the page hidden, or the WebGL context lost.
  bool hidden = false;
  bool contextLost = false;
  // runDriven's driver, while it runs.
  std::function<void()> drive;
  // While set, visibility changes are recorded but not told to the game, and yieldToBrowser has an
  // effect.
  bool driving = false;
};

LoopState& loop() {
  static LoopState state;
  return state;
}

bool backLeavesPage() {
  const auto& leaves = loop().callbacks.backLeavesPage;
  return leaves && !loop().driving && leaves();
}

void persist() {
  if (loop().callbacks.persist) loop().callbacks.persist();
}

void frame() {
  LoopState& s = loop();
  if (s.contextLost) return;
  const double now = emscripten_get_now() / 1000;
  const double dt = s.lastFrame > 0 ? std::min(now - s.lastFrame, WebApplicationLoop::kMaxFrameSeconds) : 1.0 / 60;
  s.lastFrame = now;
  if (s.background || !s.callbacks.frame) return;
  s.view->fitToPage();
  s.view->makeCurrent();
  s.callbacks.frame(dt);
  persist();
  if (s.callbacks.shouldQuit && s.callbacks.shouldQuit()) {
    emscripten_cancel_main_loop();
    stage_web_show_ended();
  }
}

void setBackground(bool background) {
  LoopState& s = loop();
  if (background == s.background) return;
  // Recorded even while a driver runs, so that drivenTask can pass on a background state still in
  // force. A hide and return within the drive reach the game as nothing.
  s.background = background;
  // A driver keeps the game's time itself; the game hears of it when the browser's frames take over.
  if (s.driving) return;
  if (background) {
    if (s.callbacks.enterBackground) s.callbacks.enterBackground();
  } else {
    // The time spent hidden is not game time.
    s.lastFrame = 0;
    if (s.callbacks.enterForeground) s.callbacks.enterForeground();
  }
  persist();
}

void startFrames() {
  LoopState& s = loop();
  s.lastFrame = 0;
  // A rate of 0 follows the browser's own animation frames, and false makes the call return
  // instead of holding the stack.
  emscripten_set_main_loop(frame, 0, false);
}

// The driver's task (stage_web_start_driven calls it); the browser's frames follow it.
void drivenTask() {
  LoopState& s = loop();
  if (s.drive) s.drive();
  // Dropping the function frees whatever it captured. driving is cleared before frames start, so
  // visibility changes reach the game again from here on.
  s.drive = nullptr;
  s.driving = false;
  if (s.background && s.callbacks.enterBackground) s.callbacks.enterBackground();
  persist();
  startFrames();
}

}  // namespace

// Returns while the game goes on, and keeps just a pointer to the view, so the caller must keep
// the view alive for as long as frames and events arrive.
void WebApplicationLoop::run(WebView& view, WebLoopCallbacks callbacks) {
  LoopState& s = loop();
  s.view = &view;
  s.callbacks = std::move(callbacks);
  stage_web_install();
  // Comes after the callbacks are stored, so a page that opens hidden still sends enterBackground.
  if (stage_web_is_hidden()) setBackground(true);
  startFrames();
}

void WebApplicationLoop::runDriven(WebView& view, WebLoopCallbacks callbacks, std::function<void()> drive) {
  LoopState& s = loop();
  s.view = &view;
  s.callbacks = std::move(callbacks);
  s.drive = std::move(drive);
  // Set before the hidden check, which therefore only records the state, and before the driver's
  // task is started.
  s.driving = true;
  stage_web_install();
  if (stage_web_is_hidden()) setBackground(true);
  stage_web_start_driven(&drivenTask);
}

bool WebApplicationLoop::isInBackground() { return loop().background; }

void WebApplicationLoop::yieldToBrowser(bool showFrame) {
  if (loop().driving) stage_web_yield(showFrame ? 1 : 0);
}

bool WebApplicationLoop::canYield() { return stage_web_can_yield() != 0; }

void WebInput::pointer(WebView& view, TouchPhase phase, int id, Vec2 designPoint) {
  const Vec2 pixel = view.designToCanvasPixel(designPoint);
  stage_web_dispatch_pointer(static_cast<int>(phase), id, pixel.x, pixel.y);
}

void WebInput::pointerFromBrowser(WebView& view, TouchPhase phase, int id, Vec2 designPoint) {
  if (!loop().driving || !WebApplicationLoop::canYield()) {
    pointer(view, phase, id, designPoint);
    return;
  }
  const Vec2 pixel = view.designToCanvasPixel(designPoint);
  const int ticket = stage_web_request_pointer(static_cast<int>(phase), id, pixel.x, pixel.y);
  while (!stage_web_pointer_arrived(ticket)) stage_web_yield(0);
}

void WebInput::key(const std::string& domKey, bool pressed) { stage_web_dispatch_key(domKey.c_str(), pressed ? 1 : 0); }

// Tells a missing parameter (nullopt) from one that is present but empty.
std::optional<std::string> webQueryParameter(const std::string& name) {
  char* value = stage_web_query_parameter(name.c_str());
  if (!value) return std::nullopt;
  std::string text(value);
  std::free(value);
  return text;
}

}  // namespace stage

// Called by the page's event handlers (stage_web.js).
extern "C" {

EMSCRIPTEN_KEEPALIVE void stage_web_touch(int phase, int id, float x, float y) {
  using namespace stage;
  LoopState& s = loop();
  if (!s.callbacks.touch || !s.view) return;
  // The phase number is cast straight to TouchPhase, and WebInput::pointer sends the same numbers,
  // so reordering that enum means changing the page's script as well.
  s.callbacks.touch(static_cast<TouchPhase>(phase), id, s.view->canvasPixelToDesign(x, y));
  persist();
}

EMSCRIPTEN_KEEPALIVE int stage_web_key(const char* name, int pressed) {
  using namespace stage;
  const KeyCode key = keyCodeFromDom(name ? name : "");
  if (key == KeyCode::KEY_NONE) return 0;
  if (key == KeyCode::KEY_BACK && backLeavesPage()) {
    // The game acts on the release: so does the page.
    if (!pressed) stage_web_leave_page();
    return 1;
  }
  if (loop().callbacks.key) loop().callbacks.key(key, pressed != 0);
  persist();
  return 1;
}

// The browser's back navigation; 1 when it is to leave the page (the page's script then goes on back).
EMSCRIPTEN_KEEPALIVE int stage_web_back() {
  using namespace stage;
  if (backLeavesPage()) return 1;
  if (!loop().callbacks.key) return 0;
  loop().callbacks.key(KeyCode::KEY_BACK, true);
  loop().callbacks.key(KeyCode::KEY_BACK, false);
  persist();
  return 0;
}

EMSCRIPTEN_KEEPALIVE void stage_web_visibility(int visible) {
  using namespace stage;
  // A hidden tab is where a phone takes the WebGL context: the paintings
  // that live only in render targets are read back while it still works.
  if (visible == 0 && !loop().hidden && !loop().contextLost && loop().view) {
    loop().view->makeCurrent();
    RenderTexture::keepForContextLoss();
  }
  loop().hidden = visible == 0;
  setBackground(loop().hidden || loop().contextLost);
}

EMSCRIPTEN_KEEPALIVE void stage_web_page_hide() {
  // The page may not come back: what the background would keep must be kept now.
  stage::loop().hidden = true;
  stage::setBackground(true);
  stage::persist();
}

// The WebGL context is gone: nothing is drawn, and the game waits as in a
// hidden tab (its clock stands still) until the context is given back.
EMSCRIPTEN_KEEPALIVE void stage_web_context_lost() {
  using namespace stage;
  loop().contextLost = true;
  setBackground(true);
  persist();
}

// The context is back, empty: everything the engine made in it is made again
// when next used. 0 when the view has no context to go on with.
EMSCRIPTEN_KEEPALIVE int stage_web_context_restored() {
  using namespace stage;
  LoopState& s = loop();
  if (!s.view || !s.view->hasContext()) return 0;
  s.view->makeCurrent();
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return 0;
  forgetGLContext();
  s.contextLost = false;
  setBackground(s.hidden);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void stage_web_resize() {
  // Resize events may arrive before run has set a view.
  if (stage::loop().view) stage::loop().view->fitToPage();
}

}
