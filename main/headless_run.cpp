#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "AppDelegate.h"
#include "Autoplay.h"
#include "GameSetup.h"
#include "LevelFrames.h"
#include "LevelRegistry.h"
#include "game_run.h"
#include "monkey.h"
#include "scene_shots.h"
#include "simulated_host.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/frame_stats.h"
#include "stage/headless_runner.h"
#include "stage/platform/headless_view.h"
#include "stage/recording_audio_backend.h"
#include "stage/renderer.h"
#include "stage/scene.h"
#include "stage/script.h"

using namespace stage;

// Shared with the desktop run; the default folder is fixed when the program is built.
std::string assetsFolder(const Options& options) {
  return options.assets.empty() ? std::string(BUSYDAY_DEFAULT_ASSET_DIR) : options.assets;
}

namespace {

// Seconds a headless run without a script lasts: long enough to reach the main menu.
constexpr double kDefaultHeadlessSeconds = 70;

// Draws the running scene now and writes it to a PNG file.
bool writeScreenshot(Renderer* renderer, const std::string& file) {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!renderer || !scene) return false;
  bool ok = false;
  // The request goes in before the frame begins, and the result is true only if the callback has
  // reported success by the time endFrame returns. The callback writes to a local variable, so it
  // must not be called later than that.
  renderer->requestScreenshot(file, [&ok](bool written) { ok = written; });
  renderer->beginFrame();
  scene->visit(renderer, AffineTransform::IDENTITY, 0);
  // The overlay is drawn after the scene so that it lies on top. Visiting the nodes by hand takes
  // a picture without advancing the game's time.
  if (Node* overlay = Director::getInstance()->getOverlayNode()) overlay->visit(renderer, AffineTransform::IDENTITY, 0);
  renderer->endFrame();
  return ok;
}

// The script's text, read to one byte past the size a script may have, so
// that an endless source (/dev/zero, a pipe that never ends) is cut off while
// reading, not after. Empty with *error set when it cannot be a script.
std::optional<std::string> readScript(const std::string& path, std::string* error) {
  std::error_code ec;
  // Folders are told apart first, since opening one as a stream can succeed and then fail with a
  // less helpful reason. The error_code form reports trouble without throwing.
  if (std::filesystem::is_directory(path, ec)) {
    *error = "is a folder, not a script";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return std::nullopt;
  }
  auto read = stage::readAtMost(kMaxScriptSize, 0, [&in](char* buffer, size_t size) -> long {
    in.read(buffer, static_cast<std::streamsize>(size));
    // The last read is usually short and sets the stream's fail and end flags, which is no error
    // here; only bad() means the reading itself broke. At the end of the file gcount is 0.
    return in.bad() ? -1 : static_cast<long>(in.gcount());
  });
  if (!read) {
    *error = "cannot be read";
    return std::nullopt;
  }
  std::string text = std::move(*read);
  // The one extra byte separates a script of exactly the permitted size, which is accepted, from
  // one that is a byte longer.
  if (text.size() > kMaxScriptSize) {
    *error = "is larger than 4 MiB";
    return std::nullopt;
  }
  return text;
}

// Text from outside (a script's words, a path) as it may go to a terminal:
// control bytes are shown as \xHH, so that a NUL cannot cut the line short and
// an escape sequence cannot act on the terminal.
std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// A polite stop (SIGTERM, SIGINT, SIGHUP) is noted here and acted on between
// two frames, where the game can go down as on any other way out.
volatile sig_atomic_t stopSignal = 0;

// A signal can arrive in the middle of any code, so the handler does nothing but store the number.
// A second signal before the next frame replaces the first.
void noteStopSignal(int sig) { stopSignal = sig; }

void installStopHandlers() {
  struct sigaction action {};
  action.sa_handler = noteStopSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

}  // namespace

