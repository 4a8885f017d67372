/*
 * Plays the game in a desktop window. It checks for a display and reads the host settings before
 * opening anything, then sets up the window, renderer, audio and tracing, installs the game and
 * hands control to the SDL loop, whose callbacks pass frames, touches and keys to the director.
 * The locals' order matters, because they are destroyed in reverse and the game must go down
 * before what it uses. Setup failures reported here return 2; otherwise the loop's result is
 * returned.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

#include "AppDelegate.h"
#include "Autoplay.h"
#include "GameSetup.h"
#include "LevelRegistry.h"
#include "game_run.h"
#include "simulated_host.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/platform/sdl_window.h"
#include "stage/renderer.h"
#include "stage/sdl_mixer_audio_backend.h"
#include "stage/trace.h"

using namespace stage;

namespace {

// Looks only at the environment and opens no connection, so true does not promise a window. A
// variable set to an empty string counts as unset.
bool hasDisplay() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && *driver) return true;  // the caller chose a driver (offscreen, kmsdrm ...)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int runDesktop(const Options& options) {
  if (!hasDisplay()) {
    std::fprintf(stderr,
                 "busyday: no display to open a window on; play under `xvfb-run -a ./dev play`, or run the game "
                 "headless with `build/main/busyday --headless --trace`\n");
    return 2;
  }
  host::SimulatedHostSettings hostSettings = host::SimulatedHostSettings::desktopDefaults();
  if (options.host) {
    // Parsed before the window opens, so a bad setting ends the run with its message alone.
    auto parsed = host::parseSimulatedHostSettings(*options.host, hostSettings);
    if (!parsed.settings) {
      std::fprintf(stderr, "busyday: %s\n", parsed.error.c_str());
      return 2;
    }
    hostSettings = *parsed.settings;
  }

  RefPtr<SdlView> view =
      SdlView::create("Busy Day", Size(static_cast<float>(options.width), static_cast<float>(options.height)));
  if (!view) {
    std::fprintf(stderr,
                 "busyday: cannot open a window with OpenGL ES 2 here; play under `xvfb-run -a ./dev play`, or "
                 "headless with `build/main/busyday --headless --trace`\n");
    return 2;
  }
  auto* director = Director::getInstance();
  director->setOpenGLView(view);
  std::unique_ptr<Renderer> renderer = Renderer::create(view.get());
  director->setRenderer(renderer.get());
  if (renderer) renderer->setDamageRedraw(options.damageRedraw);
  AudioEngine::getInstance().setBackend(createSdlMixerAudioBackend());
  // The trace outlives the game, which traces as it goes down.
  Trace trace;
  // Declared ahead of tearDown though filled later, so that it is still alive while the game is
  // taken down.
  std::optional<EngineTracing> tracing;
  // On every way out, the game is taken down while the window and renderer still exist.
  struct TearDown {
    ~TearDown() {
      // The director drops its plain pointer before the renderer is freed. The audio backend goes
      // last, so it is still set while resetGame runs.
      Director::getInstance()->setRenderer(nullptr);
      resetGame();
      AudioEngine::getInstance().setBackend(nullptr);
    }
  } tearDown;

  const auto started = std::chrono::steady_clock::now();
  GameSetup setup;
  setup.assetsDir = assetsFolder(options);
  setup.dataDir = options.data;
  // Without a given seed, the low 32 bits of the wall clock are used, so runs differ.
  setup.seed = options.seed.value_or(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  setup.host = hostSettings;
  // Holds the start time by value: the trace keeps using this clock during the teardown, when the
  // local variable is already gone. The steady clock does not jump when the system time is
  // changed.
  setup.clock = [started] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  // The same lines as a headless run's, stamped with the time since launch and
  // written as they happen (stdout is block-buffered when it is a pipe). A
  // window can stay open for hours: the lines are written, not kept.
  trace.setClock(setup.clock);
  trace.setKeepLines(false);
  trace.setOutput(&std::cout);
  // Without the option, tracing stays empty and setup.trace stays unset.
  if (options.trace) {
    tracing.emplace(trace);
    setup.trace = [&trace](std::string_view kind, std::string_view text) { trace.record(kind, text); };
  }
  std::string error;
  // Failing here still runs tearDown, since that object already exists.
  if (!installGame(setup, &error)) {
    std::fprintf(stderr, "busyday: %s\n", error.c_str());
    return 2;
  }
  registerLevels();

  AppDelegate* app = createApplication();
  app->applicationDidFinishLaunching();
  SdlLoopCallbacks callbacks;
  callbacks.frame = [director](double dt) { director->mainLoop(dt); };
  callbacks.touch = [director](TouchPhase phase, int id, Vec2 point) {
    director->getEventDispatcher()->dispatchTouch(phase, id, point);
  };
  callbacks.key = [director](KeyCode key, bool pressed) { director->getEventDispatcher()->dispatchKey(key, pressed); };
  callbacks.enterBackground = [app] { app->applicationDidEnterBackground(); };
  callbacks.enterForeground = [app] { app->applicationWillEnterForeground(); };
  callbacks.shouldQuit = [director] { return director->isEnded(); };
  // Holds the renderer by reference, which is fine because the loop runs inside this function.
  callbacks.damaged = [&renderer] {
    if (renderer) renderer->invalidateFrame();
  };
  // The result is taken first; only then do the locals go, beginning the teardown.
  return SdlApplicationLoop::run(*view, callbacks, director->getAnimationInterval());
}
