#include "web_robot.h"

#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <memory>

#include "AppDelegate.h"
#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "LevelFrames.h"
#include "LevelScene.h"
#include "Robot.h"
#include "stage/director.h"
#include "stage/renderer.h"
#include "stage/headless_runner.h"
#include "stage/platform/web_page.h"
#include "stage/scene.h"
#include "web_probe.h"

using namespace stage;
using nlohmann::json;

namespace {

// A drawn frame is put on screen at most this often, and the browser gets its
// turn (events, the probe) at least this often, in wall milliseconds.
constexpr double kShowEveryMs = 100;
constexpr double kTurnEveryMs = 30;

struct Completed {
  int level = 0;
  double at = 0;  // virtual seconds
  std::string scene;
  bool nextShown = false;
};

struct RobotRun {
  WebRobotRequest request;
  // Not owned: it points at the runner held in playInPage's static, so it stays valid after the
  // robot is done.
  HeadlessRunner* runner = nullptr;
  bool running = false;
  bool finished = false;
  AutoplayResult result;
  std::vector<Completed> completed;
  double startedMs = 0;
  // Negative until the hand-over, which is how webRobotClock tells the two clocks apart.
  double finishedMs = 0;
  // Once the browser's frames take over: the virtual time then and the wall time then.
  double handedOverAt = -1;
  double handedOverMs = 0;
  // Pacing.
  double lastTurnMs = 0;
  // Far in the past, so that the first frame is due to be drawn at once.
  double lastShownMs = -1e9;
  bool drewLast = false;
};

// Null until playInPage starts and kept after the run, so the clock and the probe must cope with
// both.
std::unique_ptr<RobotRun> run;

bool readNumber(const std::string& text, uint32_t* out) {
  // Nine digits at most: 999999999 fits in 32 bits, so stoul cannot throw and the cast loses
  // nothing. Signs and spaces are refused too.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = static_cast<uint32_t>(std::stoul(text));
  return true;
}

LevelScene* runningLevel() {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (Node* child : scene->getChildren())
    if (auto* level = dynamic_cast<LevelScene*>(child)) return level;
  return nullptr;
}

// Before each of the robot's frames: the browser's turn when it is due, and
// whether this frame is drawn.
void beforeFrame(WebView& view) {
  RobotRun& r = *run;
  const bool everyFrame = r.request.drawEveryFrame;
  double now = emscripten_get_now();
  // Drawing every frame, the last one drawn shows at the browser's next turn.
  if ((r.drewLast && !everyFrame) || now - r.lastTurnMs >= kTurnEveryMs) {
    WebApplicationLoop::yieldToBrowser(r.drewLast);
    r.drewLast = false;
    now = emscripten_get_now();
    r.lastTurnMs = now;
  }
  const bool draw = everyFrame || now - r.lastShownMs >= kShowEveryMs;
  Director::getInstance()->setDrawEveryFrame(draw);
  if (draw) {
    r.lastShownMs = now;
    view.fitToPage();
    view.makeCurrent();
  }
}

}  // namespace

std::optional<WebRobotRequest> readWebRobotRequest(std::string* error) {
  const std::optional<std::string> levels = webQueryParameter("autoplay");
  if (!levels) return std::nullopt;
  WebRobotRequest request;
  if (!parseLevelList(*levels, request.levels)) {
    *error = "autoplay takes 'all' or level numbers 1..10 separated by commas, not '" + *levels + "'";
    return std::nullopt;
  }
  if (const auto seed = webQueryParameter("seed"); seed && !readNumber(*seed, &request.seed)) {
    *error = "seed takes a whole number, not '" + *seed + "'";
    return std::nullopt;
  }
  if (const auto host = webQueryParameter("host")) {
    auto parsed = host::parseSimulatedHostSettings(*host, request.host);
    if (!parsed.settings) {
      *error = parsed.error;
      return std::nullopt;
    }
    request.host = *parsed.settings;
  }
  const auto trace = webQueryParameter("trace");
  request.trace = trace && (*trace == "1" || *trace == "yes");
  if (const auto input = webQueryParameter("input")) {
    if (*input != "browser" && *input != "page") {
      *error = "input takes 'browser' or 'page', not '" + *input + "'";
      return std::nullopt;
    }
    request.browserInput = *input == "browser";
  }
  if (const auto draw = webQueryParameter("draw")) {
    if (*draw != "every-frame" && *draw != "paced") {
      *error = "draw takes 'every-frame' or 'paced', not '" + *draw + "'";
      return std::nullopt;
    }
    request.drawEveryFrame = *draw == "every-frame";
  }
  return request;
}

