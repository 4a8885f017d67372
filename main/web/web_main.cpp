// busyday in a web page: the whole game on the browser platform (canvas and
// WebGL, pointer events, Web Audio, settings in the browser's storage) with
// the simulated host; or, asked for in the address, the robot player
// (web_robot.h). The assets are preloaded into the page's file system under
// /assets before main() runs.
//
// The address may also carry:
//   ?host=SETTINGS  the simulated host's settings (as --host takes them) over
//                   the page's own, which draw none of the host's stand-ins
//   ?debug=1        the game's log lines and the host calls on the console
//                   (quiet otherwise)
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "AppDelegate.h"
#include "Autoplay.h"
#include "GameSetup.h"
#include "LevelRegistry.h"
#include "simulated_host.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/platform/web_page.h"
#include "stage/log.h"
#include "stage/renderer.h"
#include "stage/settings_store.h"
#include "stage/trace.h"
#include "stage/recording_audio_backend.h"
#include "web_probe.h"
#include "web_robot.h"

using namespace stage;

namespace {

constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kDataFolder = "/data";
// The settings file's key in the browser's local storage.
constexpr const char* kSettingsKey = "busyday/settings.txt";

// What lives as long as the page.
struct Page {
  RefPtr<WebView> view;
  std::unique_ptr<Renderer> renderer;
  AppDelegate* app = nullptr;
};

Page& page() {
  static Page p;
  return p;
}

// The browser may close the tab without a word: unflushed settings are written
// after every frame and event, and the file goes to the browser's storage when it changed.
void persistSettings() {
  auto& settings = SettingsStore::getInstance();
  if (settings.hasUnflushedChanges()) settings.flush();
  WebStorage::mirrorFile(settings.getFilePath(), kSettingsKey);
}

// The page's host settings: ?host=... over the desktop's (ads report loaded as
// there; no stand-in card is drawn unless the address asks, ?host=standins=yes);
// a malformed one is said and not used.
host::SimulatedHostSettings pageHostSettings() {
  const host::SimulatedHostSettings page = host::SimulatedHostSettings::desktopDefaults();
  const auto asked = webQueryParameter("host");
  if (!asked) return page;
  auto parsed = host::parseSimulatedHostSettings(*asked, page);
  if (!parsed.settings) {
    std::fprintf(stderr, "busyday: host=%s: %s; the page's own host settings are used\n", asked->c_str(),
                 parsed.error.c_str());
    return page;
  }
  return *parsed.settings;
}

bool debugAsked() {
  const auto debug = webQueryParameter("debug");
  return debug && (*debug == "1" || *debug == "yes");
}

}  // namespace

int main() {
  Page& p = page();
  p.view = WebView::create("Busy Day");
  if (!p.view) {
    std::fprintf(stderr, "busyday: this browser gives no WebGL context; the game needs WebGL 1\n");
    return 2;
  }
  auto* director = Director::getInstance();
  director->setOpenGLView(p.view);
  p.renderer = Renderer::create(p.view.get());
  director->setRenderer(p.renderer.get());

  // ?autoplay=...: the robot plays (web_robot.h); a malformed request is said and the page plays as usual.
  std::string robotError;
  const std::optional<WebRobotRequest> robot = readWebRobotRequest(&robotError);
  if (!robotError.empty()) std::fprintf(stderr, "busyday: %s; the page plays without the robot\n", robotError.c_str());

  mkdir(kDataFolder, 0755);
  GameSetup setup;
  setup.assetsDir = kAssetsFolder;
  setup.dataDir = kDataFolder;
  if (robot) {
    // As the headless runner plays: its host, its seed, its clock, and no sound.
    AudioEngine::getInstance().setBackend(std::make_unique<RecordingAudioBackend>(webRobotClock));
    setup.seed = robot->seed;
    setup.host = robot->host;
    setup.clock = webRobotClock;
    setup.trace = webRobotTrace;
  } else {
    AudioEngine::getInstance().setBackend(createWebAudioBackend());
    setup.seed = static_cast<uint32_t>(emscripten_get_now() * 1000);
    setup.host = pageHostSettings();
    const double started = emscripten_get_now();
    setup.clock = [started] { return (emscripten_get_now() - started) / 1000; };
    if (debugAsked()) {
      // Host calls go to the browser's console, stamped like the desktop's trace.
      setup.trace = [clock = setup.clock](std::string_view kind, std::string_view text) {
        std::printf("%s %.*s %.*s\n", Trace::formatTime(clock()).c_str(), static_cast<int>(kind.size()), kind.data(),
                    static_cast<int>(text.size()), text.data());
      };
    } else {
      setup.trace = [](std::string_view, std::string_view) {};
      setLogToStderr(false);
    }
  }
  std::string error;
  if (!installGame(setup, &error)) {
    std::fprintf(stderr, "busyday: %s\n", error.c_str());
    return 2;
  }
  // The robot starts from a fresh install and leaves the visitor's stored settings alone.
  if (!robot) WebStorage::restoreFile(SettingsStore::getInstance().getFilePath(), kSettingsKey);
  registerLevels();

  p.app = createApplication();
  WebLoopCallbacks callbacks;
  callbacks.frame = [director](double dt) {
    const double begin = emscripten_get_now();
    director->mainLoop(dt);
    webProbeFrame(dt, (emscripten_get_now() - begin) / 1000, director->getLastFrameTiming().drawn);
  };
  callbacks.touch = [director](TouchPhase phase, int id, Vec2 point) {
    director->getEventDispatcher()->dispatchTouch(phase, id, point);
  };
  callbacks.key = [director](KeyCode key, bool pressed) {
    // Over the host's full-screen card (its stand-in drawn) the back key closes the card, as a
    // real host's full-screen ad takes it; the game under the card does not see it.
    if (key == KeyCode::KEY_BACK && director->getOverlayNode()) {
      if (auto* simulated = dynamic_cast<host::SimulatedHost*>(&host::hostChannel());
          simulated && simulated->showing().interstitial) {
        if (!pressed) simulated->closeTopmost();
        return;
      }
    }
    director->getEventDispatcher()->dispatchKey(key, pressed);
  };
  callbacks.enterBackground = [app = p.app] { app->applicationDidEnterBackground(); };
  callbacks.enterForeground = [app = p.app] { app->applicationWillEnterForeground(); };
  if (!robot) callbacks.persist = persistSettings;
  callbacks.shouldQuit = [director] { return director->isEnded(); };
  callbacks.backLeavesPage = webBackWouldEndGame;
  if (robot) {
    registerAutoplayRoutines();
    WebApplicationLoop::runDriven(*p.view, std::move(callbacks),
                                  [&p, request = *robot] { playInPage(*p.app, *p.view, request); });
    return 0;
  }
  p.app->applicationDidFinishLaunching();
  WebApplicationLoop::run(*p.view, std::move(callbacks));
  return 0;
}
