#include "stage/transition.h"

#include <algorithm>

#include "stage/action.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"

namespace stage {

TransitionScene::TransitionScene(float duration, const RefPtr<Scene>& inScene)
    : inScene_(inScene), duration_(std::max(0.0f, duration)) {
  Scene* running = Director::getInstance()->getRunningScene();
  outScene_ = running ? RefPtr<Scene>(running) : Scene::create();
}

TransitionScene::~TransitionScene() = default;

float TransitionScene::getProgress() const {
  if (duration_ <= 0) return 1;
  return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  auto* director = Director::getInstance();
  director->getEventDispatcher()->setEnabled(false);
  // Whether the old scene is released at the end: only when it is being replaced.
  cleanupOutScene_ = director->isSendCleanupToScene();
  if (outScene_) outScene_->onExitTransitionDidStart();
  if (inScene_) inScene_->onEnter();
  elapsed_ = 0;
  finished_ = false;
  schedule(
      [this](float dt) {
        elapsed_ += dt;
        if (!finished_ && elapsed_ + Action::kTimeTolerance >= duration_) finish();
      },
      "transition", 0);
}

void TransitionScene::finish() {
  finished_ = true;
  unschedule("transition");
  auto* director = Director::getInstance();
  // Becomes the running scene at the end of this frame; onExit below completes the change.
  director->replaceScene(inScene_);
}

void TransitionScene::onExit() {
  Scene::onExit();
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
  if (outScene_) outScene_->onExit();
  if (inScene_) inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (outScene_ && cleanupOutScene_) outScene_->cleanup();
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  Scene* under = isInSceneOnTop() ? outScene_.get() : inScene_.get();
  Scene* over = isInSceneOnTop() ? inScene_.get() : outScene_.get();
  if (under) under->visit(renderer, parentTransform, parentFlags);
  if (over) over->visit(renderer, parentTransform, parentFlags);
}

// --- Fade through a colour ---------------------------------------------------

RefPtr<TransitionFade> TransitionFade::create(float duration, const RefPtr<Scene>& scene, Color3B color) {
  if (!scene) return nullptr;
  return makeRef<TransitionFade>(duration, scene, color);
}

TransitionFade::TransitionFade(float duration, const RefPtr<Scene>& scene, Color3B color)
    : TransitionScene(duration, scene), color_(color) {}

float TransitionFade::getColorAlpha() const {
  const float p = getProgress();
  return p < 0.5f ? p * 2 : (1 - p) * 2;
}

void TransitionFade::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  // The old scene shows during the first half, the new one during the second.
  Scene* shown = getProgress() < 0.5f ? outScene_.get() : inScene_.get();
  if (shown) shown->visit(renderer, parentTransform, parentFlags);
}

RefPtr<TransitionCrossFade> TransitionCrossFade::create(float duration, const RefPtr<Scene>& scene) {
  if (!scene) return nullptr;
  return makeRef<TransitionCrossFade>(duration, scene);
}

void TransitionCrossFade::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  TransitionScene::visit(renderer, parentTransform, parentFlags);
}

RefPtr<TransitionFadeUp> TransitionFadeUp::create(float duration, const RefPtr<Scene>& scene) {
  if (!scene) return nullptr;
  return makeRef<TransitionFadeUp>(duration, scene);
}

void TransitionFadeUp::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  TransitionScene::visit(renderer, parentTransform, parentFlags);
}

RefPtr<TransitionFadeTR> TransitionFadeTR::create(float duration, const RefPtr<Scene>& scene) {
  if (!scene) return nullptr;
  return makeRef<TransitionFadeTR>(duration, scene);
}

void TransitionFadeTR::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  TransitionScene::visit(renderer, parentTransform, parentFlags);
}

}  // namespace stage
