// HeadlessRunner: runs an application without a window, on a virtual clock.
//
// Time advances only in fixed frames of 1/60 s, so everything the game does
// happens at exactly the same virtual time on every run. Input (touches at
// design points, the back key, going to the background and back) is delivered
// between frames at the current time. The runner writes a trace (scene changes,
// sounds, host calls, log lines, missing assets) and runs scripts (script.h).
//
// It drives the process-wide Director; one runner at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "stage/application.h"
#include "stage/event_dispatcher.h"
#include "stage/math.h"
#include "stage/script.h"
#include "stage/trace.h"

namespace stage {

struct AudioEvent;
class FrameStats;

class HeadlessRunner {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;

  explicit HeadlessRunner(ApplicationDelegate& app);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Starts the application (finished launching). Returns what it returned.
  bool launch();

  // Virtual seconds since launch (frames x 1/60).
  double now() const { return frames_ * kFrameSeconds; }
  uint64_t frames() const { return frames_; }
  void advanceFrame();
  void advanceFrames(uint64_t count);
  // Advances the whole number of frames closest to `seconds`.
  void advance(double seconds);

  // Input, at design points (origin bottom left).
  void touchDown(Vec2 point, int id = 0);
  void touchMove(Vec2 point, int id = 0);
  void touchUp(Vec2 point, int id = 0);
  // Down now, up one frame later.
  void tap(Vec2 point, int id = 0);
  // Down, one move per frame along the line for `seconds`, up at the end.
  void drag(Vec2 from, Vec2 to, double seconds, int id = 0);
  void back();
  // Where the touches and keys above go: by default straight to the
  // director's event dispatcher. A platform with an input path of its own (a
  // web page's pointer and key events) routes them through it, so that what a
  // robot does enters the game the way a person's input does. An empty
  // function keeps that kind of input on the default way.
  struct InputRoute {
    std::function<void(TouchPhase phase, int id, Vec2 point)> touch;
    std::function<void(KeyCode key, bool pressed)> key;
  };
  void setInputRoute(InputRoute route) { input_ = std::move(route); }
  void enterBackground();
  void enterForeground();

  // The trace name of the running scene ("" when none), and whether a transition runs.
  std::string runningSceneName() const;
  bool inTransition() const;
  // Advances until NAME runs (not in a transition); false after `timeout` seconds.
  bool advanceUntilScene(const std::string& name, double timeout);

  // Runs a parsed script. Returns true when it ran to its end; else `error`
  // names the line ("line 7: until scene CG_Main_Screen not met after 5 s").
  bool runScript(const ScriptParseResult& script, std::string* error);

  // Makes a screenshot file of what is on screen; returns false when it cannot.
  using ScreenshotFunction = std::function<bool(const std::string& file)>;
  void setScreenshotFunction(ScreenshotFunction shot) { screenshot_ = std::move(shot); }
  bool screenshot(const std::string& file);

  // Records every frame's cost in `stats` (null stops); the director then waits
  // for the GPU at the end of each frame so the drawing's cost is all counted.
  void setFrameStats(FrameStats* stats);
  // Paced: after each frame, the run waits until 1/60 s after that frame
  // began (its input counted in), as a 60 Hz display would make it, but only
  // while the picture decoders have work: that time is what a device gives
  // them between frames, and with none it changes nothing, so it is not
  // spent. The virtual clock and everything the game does stay the same; a
  // frame's own cost is still what frame statistics record. Off by default
  // (frames back to back).
  void setPaced(bool paced) { paced_ = paced; }
  // The name frames are counted under: the running scene's trace name, or
  // "TransitionKind>InScene" while a transition runs.
  std::string statsSceneName() const;
  static double residentBytes();
  // Bytes the process's heap hands out now (blocks in use, those mapped on
  // their own included), 0 where the allocator cannot tell.
  static double heapInUseBytes();

  // Called after every frame (the robot player and the monkey use it).
  void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }
  // Called before every frame, whatever drives the run (script, robot, monkey):
  // the program looks there for a request to stop from outside (a signal).
  void setBeforeFrame(std::function<void()> check) { beforeFrame_ = std::move(check); }

  Trace& trace() { return trace_; }
  ApplicationDelegate& app() { return app_; }

 private:
  void deliverTouch(TouchPhase phase, int id, Vec2 point);
  void deliverKey(KeyCode key, bool pressed);

  ApplicationDelegate& app_;
  Trace trace_;
  std::unique_ptr<EngineTracing> tracing_;  // into trace_
  uint64_t frames_ = 0;
  ScreenshotFunction screenshot_;
  std::function<void()> frameObserver_;
  std::function<void()> beforeFrame_;
  InputRoute input_;
  FrameStats* stats_ = nullptr;
  // Time the game spent on touches and keys since the last frame: its part of
  // the next frame's update (a device handles them as that frame starts).
  double inputSeconds_ = 0;
  bool paced_ = false;
};

}  // namespace stage
