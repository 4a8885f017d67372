#include "stage/director.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>

#include "stage/action_manager.h"
#include "stage/event_dispatcher.h"
#include "stage/file_utils.h"
#include "stage/renderer.h"
#include "stage/scene.h"
#include "stage/scheduler.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"
#include "stage/view.h"

namespace stage {

namespace {
Director* instance = nullptr;
}

Director* Director::getInstance() {
  if (!instance) instance = new Director();
  return instance;
}

bool Director::exists() { return instance != nullptr; }

void Director::destroyInstance() {
  if (!instance) return;
  Director* d = instance;
  d->purge();
  d->actionManager_->removeAllActions();
  d->eventDispatcher_->removeAllEventListeners();
  d->scheduler_->unscheduleAll();
  // Nodes released from now on (held by globals or tests) find no director and
  // skip unscheduling.
  instance = nullptr;
  delete d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
  // Actions are stepped first in every frame, as part of the scheduler's update.
  scheduler_->setSystemUpdate([am = actionManager_.get()](double dt) { am->update(dt); });
}

Director::~Director() = default;

void Director::setOpenGLView(const RefPtr<View>& view) { view_ = view; }

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(1024, 768); }

Size Director::getWinSizeInPixels() const { return view_ ? view_->getFrameSize() : getWinSize(); }

void Director::runWithScene(const RefPtr<Scene>& scene) {
  if (!scene || runningScene_) return;
  pushScene(scene);
  // The first scene is running at once, so its clock starts now.
  setNextScene();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
  if (!scene) return;
  if (!runningScene_ && stack_.empty()) {
    runWithScene(scene);
    return;
  }
  if (scene == nextScene_) return;
  sendCleanupToScene_ = true;
  if (stack_.empty()) stack_.push_back(scene);
  else stack_.back() = scene;
  nextScene_ = scene;
}

void Director::replaceAllScenes(const RefPtr<Scene>& scene) {
  if (!scene) return;
  // Everything beneath the top; the top itself goes the usual way.
  while (stack_.size() > 1) {
    dropped_.push_back(stack_.front());
    stack_.erase(stack_.begin());
  }
  replaceScene(scene);
}

void Director::pushScene(const RefPtr<Scene>& scene) {
  if (!scene) return;
  sendCleanupToScene_ = false;
  stack_.push_back(scene);
  nextScene_ = scene;
}

void Director::popScene() {
  if (stack_.empty()) return;
  stack_.pop_back();
  if (stack_.empty()) {
    end();
    return;
  }
  sendCleanupToScene_ = true;
  nextScene_ = stack_.back();
}

float Director::chooseResolutionSet(const std::string& folder, float scale, float threshold) {
  FileUtils& files = FileUtils::getInstance();
  bool big = false;
  if (view_) {
    const Size frame = view_->getFrameSize(), design = view_->getDesignResolutionSize();
    big = design.width > 0 && design.height > 0 && frame.width > design.width * threshold &&
          frame.height > design.height * threshold;
  }
  bool present = false;
  std::error_code ec;
  for (const auto& dir : files.getSearchPaths())
    present = present || std::filesystem::is_directory(std::filesystem::path(dir) / folder, ec);
  const float chosen = big && present ? scale : 1.0f;
  files.setResolutionFolder(chosen > 1 ? folder : std::string(), chosen);
  setContentScaleFactor(chosen);
  return chosen;
}

void Director::end() { purgePending_ = true; }

void Director::pause() {
  paused_ = true;
  actionManager_->setHeld(true);
}
void Director::resume() {
  paused_ = false;
  actionManager_->setHeld(false);
}

void Director::setNextScene() {
  const bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
  const bool nextIsTransition = dynamic_cast<TransitionScene*>(nextScene_.get()) != nullptr;
  RefPtr<Scene> old = runningScene_;
  if (old && !runningIsTransition && sceneLeavingObserver_) sceneLeavingObserver_(old.get());

  // A transition starting takes care of the old scene itself.
  if (!nextIsTransition && old) {
    old->onExitTransitionDidStart();
    old->onExit();
    if (sendCleanupToScene_) old->cleanup();
  }
  eventDispatcher_->cancelAllTouches();
  runningScene_ = std::move(nextScene_);
  nextScene_ = nullptr;

  // A finished transition has already let the new scene enter.
  if (!runningIsTransition && runningScene_) {
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
  }
  // Covered scenes exited when they were pushed over; they only need cleaning.
  for (const RefPtr<Scene>& covered : dropped_) covered->cleanup();
  dropped_.clear();
  if (old && sendCleanupToScene_ && sceneReleasedObserver_) {
    old = nullptr;
    sceneReleasedObserver_();
  }
  if (runningScene_ && !nextIsTransition && sceneObserver_) sceneObserver_(runningScene_.get());
}

void Director::setOverlayNode(const RefPtr<Node>& node) { overlay_ = node; }

void Director::purge() {
  purgePending_ = false;
  for (const RefPtr<Scene>& covered : dropped_) covered->cleanup();
  dropped_.clear();
  if (runningScene_) {
    runningScene_->onExitTransitionDidStart();
    runningScene_->onExit();
    runningScene_->cleanup();
  }
  runningScene_ = nullptr;
  nextScene_ = nullptr;
  // Scenes further down the stack have exited already; they only need cleaning.
  while (!stack_.empty()) {
    RefPtr<Scene> s = stack_.back();
    stack_.pop_back();
    s->cleanup();
  }
  ended_ = true;
}

namespace {
using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }
}  // namespace

void Director::mainLoop(double dt) {
  lastTiming_ = FrameTiming{};
  if (purgePending_) {
    purge();
    return;
  }
  if (ended_ || !animating_) return;
  const auto started = Clock::now();
  totalTime_ += dt;
  ++totalFrames_;
  if (frameObserver_) {
    // A copy: the observer may replace or clear itself.
    const std::function<void(double)> observer = frameObserver_;
    observer(dt);
  }
  if (!paused_) scheduler_->update(dt);
  if (nextScene_) setNextScene();
  if (purgePending_) {
    purge();
    return;
  }
  // Pictures loaded a while ago that nothing has needed yet are taken in now;
  // the ones this frame draws are taken in as it draws them.
  TextureCache::getInstance().takeInDecoded();
  lastTiming_.updateSeconds = secondsSince(started);
  if (renderer_ && view_ && view_->hasContext() && runningScene_ &&
      (drawEveryFrame_ || renderer_->isScreenshotRequested())) {
    const auto drawStarted = Clock::now();
    renderer_->beginFrame();
    runningScene_->visit(renderer_, AffineTransform::IDENTITY, 0);
    if (overlay_) overlay_->visit(renderer_, AffineTransform::IDENTITY, 0);
    // A frame like the last one drawn is not drawn again, and nothing is swapped.
    if (renderer_->endFrame()) {
      if (finishEachFrame_) glFinish();
      view_->swapBuffers();
      lastTiming_.drawn = true;
      lastTiming_.pixels = renderer_->getDrawnPixels();
    } else {
      renderer_->idleFrame();
    }
    lastTiming_.drawSeconds = secondsSince(drawStarted);
  }
}

}  // namespace stage
