#include "stage/platform/headless_view.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <string_view>

#include "stage/log.h"

namespace stage {

namespace {
// One display for the process: Mesa counts eglInitialize calls, and views come and go in tests.
EGLDisplay sharedDisplay() {
  static EGLDisplay display = [] {
    EGLDisplay d = EGL_NO_DISPLAY;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d == EGL_NO_DISPLAY) return d;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(d, &major, &minor)) return static_cast<EGLDisplay>(EGL_NO_DISPLAY);
    return d;
  }();
  return display;
}

EGLContext rootContext = EGL_NO_CONTEXT;
EGLConfig rootConfig = nullptr;
bool rootInUse = false;
// EGL_KHR_fence_sync, looked up once; null when the display lacks it.
struct FenceSync {
  PFNEGLCREATESYNCKHRPROC create = nullptr;
  PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
  PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};
const FenceSync& fenceSync(EGLDisplay display) {
  static const FenceSync sync = [display] {
    FenceSync s;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!extensions || std::string_view(extensions).find("EGL_KHR_fence_sync") == std::string_view::npos) return s;
    s.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    s.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    s.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    if (!s.create || !s.wait || !s.destroy) s = FenceSync{};
    return s;
  }();
  return sync;
}
}  // namespace

RefPtr<HeadlessView> HeadlessView::create(const std::string& name, Size frameSize, Buffers buffers) {
  auto view = makeRef<HeadlessView>(name, frameSize);
  if (!view->init(buffers)) return nullptr;
  return view;
}

HeadlessView::HeadlessView(std::string name, Size frameSize) : View(std::move(name), frameSize) {}

HeadlessView::~HeadlessView() { end(); }

bool HeadlessView::init(Buffers buffers) {
  EGLDisplay display = sharedDisplay();
  if (display == EGL_NO_DISPLAY) {
    log("headless view: no EGL display (is Mesa's libEGL installed?)");
    return false;
  }
  const bool depthStencil = buffers == Buffers::DepthStencil;
  const EGLint depthSize = depthStencil ? 24 : 0, stencilSize = depthStencil ? 8 : 0;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, depthSize, EGL_STENCIL_SIZE, stencilSize, EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, configs, 64, &count) || count < 1) {
    log("headless view: no RGBA8 pbuffer config%s", depthStencil ? " with depth and stencil" : "");
    return false;
  }
  // The sizes asked for are least sizes: the first config of exactly these, else the first.
  EGLConfig config = configs[0];
  for (EGLint i = 0; i < count; ++i) {
    EGLint depth = -1, stencil = -1;
    eglGetConfigAttrib(display, configs[i], EGL_DEPTH_SIZE, &depth);
    eglGetConfigAttrib(display, configs[i], EGL_STENCIL_SIZE, &stencil);
    if (depth == depthSize && stencil == stencilSize) {
      config = configs[i];
      break;
    }
  }
  eglBindAPI(EGL_OPENGL_ES_API);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  // The first context lives as long as the process, and every other shares
  // with it: textures and programs are cached process-wide and must stay valid
  // when a view goes and another comes. A view uses that first context itself
  // while no other view does, so a program with one view has one context (each
  // context of a software rasteriser starts threads of its own).
  // A context draws into surfaces of its own config only.
  if (rootContext == EGL_NO_CONTEXT) {
    rootContext = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    rootConfig = config;
  }
  EGLContext context = EGL_NO_CONTEXT;
  if (rootContext != EGL_NO_CONTEXT && !rootInUse && rootConfig == config) {
    context = rootContext;
    rootInUse = true;
  } else {
    context = eglCreateContext(display, config, rootContext, contextAttribs);
  }
  if (context == EGL_NO_CONTEXT) {
    log("headless view: cannot create an OpenGL ES 2 context (EGL error 0x%x)", eglGetError());
    return false;
  }
  display_ = display;
  config_ = config;
  context_ = context;
  if (!makeSurface()) {
    end();
    return false;
  }
  makeCurrent();
  return true;
}

bool HeadlessView::replaceContext() {
  if (!context_) return false;
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext fresh = eglCreateContext(display_, static_cast<EGLConfig>(config_), EGL_NO_CONTEXT, contextAttribs);
  if (fresh == EGL_NO_CONTEXT) {
    log("headless view: cannot create a new OpenGL ES 2 context (EGL error 0x%x)", eglGetError());
    return false;
  }
  waitForPendingFrame();
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // The first context, replaced, is replaced for the views made later too:
  // they share with the new one, as they would share with the one a restored
  // context gives, and not with a group whose names were forgotten.
  const bool wasRoot = context_ == rootContext;
  eglDestroyContext(display_, context_);
  context_ = fresh;
  if (wasRoot) rootContext = fresh;
  makeCurrent();
  return true;
}

bool HeadlessView::makeSurface() {
  const Size frame = getFrameSize();
  const EGLint attribs[] = {EGL_WIDTH, std::max(1, static_cast<EGLint>(frame.width)), EGL_HEIGHT,
                            std::max(1, static_cast<EGLint>(frame.height)), EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display_, static_cast<EGLConfig>(config_), attribs);
  if (surface == EGL_NO_SURFACE) {
    log("headless view: cannot create a %dx%d pbuffer (EGL error 0x%x)", attribs[1], attribs[3], eglGetError());
    return false;
  }
  surface_ = surface;
  return true;
}

void HeadlessView::makeCurrent() {
  if (!context_) return;
  if (eglGetCurrentContext() == context_ && eglGetCurrentSurface(EGL_DRAW) == surface_) return;
  eglMakeCurrent(display_, surface_, surface_, context_);
}

// Swapping a pbuffer does nothing in Mesa, not even a flush: without one,
// llvmpipe bins frame after frame into one scene and queues full scenes for
// its raster threads faster than they draw them, each holding its commands
// (hundreds of MB in a long run). A window's swap hands the frame over and
// lets the next one start only when the one before is drawn; so does this one.
void HeadlessView::swapBuffers() {
  if (!context_) return;
  eglSwapBuffers(display_, surface_);
  const FenceSync& sync = fenceSync(display_);
  if (!sync.create) {
    glFinish();
    return;
  }
  // The fence goes in behind this frame's commands, and the flush sends them off.
  EGLSyncKHR drawn = sync.create(display_, EGL_SYNC_FENCE_KHR, nullptr);
  glFlush();
  waitForPendingFrame();
  pendingFrame_ = drawn;
}

void HeadlessView::waitForPendingFrame() {
  if (!pendingFrame_) return;
  const FenceSync& sync = fenceSync(display_);
  sync.wait(display_, pendingFrame_, 0, EGL_FOREVER_KHR);
  sync.destroy(display_, pendingFrame_);
  pendingFrame_ = nullptr;
}

void HeadlessView::setFrameSize(Size pixels) {
  const Size old = getFrameSize();
  View::setFrameSize(pixels);
  if (!context_ || old == pixels) return;
  waitForPendingFrame();
  const bool wasCurrent = eglGetCurrentContext() == context_;
  if (wasCurrent) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display_, surface_);
  surface_ = nullptr;
  if (makeSurface() && wasCurrent) makeCurrent();
}

void HeadlessView::end() {
  if (!display_) return;
  waitForPendingFrame();
  if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(display_, surface_);
  if (context_ == rootContext) rootInUse = false;
  else if (context_) eglDestroyContext(display_, context_);
  surface_ = nullptr;
  context_ = nullptr;
  display_ = nullptr;
}

}  // namespace stage
