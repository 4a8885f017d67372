#include "monkey.h"

#include <dirent.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "GameSetup.h"
#include "Globals.h"
#include "LevelScreen.h"
#include "stage/director.h"
#include "stage/renderer.h"
#include "stage/scene.h"
#include "stage/view.h"

#if defined(__SANITIZE_ADDRESS__)
#define MONKEY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MONKEY_SANITIZED 1
#endif
#endif
#ifndef MONKEY_SANITIZED
#define MONKEY_SANITIZED 0
#endif
#if MONKEY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

using namespace stage;

namespace {

// --- What a fault report says ----------------------------------------------------
//
// The signal handlers may run at any moment, so everything they print is
// formatted beforehand into fixed buffers: two copies, the one being written
// and the one the handler reads, switched by an atomic index.

struct FaultContext {
  std::array<std::array<char, 512>, 2> lines{};
  std::atomic<int> current{0};
  std::array<char, 256> hangLine{};
  std::atomic<bool> armed{false};
};
FaultContext context;

void setContext(uint32_t seed, uint64_t event, uint64_t events, const std::string& scene, double virtualSeconds) {
  const int next = 1 - context.current.load(std::memory_order_relaxed);
  std::snprintf(context.lines[next].data(), context.lines[next].size(),
                "monkey: seed %u, event %llu of %llu, scene %s, virtual time %.3f s\n", seed,
                static_cast<unsigned long long>(event), static_cast<unsigned long long>(events),
                scene.empty() ? "(none)" : scene.c_str(), virtualSeconds);
  context.current.store(next, std::memory_order_release);
}

void writeText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void writeContext() { writeText(context.lines[context.current.load(std::memory_order_acquire)].data()); }

void writeStack() {
  void* frames[64];
  const int count = backtrace(frames, 64);
  writeText("monkey: stack (addresses in the program resolve with addr2line -Cfe PROGRAM 0xOFFSET):\n");
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGABRT: return "SIGABRT (abort, e.g. a failed assertion)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    default: return "a fatal signal";
  }
}

// The watchdog sends this one to the game's thread, so the stack shows where it is stuck.
constexpr int kHangSignal = SIGUSR2;

void onFatalSignal(int sig) {
  if (sig == kHangSignal) {
    writeText(context.hangLine.data());
  } else {
    writeText("monkey: crash: ");
    writeText(signalName(sig));
    writeText("\n");
  }
  writeContext();
  writeStack();
  _exit(1);
}

#if MONKEY_SANITIZED
// The sanitizer has printed its report and stack; add where the monkey was.
void onSanitizerDeath() {
  if (!context.armed.load()) return;
  writeText("monkey: sanitizer report (above)\n");
  writeContext();
  _exit(1);
}
#endif

struct SavedHandlers {
  std::vector<std::pair<int, struct sigaction>> actions;
  stack_t alternateStack{};
};

SavedHandlers installFaultHandlers() {
  // A stack overflow must still find stack to report on.
  static std::array<char, 1 << 16> alternateStack;
  stack_t ss{};
  ss.ss_sp = alternateStack.data();
  ss.ss_size = alternateStack.size();
  SavedHandlers saved;
  sigaltstack(&ss, &saved.alternateStack);

  // backtrace() loads the unwinder on its first call; do that now, not in a handler.
  void* warm[4];
  backtrace(warm, 4);

  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  // Under a sanitizer, memory faults are its to report; it then dies through the callback below.
  const std::vector<int> signals = MONKEY_SANITIZED ? std::vector<int>{SIGABRT, SIGILL, kHangSignal}
                                                    : std::vector<int>{SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL, kHangSignal};
  for (const int sig : signals) {
    struct sigaction old {};
    sigaction(sig, &action, &old);
    saved.actions.emplace_back(sig, old);
  }
#if MONKEY_SANITIZED
  __sanitizer_set_death_callback(onSanitizerDeath);
#endif
  context.armed.store(true);
  return saved;
}

void restoreFaultHandlers(const SavedHandlers& saved) {
  context.armed.store(false);
  for (const auto& [sig, action] : saved.actions) sigaction(sig, &action, nullptr);
  stack_t previous = saved.alternateStack;
  if (previous.ss_sp == nullptr) previous.ss_flags = SS_DISABLE;
  sigaltstack(&previous, nullptr);
}

// --- Hang detection --------------------------------------------------------------

