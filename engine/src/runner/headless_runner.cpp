/*
 * Drives the application in fixed steps, from direct calls or from a parsed script. Whatever moves
 * time on ends in advanceFrame(), which runs the director once, feeds the attached statistics and,
 * when paced, waits on the picture decoders. Input is delivered between frames, straight away, and
 * the time its handlers take gathers in inputSeconds_ until the next frame is charged with it.
 * Timeouts and waits are counted in frames, not in real time, so a slow machine runs the same
 * number of steps as a fast one.
 */
#include "stage/headless_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"
#include "stage/frame_stats.h"
#include "stage/log.h"
#include "stage/scene.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace stage {

HeadlessRunner::HeadlessRunner(ApplicationDelegate& app) : app_(app) {
  // The clock holds this, so the runner must stay at the same address for as long as trace_ may
  // ask it the time.
  trace_.setClock([this] { return now(); });
  tracing_ = std::make_unique<EngineTracing>(trace_);
}

HeadlessRunner::~HeadlessRunner() = default;

bool HeadlessRunner::launch() { return app_.applicationDidFinishLaunching(); }

// The pointer is kept, not owned: stats has to outlive its use here or be detached with nullptr,
// which also turns off finishing each frame. With it on, the draw time includes the wait for the
// GPU.
void HeadlessRunner::setFrameStats(FrameStats* stats) {
  stats_ = stats;
  Director::getInstance()->setFinishEachFrame(stats != nullptr);
}

// A transition gets a name of its own, so its frames are not mixed with those of the scene it
// leads to. A transition of class Fade into Menu is "Fade>Menu", and going there from Title is
// recorded as two changes: Title to Fade>Menu, then Fade>Menu to Menu.
std::string HeadlessRunner::statsSceneName() const {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
    Scene* in = transition->getInScene();
    return transition->getClassName() + ">" + (in ? in->getTraceName() : std::string("none"));
  }
  return scene ? scene->getTraceName() : std::string("none");
}

// The process's resident memory now (bytes), 0 where it cannot be read.
double HeadlessRunner::residentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long size = 0, resident = 0;
  // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes are
  // 104857600 bytes, or 100 MB.
  const bool read = std::fscanf(f, "%lu %lu", &size, &resident) == 2;
  std::fclose(f);
  return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

// Adds the blocks in use inside the arenas to those mapped on their own, which uordblks leaves
// out. mallinfo2 came with glibc 2.33; elsewhere the result is 0, meaning not known.
double HeadlessRunner::heapInUseBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = mallinfo2();  // summed over every arena
  return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
#else
  return 0;
#endif
}

namespace {
// The files of the pictures the texture cache holds, cached or prefetched
// for the next scene, sorted (those made in memory, which have no file, left out).
std::vector<std::string> heldPictureFiles() {
  std::vector<std::string> files;
  TextureCache& cache = TextureCache::getInstance();
  for (const auto& names : {cache.getTextureNames(), cache.getPrefetchedNames()})
    for (const std::string& name : names) {
      std::string path = FileUtils::getInstance().fullPathForFilename(name);
      if (!path.empty()) files.push_back(std::move(path));
    }
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

void HeadlessRunner::advanceFrame() {
  // Runs before the clock is read, so input it delivers is still charged to this frame.
  if (beforeFrame_) beforeFrame_();
  // The start is moved back by the time spent on input: after 4 ms of handlers, the paced wait
  // below ends 4 ms sooner.
  const auto start = std::chrono::steady_clock::now() -
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(inputSeconds_));
  ++frames_;
  auto* director = Director::getInstance();
  // The step is the same however long the last frame really took.
  director->mainLoop(kFrameSeconds);
  if (stats_) {
    const FrameTiming& t = director->getLastFrameTiming();
    // The scene is read after the loop has run, so a frame in which the running scene changes is
    // charged to the new one, together with the cost of the change.
    stats_->record(statsSceneName(), now(), inputSeconds_ + t.updateSeconds, t.drawSeconds, t.drawn, t.pixels);
    stats_->recordMemory(residentBytes(), static_cast<double>(TextureCache::getInstance().getHeldPixelBytes()),
                         heldPictureFiles);
  }
  // Cleared once both uses above are done, or the next frame would be charged with the same input
  // again. This happens without statistics too, so that it does not pile up.
  inputSeconds_ = 0;
  // The deadline is one frame of real time after start. Unpaced runs skip the wait and go on at
  // once.
  if (paced_)
    Texture2D::waitForDecodersIdle(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(kFrameSeconds)));
  if (frameObserver_) frameObserver_();
}

void HeadlessRunner::advanceFrames(uint64_t count) {
  // The end is tested before each frame, so fewer than count may run once the director has ended.
  for (uint64_t i = 0; i < count && !Director::getInstance()->isEnded(); ++i) advanceFrame();
}

void HeadlessRunner::advance(double seconds) {
  // Written this way round so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  // Rounds to the nearest frame: at 60 frames a second, 0.1 s is 6 frames and 0.004 s is none.
  advanceFrames(static_cast<uint64_t>(std::llround(seconds / kFrameSeconds)));
}

namespace {
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// A touch handler set in input_ takes the place of the dispatcher; the touch never goes to both.
// The time is added, not assigned, since several inputs may come before one frame.
void HeadlessRunner::deliverTouch(TouchPhase phase, int id, Vec2 point) {
  const auto start = std::chrono::steady_clock::now();
  if (input_.touch) input_.touch(phase, id, point);
  else Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, point);
  inputSeconds_ += secondsSince(start);
}