int runHeadless(const Options& options) {
  host::SimulatedHostSettings hostSettings = host::SimulatedHostSettings::headlessDefaults();
  if (options.monkeyEvents && !options.host)
    hostSettings = *host::parseSimulatedHostSettings(kMonkeyHostSettings, hostSettings).settings;
  if (options.host) {
    auto parsed = host::parseSimulatedHostSettings(*options.host, hostSettings);
    if (!parsed.settings) {
      std::fprintf(stderr, "busyday: %s\n", parsed.error.c_str());
      return 2;
    }
    hostSettings = *parsed.settings;
  }
  std::vector<int> autoplayLevels;
  if (options.autoplay && !parseLevelList(options.autoplayLevels, autoplayLevels)) {
    std::fprintf(stderr, "busyday: --autoplay takes 'all' or level numbers 1..10 separated by commas, not '%s'\n",
                 options.autoplayLevels.c_str());
    return 2;
  }
  std::optional<std::string> scriptText;
  if (!options.script.empty()) {
    std::string why;
    scriptText = readScript(options.script, &why);
    if (!scriptText) {
      std::fprintf(stderr, "busyday: the script '%s' %s\n", shown(options.script).c_str(), why.c_str());
      return 2;
    }
  }
  // A frame statistics file that cannot be written is found now, not after the run.
  for (const std::string* file : {&options.frameStats, &options.levelFrames}) {
    if (file->empty()) continue;
    std::error_code ec;
    const bool existed = std::filesystem::exists(*file, ec);
    std::ofstream probe(*file, std::ios::app);
    if (!probe) {
      const int why = errno;
      std::fprintf(stderr, "busyday: cannot write the frame statistics to '%s' (%s)\n", shown(*file).c_str(),
                   std::strerror(why));
      return 2;
    }
    probe.close();
    if (!existed) std::filesystem::remove(*file, ec);
  }
  if (!options.shots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (!std::filesystem::is_directory(options.shots, ec)) {
      std::fprintf(stderr, "busyday: cannot make the screenshot folder '%s'\n", options.shots.c_str());
      return 2;
    }
  }

  // The assets folder is checked before anything is made.
  const std::string assets = assetsFolder(options);
  std::error_code folderError;
  if (!std::filesystem::is_directory(assets, folderError)) {
    std::fprintf(stderr, "busyday: the assets folder '%s' does not exist (build the project with ./dev build, or pass --assets DIR)\n", assets.c_str());
    return 2;
  }

  // The view first: the application finds it and keeps it.
  auto* director = Director::getInstance();
  RefPtr<View> view = HeadlessView::create("MyGame", Size(static_cast<float>(options.width), static_cast<float>(options.height)));
  if (!view) {
    std::fprintf(stderr, "busyday: no headless GL context (EGL); running without drawing\n");
    view = View::create("MyGame", Size(static_cast<float>(options.width), static_cast<float>(options.height)));
  }
  director->setOpenGLView(view);
  std::unique_ptr<Renderer> renderer = view->hasContext() ? Renderer::create(view.get()) : nullptr;
  director->setRenderer(renderer.get());
  director->setDrawEveryFrame(options.drawEveryFrame);
  if (renderer) renderer->setDamageRedraw(options.damageRedraw);
  if (renderer && options.drawCheck) {
    // The first frame whose damage drawing differs from drawing it whole is told in full; the rest are counted.
    renderer->setDrawCheck([](const Renderer::DrawCheckFailure& f) {
      if (Renderer::getActive() && Renderer::getActive()->getDrawCheckFailures() > 8) return;
      Scene* scene = Director::getInstance()->getRunningScene();
      const Renderer::DamageBox& b = f.box;
      std::fprintf(stderr,
                   "busyday: draw check: frame %llu (scene %s) differs from a whole redraw at pixel (%d, %d): "
                   "(%d, %d, %d, %d) drawn in the damage (%d, %d)-(%d, %d), (%d, %d, %d, %d) whole; %zu pixels differ\n",
                   static_cast<unsigned long long>(f.frame), scene ? scene->getTraceName().c_str() : "none", f.x, f.y,
                   f.damaged[0], f.damaged[1], f.damaged[2], f.damaged[3], b.x0, b.y0, b.x1, b.y1, f.whole[0],
                   f.whole[1], f.whole[2], f.whole[3], f.differingPixels);
    });
  }

  AppDelegate* app = createApplication();
  HeadlessRunner runner(*app);
  // On every way out, the game is taken down while the runner and renderer still exist.
  struct TearDown {
    ~TearDown() {
      Director::getInstance()->setRenderer(nullptr);
      resetGame();
      AudioEngine::getInstance().setBackend(nullptr);
    }
  } tearDown;
  // The program reads neither the trace's lines nor the list of sounds played
  // back: it writes the trace out as it goes, and keeps no history, so that a
  // run of any length (the monkey's, for days) holds the same memory.
  if (options.trace) runner.trace().setOutput(&std::cout);
  runner.trace().setKeepLines(false);
  auto audio = std::make_unique<RecordingAudioBackend>([&runner] { return runner.now(); });
  audio->setKeepPlayed(false);
  AudioEngine::getInstance().setBackend(std::move(audio));

  GameSetup setup;
  setup.assetsDir = assets;
  setup.dataDir = options.data;
  setup.seed = options.seed.value_or(0);
  setup.host = hostSettings;
  setup.clock = [&runner] { return runner.now(); };
  setup.trace = [&runner](std::string_view kind, std::string_view text) { runner.trace().record(kind, text); };
  std::string error;
  if (!installGame(setup, &error)) {
    std::fprintf(stderr, "busyday: %s\n", error.c_str());
    return 2;
  }
  registerLevels();
  // Every screenshot asked for (a script's shot, the robot's, --shots) is
  // counted when it fails: the run then ends with a failure too.
  int failedShots = 0;
  auto shoot = [&renderer, &failedShots](const std::string& file) {
    if (writeScreenshot(renderer.get(), file)) return true;
    ++failedShots;
    std::fprintf(stderr, "busyday: cannot write the screenshot '%s'\n", shown(file).c_str());
    return false;
  };
  runner.setScreenshotFunction(shoot);
  std::unique_ptr<SceneShots> shots;
  if (!options.shots.empty() && renderer) {
    // A screenshot of every scene once it has settled (scene_shots.h).
    shots = std::make_unique<SceneShots>(options.shots, [&shoot](const std::string& file) { shoot(file); });
    Director::getInstance()->setSceneObserver([&runner, &shots](Scene* scene) {
      runner.trace().record("scene", scene->getTraceName());
      shots->sceneStarted(scene, runner.now());
    });
    Director::getInstance()->setSceneLeavingObserver([&shots](Scene* scene) { shots->sceneLeaving(scene); });
  }
  // The hooks go before the game does, on every way out.
  struct ShotHooks {
    ~ShotHooks() {
      if (!Director::exists()) return;
      Director::getInstance()->setSceneLeavingObserver(nullptr);
      Director::getInstance()->setSceneObserver(nullptr);
    }
  } shotHooks;

  registerAutoplayRoutines();
  installStopHandlers();
  runner.setBeforeFrame([&runner, &shots] {
    if (shots) shots->beforeFrame(runner.now());
    if (!stopSignal) return;
    const int sig = stopSignal;
    std::fprintf(stderr, "busyday: stopped by %s; the game goes down as on any way out\n", strsignal(sig));
    Director::getInstance()->setRenderer(nullptr);
    resetGame();
    AudioEngine::getInstance().setBackend(nullptr);
    std::fflush(stdout);
    // Static destructors run too: the settings store writes what is unflushed.
    std::exit(128 + sig);
  });
  std::optional<FrameStats> stats;
  const auto wallStart = std::chrono::steady_clock::now();
  if (!options.frameStats.empty()) {
    stats.emplace(static_cast<double>(options.width) * options.height);
    runner.setFrameStats(&*stats);
  }
  runner.setPaced(options.paced);
  std::optional<LevelFrames> levelFrames;
  if (!options.levelFrames.empty()) {
    levelFrames.emplace();
    runner.setFrameObserver([&levelFrames] { levelFrames->frameDone(); });
  }
  runner.launch();
  int status = 0;
  if (options.autoplay) {
    AutoplayOptions autoplay;
    autoplay.shotsDir = options.shots;
    if (levelFrames) autoplay.levelComplete = [&levelFrames](int level) { levelFrames->levelComplete(level); };
    const AutoplayResult result = runAutoplay(runner, autoplayLevels, autoplay, options.trace ? std::cerr : std::cout);
    if (!result.ok) {
      std::fprintf(stderr, "busyday: %s\n", result.stuck.c_str());
      status = 1;
    }
  } else if (options.monkeyEvents) {
    MonkeyHooks hooks;
    hooks.relaunch = [&runner, &setup] { return relaunchHeadlessGame(runner, setup); };
    hooks.memoryEvery = options.memoryEvery;
    status = runMonkey(runner, *options.monkeyEvents, setup.seed, hooks);
  } else if (scriptText) {
    const ScriptParseResult script = parseScript(*scriptText);
    if (!runner.runScript(script, &error)) {
      std::fprintf(stderr, "busyday: %s: %s\n", shown(options.script).c_str(), shown(error).c_str());
      status = 1;
    }
  } else {
    runner.advance(kDefaultHeadlessSeconds);
  }
  if (stats) {
    runner.setFrameStats(nullptr);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::ofstream out(options.frameStats);
    stats->write(out, runner.now(), wall);
    if (!out) {
      std::fprintf(stderr, "busyday: cannot write the frame statistics to '%s'\n", shown(options.frameStats).c_str());
      if (status == 0) status = 2;
    }
  }
  if (levelFrames) {
    runner.setFrameObserver(nullptr);
    std::ofstream out(options.levelFrames);
    levelFrames->write(out);
    if (!out) {
      std::fprintf(stderr, "busyday: cannot write the frame statistics to '%s'\n", shown(options.levelFrames).c_str());
      if (status == 0) status = 2;
    }
  }
  if (shots) shots->finish();
  if (failedShots > 0) {
    std::fprintf(stderr, "busyday: %d screenshot%s could not be written\n", failedShots, failedShots == 1 ? "" : "s");
    if (status == 0) status = 2;
  }
  if (renderer && options.drawCheck) {
    const uint64_t failed = renderer->getDrawCheckFailures();
    std::fprintf(stderr, "busyday: draw check: %llu frames compared with a whole redraw, %llu differ\n",
                 static_cast<unsigned long long>(renderer->getDrawCheckedFrames()),
                 static_cast<unsigned long long>(failed));
    if (failed > 0 && status == 0) status = 1;
  }
  return status;
}
