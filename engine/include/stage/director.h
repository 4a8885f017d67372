// Director: runs the scenes and the frame.
//
// One director per process (getInstance()). It owns the scheduler, the action
// manager and the event dispatcher, and a stack of scenes of which the top one
// runs. Scene changes (run, replace, push, pop) take effect at the end of the
// current frame's update (or of the next frame, when asked for between frames);
// a covered scene exits (its actions, timers and listeners stand still) and
// enters again when it is on top once more; a replaced or popped scene exits and
// is released. While a transition runs the event dispatcher is off.
//
// mainLoop(dt) is one frame: actions and timers advance by dt (unless the
// director is paused: then they stand still but input is still delivered),
// pending scene changes happen, and the running scene is drawn when there is a
// renderer and a view with a GL context (and it would look different from the
// last frame drawn: otherwise nothing is drawn or swapped, see Renderer). The platform loop (SDL window, headless
// runner) calls mainLoop at 60 frames a second and stops when isEnded().
//
// Each frame's cost is measured (getLastFrameTiming): the update and the
// drawing on the CPU clock of the wall, and with setFinishEachFrame(true) the
// drawing waits for the GPU (glFinish) so that its work is counted too.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "stage/math.h"
#include "stage/ref.h"

namespace stage {

class ActionManager;
class EventDispatcher;
class Node;
class Renderer;
class Scene;
class Scheduler;
class View;

// What the last frame cost.
struct FrameTiming {
  double updateSeconds = 0;  // actions, updates, timers and scene changes
  double drawSeconds = 0;    // queueing and running the draw (and the GPU, when finishing frames)
  bool drawn = false;        // whether the frame was drawn at all
  double pixels = 0;         // target pixels covered by the quads drawn (renderer counter)
};

class Director {
 public:
  enum class Projection { TwoD, ThreeD };

  // The process-wide director, created on first use.
  static Director* getInstance();
  static bool exists();
  // Ends and destroys the director with every scene, timer, action and listener
  // (tests use it to start afresh). The next getInstance() makes a new one.
  static void destroyInstance();

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

  void setOpenGLView(const RefPtr<View>& view);
  View* getOpenGLView() const { return view_.get(); }
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }

  // The design size in points (1024 x 768 once the design resolution is set).
  Size getWinSize() const;
  Size getVisibleSize() const { return getWinSize(); }
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
  Size getWinSizeInPixels() const;
  void setContentScaleFactor(float scale) { contentScaleFactor_ = scale > 0 ? scale : 1; }
  float getContentScaleFactor() const { return contentScaleFactor_; }
  // Chooses the picture set for the view's frame: when the frame is more than
  // `threshold` times the design size on both axes (and the asset folders hold
  // `folder`), pictures come from `folder` at `scale` pixels a point and the
  // content scale factor is `scale`; otherwise the normal set at 1. Positions,
  // sizes and hit tests stay in design points either way. Call after the
  // design resolution is set and before anything is loaded. Returns the scale.
  float chooseResolutionSet(const std::string& folder, float scale, float threshold = 1.5f);