void HeadlessRunner::deliverKey(KeyCode key, bool pressed) {
  const auto start = std::chrono::steady_clock::now();
  if (input_.key) input_.key(key, pressed);
  else Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
  inputSeconds_ += secondsSince(start);
}

void HeadlessRunner::touchDown(Vec2 point, int id) { deliverTouch(TouchPhase::Began, id, point); }
void HeadlessRunner::touchMove(Vec2 point, int id) { deliverTouch(TouchPhase::Moved, id, point); }
void HeadlessRunner::touchUp(Vec2 point, int id) { deliverTouch(TouchPhase::Ended, id, point); }

// The frame in between lets the game run once with the finger down. None follows the release, so
// what it sets off shows from the next advance on.
void HeadlessRunner::tap(Vec2 point, int id) {
  touchDown(point, id);
  advanceFrame();
  touchUp(point, id);
}

void HeadlessRunner::drag(Vec2 from, Vec2 to, double seconds, int id) {
  // At least one step, so that even a drag of no length in time moves. At 60 frames a second, 0.05
  // s is 3 steps, with moves at 1/3, 2/3 and the full way; the last move lands on the end point
  // before the release.
  const auto steps = std::max<int64_t>(1, std::llround(seconds / kFrameSeconds));
  touchDown(from, id);
  for (int64_t i = 1; i <= steps; ++i) {
    advanceFrame();
    touchMove(lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)), id);
  }
  touchUp(to, id);
}

void HeadlessRunner::back() {
  deliverKey(KeyCode::KEY_BACK, true);
  deliverKey(KeyCode::KEY_BACK, false);
}

void HeadlessRunner::enterBackground() { app_.applicationDidEnterBackground(); }
void HeadlessRunner::enterForeground() { app_.applicationWillEnterForeground(); }

// During a transition this is the transition's own name, so callers that want a settled scene ask
// inTransition() as well.
std::string HeadlessRunner::runningSceneName() const {
  Scene* scene = Director::getInstance()->getRunningScene();
  return scene ? scene->getTraceName() : std::string();
}

bool HeadlessRunner::inTransition() const {
  return dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}

bool HeadlessRunner::advanceUntilScene(const std::string& name, double timeout) {
  // The limit is a value of frames_, which advanceFrame() counts up: at frame 100 with 2 s at 60
  // frames a second, it is 220.
  const uint64_t limit = frames_ + static_cast<uint64_t>(std::llround(timeout / kFrameSeconds));
  while (true) {
    // Tested before the limit, so a scene already there needs no frame, and one that arrives on
    // the last allowed frame still counts.
    if (!inTransition() && runningSceneName() == name) return true;
    if (frames_ >= limit || Director::getInstance()->isEnded()) return false;
    advanceFrame();
  }
}

bool HeadlessRunner::screenshot(const std::string& file) { return screenshot_ && screenshot_(file); }

// Runs the commands in order and stops at the first that fails, with its script line put before
// the reason. A parse error is passed on as it is, before anything runs. error may be null. When
// the game quits midway, the remaining commands are skipped and the result is true.
bool HeadlessRunner::runScript(const ScriptParseResult& script, std::string* error) {
  auto fail = [&](const ScriptCommand& cmd, const std::string& why) {
    if (error) *error = "line " + std::to_string(cmd.line) + ": " + why;
    return false;
  };
  if (!script.ok()) {
    if (error) *error = script.error;
    return false;
  }
  using Kind = ScriptCommand::Kind;
  for (const auto& cmd : script.commands) {
    if (Director::getInstance()->isEnded()) break;  // the game has quit: nothing left to drive
    switch (cmd.kind) {
      case Kind::Wait: advance(cmd.seconds); break;
      case Kind::Tap: tap(cmd.from); break;
      // Down, Move and Up run no frame themselves; it takes a Wait between them for the game to
      // advance with the finger held.
      case Kind::Down: touchDown(cmd.from); break;
      case Kind::Move: touchMove(cmd.from); break;
      case Kind::Up: touchUp(cmd.from); break;
      case Kind::Drag: drag(cmd.from, cmd.to, cmd.seconds); break;
      case Kind::Back: back(); break;
      case Kind::Background: enterBackground(); break;
      case Kind::Foreground: enterForeground(); break;
      case Kind::Shot:
        if (!screenshot(cmd.text)) return fail(cmd, "shot " + cmd.text + " could not be written (no GL context, or the file cannot be created)");
        break;
      case Kind::UntilScene:
        if (!advanceUntilScene(cmd.text, cmd.seconds)) {
          return fail(cmd, "until scene " + cmd.text + " not met after " + Trace::formatTime(cmd.seconds) +
                               " s (running: " + (runningSceneName().empty() ? "none" : runningSceneName()) + ")");
        }
        break;
      // Looks at the present moment without running a frame, where UntilScene waits. A transition
      // fails it, even one into the expected scene.
      case Kind::ExpectScene:
        if (inTransition() || runningSceneName() != cmd.text) {
          return fail(cmd, "expected scene " + cmd.text + ", running: " +
                               (runningSceneName().empty() ? "none" : runningSceneName()) +
                               (inTransition() ? " (in a transition)" : ""));
        }
        break;
    }
  }
  return true;
}

}  // namespace stage