// A hang is a frame that never ends, not a slow, starved or stopped process, so
// the watchdog counts no wall time that the machine's load or a stop decides.
// Since the last finished frame it counts two things:
//  - the CPU time the game's thread has used: a frame spinning in a loop uses
//    it up whatever the machine does, while a thread waiting for a core it
//    cannot get uses none;
//  - its own ticks (kTick each, whatever the clock says passed) at which the
//    game's thread sleeps while no other thread of the process (but the
//    watchdog) is runnable or in a disk wait: then it waits for something no
//    busy core will bring (a lock never released, a sleep), whereas a thread
//    waiting for a starved worker of its own, or for the disk, is not stuck.
// A starved watchdog ticks less often and so counts less, and a stopped process
// (SIGSTOP, a suspended machine) runs no thread and counts nothing.
class Watchdog {
 public:
  Watchdog(double seconds, pthread_t game) : limit_(seconds), game_(game), gameTask_(gettid()) {
    if (pthread_getcpuclockid(game_, &gameClock_) != 0) gameClock_ = -1;
    thread_ = std::thread([this] { watch(); });
  }
  ~Watchdog() {
    stop_.store(true);
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Called at every finished frame.
  void pet() { frames_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static constexpr auto kTick = std::chrono::milliseconds(50);

  double gameCpuSeconds() const {
    timespec t{};
    if (gameClock_ == -1 || clock_gettime(gameClock_, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  // The state letter of one of the process's threads ('R' runnable, 'S'
  // sleeping, 'D' disk wait, ...), from /proc/self/task/TID/stat; 0 if unknown.
  static char taskState(pid_t task) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(task));
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char text[512];
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    // "TID (NAME) STATE ...": the name may hold spaces and parentheses.
    const char* close = std::strrchr(text, ')');
    return close && close[1] == ' ' ? close[2] : 0;
  }

  // Whether the game's thread sleeps with nothing else of the process running
  // or about to. Unknown states count as busy, never as stuck.
  bool gameSleepsAlone(pid_t self) const {
    if (taskState(gameTask_) != 'S') return false;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return false;
    bool alone = true;
    while (const dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      const pid_t task = static_cast<pid_t>(std::atoi(entry->d_name));
      if (task == self || task == gameTask_) continue;
      const char state = taskState(task);
      if (state == 'R' || state == 'D' || state == 0) {
        alone = false;
        break;
      }
    }
    closedir(tasks);
    return alone;
  }

  void watch() {
    const pid_t self = gettid();
    uint64_t seenFrames = frames_.load(std::memory_order_relaxed);
    double cpuAtFrame = gameCpuSeconds();
    double sleptAlone = 0;  // counted seconds of the game's thread stuck asleep
    while (!stop_.load()) {
      std::this_thread::sleep_for(kTick);
      const uint64_t frames = frames_.load(std::memory_order_relaxed);
      const double cpu = gameCpuSeconds();
      if (frames != seenFrames) {
        seenFrames = frames;
        cpuAtFrame = cpu;
        sleptAlone = 0;
        continue;
      }
      if (gameSleepsAlone(self)) sleptAlone += std::chrono::duration<double>(kTick).count();
      const double spun = cpu - cpuAtFrame;
      if (spun + sleptAlone < limit_) continue;
      std::snprintf(context.hangLine.data(), context.hangLine.size(),
                    "monkey: hang: no frame finished for %.1f s of watched time (the limit; %.1f s of them the "
                    "game's thread running, %.1f s asleep with nothing else of the process running)\n",
                    limit_, spun, sleptAlone);
      // The game's own thread reports, with its stack; if it cannot take the
      // signal within a second, report from here without one.
      pthread_kill(game_, kHangSignal);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      writeText(context.hangLine.data());
      writeContext();
      writeText("monkey: (the game's thread did not answer; no stack)\n");
      _exit(1);
    }
  }

  const double limit_;
  const pthread_t game_;
  const pid_t gameTask_;
  clockid_t gameClock_{};
  std::atomic<uint64_t> frames_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// --- The events --------------------------------------------------------------------

constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;

enum class EventKind { Tap, Drag, LongPress, Back, BackgroundForeground };

struct Weighted {
  EventKind kind;
  int weight;
};
// Mostly touches, as a child plays; the system keys are rare, as in Android's monkey.
constexpr std::array<Weighted, 5> kWeights{{
    {EventKind::Tap, 58},
    {EventKind::Drag, 27},
    {EventKind::LongPress, 10},
    {EventKind::Back, 3},
    {EventKind::BackgroundForeground, 2},
}};
// Out of 100 events on the level grid, this many tap a level frame on purpose.
constexpr int kLevelFramePercent = 30;

// Frames, each range inclusive.
constexpr int kMaxWaitFrames = 6;
constexpr int kMinDragFrames = 2, kMaxDragFrames = 30;
constexpr int kMinPressFrames = 30, kMaxPressFrames = 60;
constexpr int kMaxBackgroundFrames = 30;

class Monkey {
 public:
  Monkey(HeadlessRunner& runner, uint64_t events, uint32_t seed, const MonkeyHooks& hooks)
      : runner_(runner), events_(events), seed_(seed), hooks_(hooks), rng_(seed) {}

  int run() {
    const SavedHandlers saved = installFaultHandlers();
    const int status = play();
    restoreFaultHandlers(saved);
    return status;
  }

 private:
  int play() {
    Watchdog watchdog(hooks_.hangSeconds, pthread_self());
    runner_.setFrameObserver([this, &watchdog] {
      watchdog.pet();
      noteScene();
    });
    noteScene();
    uint64_t done = 0;
    for (uint64_t event = 1; event <= events_; ++event) {
      if (Director::getInstance()->isEnded()) {
        if (!hooks_.relaunch || !hooks_.relaunch()) break;
        ++launches_;
        watchdog.pet();
        noteScene();
      }
      event_ = event;
      setContext(seed_, event_, events_, scene_, runner_.now());
      if (hooks_.beforeEvent) hooks_.beforeEvent(event);
      playOneEvent();
      runner_.advanceFrames(static_cast<uint64_t>(between(0, kMaxWaitFrames)));
      watchdog.pet();
      done = event;
      if (hooks_.memoryEvery && event % hooks_.memoryEvery == 0) writeMemory(event);
    }
    runner_.setFrameObserver(nullptr);
    std::ostream& out = hooks_.out ? *hooks_.out : std::cout;
    out << "monkey: events " << done << " scenes " << visited_.size() << " virtual " << formatSeconds(runner_.now())
        << " s launches " << launches_ << " seed " << seed_ << ":";
    for (const std::string& name : visited_) out << ' ' << name;
    out << std::endl;
    if (hooks_.report) {
      MonkeyReport& report = *hooks_.report;
      report.events = done;
      report.launches = launches_;
      report.virtualSeconds = runner_.now();
      report.scenes = visited_;
      for (int level = 1; level <= LevelScreen::kFrames; ++level)
        report.levelFrameTaps[static_cast<size_t>(level)] = entered_[static_cast<size_t>(level)];
    }
    return 0;
  }

  void writeMemory(uint64_t event) {
    char line[160];
    std::snprintf(line, sizeof line, "monkey: memory events %llu launches %llu rss_mb %.1f heap_mb %.1f\n",
                  static_cast<unsigned long long>(event), static_cast<unsigned long long>(launches_),
                  HeadlessRunner::residentBytes() / (1 << 20), HeadlessRunner::heapInUseBytes() / (1 << 20));
    std::ostream& out = hooks_.out ? *hooks_.out : std::cout;
    out << line << std::flush;
  }

  int between(int low, int high) { return low + static_cast<int>(rng_() % static_cast<uint32_t>(high - low + 1)); }
  bool percent(int p) { return between(0, 99) < p; }
  Vec2 anywhere() {
    // Whole and half points, so that runs print and replay exactly.
    return {static_cast<float>(between(0, 2047)) / 2, static_cast<float>(between(0, 1535)) / 2};
  }
  static Vec2 clampToScreen(Vec2 p) {
    return {std::clamp(p.x, 0.0f, kDesignWidth - 0.5f), std::clamp(p.y, 0.0f, kDesignHeight - 0.5f)};
  }
  static std::string formatSeconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
  }

  void noteScene() {
    std::string name = runner_.runningSceneName();
    if (name != scene_) {
      scene_ = std::move(name);
      setContext(seed_, event_, events_, scene_, runner_.now());
    }
    if (!scene_.empty() && !runner_.inTransition()) visited_.insert(scene_);
  }

  EventKind pickKind() {
    int total = 0;
    for (const Weighted& w : kWeights) total += w.weight;
    int roll = between(0, total - 1);
    for (const Weighted& w : kWeights) {
      if (roll < w.weight) return w.kind;
      roll -= w.weight;
    }
    return EventKind::Tap;
  }

  LevelScreen* levelGrid() const {
    if (runner_.inTransition()) return nullptr;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (Node* child : scene->getChildren())
      if (auto* grid = dynamic_cast<LevelScreen*>(child)) return grid;
    return nullptr;
  }

  // The least entered level (ties drawn at random), its frame's centre on screen.
  bool levelFrameTap() {
    LevelScreen* grid = levelGrid();
    if (!grid || !percent(kLevelFramePercent)) return false;
    int fewest = entered_[1];
    for (int level = 2; level <= LevelScreen::kFrames; ++level) fewest = std::min(fewest, entered_[level]);
    std::vector<int> candidates;
    for (int level = 1; level <= LevelScreen::kFrames; ++level)
      if (entered_[level] == fewest) candidates.push_back(level);
    const int level = candidates[static_cast<size_t>(between(0, static_cast<int>(candidates.size()) - 1))];
    const Node* frame = grid->frame(level);
    if (!frame) return false;
    const Size size = frame->getContentSize();
    ++entered_[level];
    runner_.tap(frame->convertToWorldSpace({size.width / 2, size.height / 2}));
    return true;
  }

  void playOneEvent() {
    if (levelFrameTap()) return;
    switch (pickKind()) {
      case EventKind::Tap: runner_.tap(anywhere()); break;
      case EventKind::Drag: drag(); break;
      case EventKind::LongPress: {
        const Vec2 at = anywhere();
        runner_.touchDown(at);
        runner_.advanceFrames(static_cast<uint64_t>(between(kMinPressFrames, kMaxPressFrames)));
        runner_.touchUp(at);
        break;
      }
      case EventKind::Back: runner_.back(); break;
      case EventKind::BackgroundForeground:
        runner_.enterBackground();
        runner_.advanceFrames(static_cast<uint64_t>(between(0, kMaxBackgroundFrames)));
        runner_.enterForeground();
        break;
    }
  }

  // A finger that goes down, moves once a frame along a straight line or a
  // bend through one more point, and lifts.
  void drag() {
    const Vec2 from = anywhere();
    const Vec2 to = clampToScreen(from + Vec2(static_cast<float>(between(-600, 600)), static_cast<float>(between(-450, 450))));
    const bool bend = percent(50);
    const Vec2 via = bend ? anywhere() : lerp(from, to, 0.5f);
    const int steps = between(kMinDragFrames, kMaxDragFrames);
    runner_.touchDown(from);
    for (int i = 1; i <= steps; ++i) {
      runner_.advanceFrame();
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const Vec2 p = t < 0.5f ? lerp(from, via, t * 2) : lerp(via, to, t * 2 - 1);
      runner_.touchMove(p);
    }
    runner_.touchUp(to);
  }

  HeadlessRunner& runner_;
  const uint64_t events_;
  const uint32_t seed_;
  const MonkeyHooks& hooks_;
  std::mt19937 rng_;
  uint64_t event_ = 0;
  std::string scene_;
  std::set<std::string> visited_;
  std::array<int, LevelScreen::kFrames + 1> entered_{};
  static_assert(LevelScreen::kFrames + 1 == std::tuple_size_v<decltype(MonkeyReport::levelFrameTaps)>);
  uint64_t launches_ = 1;
};

}  // namespace

int runMonkey(HeadlessRunner& runner, uint64_t events, uint32_t seed, const MonkeyHooks& hooks) {
  return Monkey(runner, events, seed, hooks).run();
}

bool relaunchHeadlessGame(HeadlessRunner& runner, const GameSetup& setup) {
  Director* old = Director::getInstance();
  const RefPtr<View> view(old->getOpenGLView());
  Renderer* renderer = old->getRenderer();
  Director::destroyInstance();
  resetGlobals();

  // A new process finds the window at its frame size, before the game sets its design resolution.
  if (view) {
    const Size frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::ExactFit);
  }
  Director* director = Director::getInstance();
  director->setOpenGLView(view);
  director->setRenderer(renderer);
  director->setSceneObserver([&runner](Scene* scene) { runner.trace().record("scene", scene->getTraceName()); });

  GameSetup again = setup;
  const double launchedAt = runner.now();
  again.clock = [&runner, launchedAt] { return runner.now() - launchedAt; };
  std::string error;
  if (!installGame(again, &error)) {
    std::fprintf(stderr, "monkey: cannot launch the game again: %s\n", error.c_str());
    return false;
  }
  return runner.launch();
}