// Gives 0 until the runner exists. A hand-over at 95 s followed by 2500 ms of wall time gives
// 97.5, so game time goes on without a jump.
double webRobotClock() {
  if (!run || !run->runner) return 0;
  if (run->handedOverAt < 0) return run->runner->now();
  return run->handedOverAt + (emscripten_get_now() - run->handedOverMs) / 1000;
}

void webRobotTrace(std::string_view kind, std::string_view text) {
  if (run && run->runner) run->runner->trace().record(kind, text);
}

void playInPage(AppDelegate& app, WebView& view, const WebRobotRequest& request) {
  run = std::make_unique<RobotRun>();
  run->request = request;
  // The runner outlives the robot: its observers stay with the game when the browser's frames take over.
  static std::unique_ptr<HeadlessRunner> runner;
  runner = std::make_unique<HeadlessRunner>(app);
  run->runner = runner.get();
  if (request.trace) runner->trace().setOutput(&std::cout);

  // The robot's touches and keys take the page's own way in.
  HeadlessRunner::InputRoute route;
  if (request.browserInput) {
    route.touch = [&view](TouchPhase phase, int id, Vec2 point) { WebInput::pointerFromBrowser(view, phase, id, point); };
  } else {
    route.touch = [&view](TouchPhase phase, int id, Vec2 point) { WebInput::pointer(view, phase, id, point); };
  }
  route.key = [](KeyCode key, bool pressed) {
    if (key == KeyCode::KEY_BACK) WebInput::key("Escape", pressed);
    else Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
  };
  runner->setInputRoute(route);
  runner->setBeforeFrame([&view] { beforeFrame(view); });
  runner->setFrameObserver([] {
    const FrameTiming& t = Director::getInstance()->getLastFrameTiming();
    run->drewLast = t.drawn;
    // A drawn frame's time is counted until a pixel of it is read back, which waits for the
    // GPU's work (WebGL's finish need not): a level's frames as the desktop's --level-frames
    // counts them, any other drawn frame the same way for the probe's figures.
    LevelFrames& levels = webLevelFrames();
    double gpuSeconds = 0;
    if (levels.frameDone()) gpuSeconds = levels.readSeconds();
    else if (t.drawn) gpuSeconds = LevelFrames::readBack();
    webProbeFrame(HeadlessRunner::kFrameSeconds, t.updateSeconds + t.drawSeconds + gpuSeconds, t.drawn);
  });

  run->running = true;
  run->startedMs = emscripten_get_now();
  run->lastTurnMs = run->startedMs;
  if (!WebApplicationLoop::canYield())
    std::printf("busyday: this browser cannot suspend WebAssembly; the robot plays to its end before the page shows it\n");
  runner->launch();
  AutoplayOptions options;
  options.leaveLastLevel = false;
  options.levelComplete = [](int level) {
    webLevelFrames().levelComplete(level);
    Completed done;
    done.level = level;
    done.at = run->runner->now();
    done.scene = run->runner->runningSceneName();
    LevelScene* scene = runningLevel();
    done.nextShown = scene && scene->framePanel() && Robot::isShown(scene->framePanel()->nextItem);
    run->completed.push_back(done);
  };
  run->result = runAutoplay(*runner, request.levels, options, std::cout);
  if (!run->result.ok) std::printf("busyday: the robot %s\n", run->result.stuck.c_str());

  runner->setBeforeFrame(nullptr);
  runner->setFrameObserver(nullptr);
  runner->setInputRoute({});
  Director::getInstance()->setDrawEveryFrame(true);
  run->running = false;
  run->finished = true;
  run->finishedMs = emscripten_get_now();
  run->handedOverAt = runner->now();
  run->handedOverMs = run->finishedMs;
}

json webRobotState() {
  if (!run) return nullptr;
  const RobotRun& r = *run;
  json completed = json::array();
  for (const Completed& c : r.completed)
    completed.push_back({{"level", c.level}, {"at", c.at}, {"scene", c.scene}, {"nextShown", c.nextShown}});
  // The probe can ask in the middle of a run, so wall time counts up to now until the finish fixes
  // it.
  const double endMs = r.finished ? r.finishedMs : emscripten_get_now();
  return {{"levels", r.request.levels},
          {"seed", r.request.seed},
          {"running", r.running},
          {"finished", r.finished},
          {"ok", r.finished && r.result.ok},
          {"stuck", r.result.stuck},
          {"completed", completed},
          {"frames", r.runner ? r.runner->frames() : 0},
          {"virtualSeconds", r.runner ? r.runner->now() : 0},
          {"wallSeconds", r.startedMs > 0 ? (endMs - r.startedMs) / 1000 : 0},
          {"suspends", WebApplicationLoop::canYield()}};
}