  // Seconds between frames the platform loop aims for.
  void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : 1.0 / 60; }
  double getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }
  void setProjection(Projection projection) { projection_ = projection; }
  Projection getProjection() const { return projection_; }

  // --- Scenes ---
  // Runs the first scene; it is running when this returns.
  void runWithScene(const RefPtr<Scene>& scene);
  void replaceScene(const RefPtr<Scene>& scene);
  void pushScene(const RefPtr<Scene>& scene);
  // Replaces the whole stack with `scene` at the end of the frame: the running
  // scene as replaceScene does, and every scene pushed over beneath it is
  // cleaned up and released too (leaving a level from a pushed scene).
  void replaceAllScenes(const RefPtr<Scene>& scene);
  // Pops the top scene; popping the last one ends the director.
  void popScene();
  Scene* getRunningScene() const { return runningScene_.get(); }
  size_t getSceneCount() const { return stack_.size(); }
  // Ends the director at the end of the frame: every scene exits and is released.
  void end();
  bool isEnded() const { return ended_; }

  // Freezes actions and timers (input is still delivered).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  // Stops and restarts the frames altogether (the app in the background).
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  // One frame of dt seconds.
  void mainLoop(double dt);
  // The cost of the last mainLoop call.
  const FrameTiming& getLastFrameTiming() const { return lastTiming_; }
  // Whether every frame is drawn (the default) or only one that a screenshot
  // waits for (logic-only runs: render targets, read-backs and the pixel hit
  // test draw by themselves and keep working).
  void setDrawEveryFrame(bool every) { drawEveryFrame_ = every; }
  bool isDrawEveryFrame() const { return drawEveryFrame_; }
  // Waits for the GPU at the end of each drawn frame so its work is in the timing (default off).
  void setFinishEachFrame(bool finish) { finishEachFrame_ = finish; }
  // Seconds and frames that mainLoop has run (while animating).
  double getTotalTime() const { return totalTime_; }
  uint64_t getTotalFrames() const { return totalFrames_; }

  // Called whenever a new scene is running, after its transition if it has one.
  void setSceneObserver(std::function<void(Scene*)> observer) { sceneObserver_ = std::move(observer); }
  // Called when a running scene is about to be replaced, covered or popped,
  // before it exits and while it still stands as in its last frame (not for a
  // transition handing over to its new scene).
  void setSceneLeavingObserver(std::function<void(Scene*)> observer) { sceneLeavingObserver_ = std::move(observer); }
  // Called before a replaced or popped scene is released (textures may be purged then).
  void setSceneReleasedObserver(std::function<void()> observer) { sceneReleasedObserver_ = std::move(observer); }
  // Called at the start of every frame with its dt in seconds, before the
  // scheduler, and also while the director is paused: for a part that must
  // keep time over a paused scene (a dialog's time-out over a paused level).
  // Empty: none.
  void setFrameObserver(std::function<void(double dt)> observer) { frameObserver_ = std::move(observer); }

  // A node drawn over the running scene (and over a transition) in every frame,
  // for the platform's own parts that are no part of any scene (a simulated
  // host's stand-ins). It is never entered or exited, so it runs no actions and
  // hears no scene-graph touches; the director keeps it until it is replaced.
  // Null: none.
  void setOverlayNode(const RefPtr<Node>& node);
  Node* getOverlayNode() const { return overlay_.get(); }

  // For transitions: the scene shown under the incoming one, if any.
  bool isSendCleanupToScene() const { return sendCleanupToScene_; }

 private:
  Director();
  ~Director();
  void setNextScene();
  void purge();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  RefPtr<View> view_;
  Renderer* renderer_ = nullptr;

  std::vector<RefPtr<Scene>> stack_;
  RefPtr<Scene> runningScene_;
  RefPtr<Scene> nextScene_;
  RefPtr<Node> overlay_;
  bool sendCleanupToScene_ = false;
  bool ended_ = false;
  bool purgePending_ = false;
  bool paused_ = false;
  bool animating_ = true;
  bool displayStats_ = false;
  float contentScaleFactor_ = 1;
  double animationInterval_ = 1.0 / 60;
  Projection projection_ = Projection::TwoD;
  FrameTiming lastTiming_;
  bool finishEachFrame_ = false;
  bool drawEveryFrame_ = true;
  double totalTime_ = 0;
  uint64_t totalFrames_ = 0;
  std::function<void(Scene*)> sceneObserver_;
  std::function<void()> sceneReleasedObserver_;
  std::function<void(Scene*)> sceneLeavingObserver_;
  std::function<void(double)> frameObserver_;
  // Covered scenes that replaceAllScenes took off the stack, released with the change.
  std::vector<RefPtr<Scene>> dropped_;
};

}  // namespace stage
