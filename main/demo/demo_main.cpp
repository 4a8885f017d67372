// stage_demo: the engine demo in a window (the default) or headless.
//
//   stage_demo                         a 1024 x 768 window; Esc or closing it ends the demo
//   stage_demo --frames N --shot F.png ends after N frames and writes the last one to F.png
//   stage_demo --headless ...          draws into an offscreen EGL pbuffer instead of a window
//
// With --frames the run is repeatable: the random source is seeded and time
// advances by exactly 1/60 s a frame, so a window and a headless run of the
// same frame give the same picture.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demo_scene.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/log.h"
#include "stage/platform/headless_view.h"
#include "stage/platform/sdl_window.h"
#include "stage/random.h"
#include "stage/renderer.h"

int main(int argc, char** argv) {
  using namespace stage;
  bool headless = false;
  long frames = 0;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--headless") headless = true;
    else if (arg == "--frames" && i + 1 < argc) frames = std::strtol(argv[++i], nullptr, 10);
    else if (arg == "--shot" && i + 1 < argc) shot = argv[++i];
    else {
      std::fprintf(stderr, "usage: stage_demo [--headless] [--frames N] [--shot FILE.png]\n");
      return 2;
    }
  }
  if (!shot.empty() && frames <= 0) frames = 60;
  Random::getInstance().seed(7);

  const Size size(1024, 768);
  RefPtr<View> view;
  RefPtr<SdlView> window;
  if (headless) {
    view = HeadlessView::create("stage demo", size);
  } else {
    window = SdlView::create("stage demo", size);
    view = window;
  }
  if (!view) {
    std::fprintf(stderr, "stage_demo: no %s (see the log above)\n", headless ? "EGL context" : "window");
    return 1;
  }
  view->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
  auto renderer = Renderer::create(view.get());
  if (!renderer) return 1;
  Director* director = Director::getInstance();
  director->setOpenGLView(view);
  director->setRenderer(renderer.get());
  director->runWithScene(demo::createDemoScene());

  bool shotOk = shot.empty();
  auto frame = [&](long index) {
    // The last frame is written out before the swap, while it is still in the back buffer.
    if (!shot.empty() && index == frames) renderer->requestScreenshot(shot, [&](bool ok) { shotOk = ok; });
    director->mainLoop(1.0 / 60);
  };
  if (headless) {
    for (long i = 1; i <= frames; ++i) frame(i);
  } else {
    long index = 0;
    SdlLoopCallbacks callbacks;
    callbacks.frame = [&](double) { frame(++index); };
    callbacks.touch = [&](TouchPhase phase, int id, Vec2 at) {
      director->getEventDispatcher()->dispatchTouch(phase, id, at);
    };
    callbacks.key = [&](KeyCode key, bool pressed) {
      director->getEventDispatcher()->dispatchKey(key, pressed);
      if (key == KeyCode::KEY_BACK && !pressed) director->end();
    };
    callbacks.enterBackground = [&] { director->stopAnimation(); };
    callbacks.enterForeground = [&] { director->startAnimation(); };
    callbacks.shouldQuit = [&] { return director->isEnded() || (frames > 0 && index >= frames); };
    SdlApplicationLoop::run(*window, callbacks);
  }
  Director::destroyInstance();
  renderer.reset();
  if (!shotOk) {
    std::fprintf(stderr, "stage_demo: could not write %s\n", shot.c_str());
    return 1;
  }
  return 0;
}
