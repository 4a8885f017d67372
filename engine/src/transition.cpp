#include "stage/transition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stage/action.h"
#include "stage/director.h"
#include "stage/event_dispatcher.h"
#include "stage/gl_context.h"
#include "stage/render_texture.h"
#include "stage/renderer.h"
#include "stage/shader_program.h"

namespace stage {

namespace {

// One offscreen picture of the window, shared by the transitions (one runs at a time).
RefPtr<RenderTexture> sharedTarget;
// Counts the pictures made and the captures queued into them: a transition's
// capture is still in the picture while the count is the one it left.
uint64_t sharedTargetGeneration = 0;
// The GL context generation of the last capture: a lost context took the picture with it.
uint32_t sharedTargetContext = 0;

RenderTexture* sceneTarget() {
  const Size win = Director::getInstance()->getWinSize();
  if (!sharedTarget || sharedTarget->getTargetSize() != Size(float(int(win.width)), float(int(win.height)))) {
    sharedTarget = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    sharedTarget->setPosition(win.width / 2, win.height / 2);
    ++sharedTargetGeneration;
  }
  return sharedTarget.get();
}

// Makes the shared picture (its GL storage and framebuffer) ready ahead of a
// capture by clearing it; what it held before is gone.
void prepareSceneTarget(Color4F clear) {
  sceneTarget()->clear(clear.r, clear.g, clear.b, clear.a);
  ++sharedTargetGeneration;
}

// A picture cleared to nothing: where the scene draws nothing, what is under the picture shows.
constexpr Color4F kTransparent{0, 0, 0, 0};

// A picture cleared as the window is (opaque): it stands for the whole window.
Color4F windowClear(const Renderer* renderer) {
  const Color4F clear = renderer->getClearColor();
  return {clear.r, clear.g, clear.b, 1};
}

// Draws a scene in a group of its own, so its global z-orders stay among its own nodes.
void drawScene(Scene* scene, Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!scene) return;
  renderer->pushGroup(0);
  scene->visit(renderer, transform, flags);
  renderer->popGroup();
}


// The old scene's picture cut in tiles, each shrunk about its centre by shrink(column, row).
template <typename Shrink>
void drawTiles(RenderTexture* target, Renderer* renderer, const AffineTransform& transform, Shrink shrink) {
  constexpr int kColumns = 16, kRows = 12;
  const Size size = target->getTargetSize();
  const float tw = size.width / kColumns, th = size.height / kRows;
  const Color4B white{255, 255, 255, 255};
  const QuadState state{target->getTexture(), nullptr, BlendFunc::ALPHA_PREMULTIPLIED};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const float f = std::clamp(shrink(c, r), 0.0f, 1.0f);
      if (f <= 0) continue;
      const float cx = (c + 0.5f) * tw, cy = (r + 0.5f) * th;
      const float hw = tw * f / 2, hh = th * f / 2;
      // The target's rows start at its bottom, as design y does.
      const float u0 = c / float(kColumns), u1 = (c + 1) / float(kColumns);
      const float v0 = r / float(kRows), v1 = (r + 1) / float(kRows);
      Quad q;
      q.tl = {transform.apply({cx - hw, cy + hh}), white, {u0, v1}};
      q.bl = {transform.apply({cx - hw, cy - hh}), white, {u0, v0}};
      q.tr = {transform.apply({cx + hw, cy + hh}), white, {u1, v1}};
      q.br = {transform.apply({cx + hw, cy - hh}), white, {u1, v0}};
      // A tile a call: only the tiles the wave is shrinking change from frame
      // to frame, and the frame's damage is theirs, not the whole window's.
      // (Consecutive tiles still go in one draw call.)
      renderer->addQuad(state, q, 0);
    }
  }
}

}  // namespace

RenderTexture* TransitionScene::captureScene(Scene* scene, Renderer* renderer, const AffineTransform& transform,
                                            uint32_t flags, Color4F clear) {
  RenderTexture* target = sceneTarget();
  Renderer::Span span = renderer->beginSpan();
  target->beginWithClear(clear.r, clear.g, clear.b, clear.a);
  if (scene) scene->visit(renderer, transform, flags);
  target->end();
  renderer->endSpan(span);
  if (span.comparable && capturedTarget_ == sharedTargetGeneration && span.sum == capturedSum_ &&
      clear == capturedClear_ && sharedTargetContext == glContextGeneration()) {
    renderer->dropSpan(span);
    return target;
  }
  // Whatever was in the picture is gone; only a comparable capture can be kept.
  const uint64_t generation = ++sharedTargetGeneration;
  sharedTargetContext = glContextGeneration();
  capturedTarget_ = span.comparable ? generation : 0;
  capturedSum_ = span.sum;
  capturedClear_ = clear;
  return target;
}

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
  // A scene being covered by a push stands still from the moment the push
  // starts (it is still drawn under the transition): its timers and actions
  // wait for it to be on top again, as they do while the pushed scene runs.
  if (outScene_ && !cleanupOutScene_) outScene_->walkInDrawingOrder([](Node* node) { node->pause(); });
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
  // The window-sized picture (megabytes of driver memory) is not kept while
  // no transition runs; the next one makes it again on its first frame.
  // (The renderer holds it while the queue that draws it is still pending.)
  sharedTarget = nullptr;
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
  if (outScene_) outScene_->onExit();
  if (inScene_) inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (outScene_ && cleanupOutScene_) outScene_->cleanup();
}

bool TransitionScene::drawOnlyOldSceneAtStart(Renderer* renderer, const AffineTransform& transform, uint32_t flags,
                                              Scene* capture, Color4F captureClear) {
  if (getProgress() > 0 || !outScene_) return false;
  // Offscreen only: the window does not change for it, and the frame after
  // finds the picture made while the scene in it stands still.
  if (capture) captureScene(capture, renderer, transform, flags, captureClear);
  // Visited as the director visits the running scene (no group of its own),
  // so that the window's frame is the one before it to the bit.
  outScene_->visit(renderer, transform, flags);
  return true;
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  Scene* under = isInSceneOnTop() ? outScene_.get() : inScene_.get();
  Scene* over = isInSceneOnTop() ? inScene_.get() : outScene_.get();
  if (!renderer) {
    if (under) under->visit(renderer, parentTransform, parentFlags);
    if (over) over->visit(renderer, parentTransform, parentFlags);
    return;
  }
  renderer->pushGroup(getGlobalZOrder(), false);
  drawScene(under, renderer, parentTransform, parentFlags);
  drawScene(over, renderer, parentTransform, parentFlags);
  renderer->popGroup();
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
  if (!renderer) {
    if (shown) shown->visit(renderer, parentTransform, parentFlags);
    return;
  }
  // The first frame shows the old scene as it was and only makes the
  // window-sized picture ready (its storage, cleared): that is the dear part
  // of a target's first use. The scene is captured into it in the second
  // frame, which would capture it again anyway if the scene has moved (a menu
  // with its animations), so the two frames share the start's work.
  if (getProgress() <= 0 && outScene_) prepareSceneTarget(windowClear(renderer));
  if (drawOnlyOldSceneAtStart(renderer, parentTransform, parentFlags)) return;
  renderer->pushGroup(getGlobalZOrder(), false);
  const auto a = static_cast<uint8_t>(std::clamp(getColorAlpha(), 0.0f, 1.0f) * 255 + 0.5f);
  if (a == 0) {
    drawScene(shown, renderer, parentTransform, parentFlags);
  } else {
    // The colour covers the whole window, so every pixel changes every frame.
    // Drawing the scene and the colour over it would fill the window twice (and
    // the scene's own overlaps); instead the scene is drawn once into a picture
    // of the window (cleared as the window is), kept while the scene stands
    // still, and that picture is drawn mixed with the colour in one pass:
    // picture * (1 - a) + colour * a, with no blending, as the colour over the
    // scene would leave the window.
    RenderTexture* target = captureScene(shown, renderer, parentTransform, parentFlags, windowClear(renderer));
    GLProgram* mix = GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColorAdd);
    mix->setUniformVec4(GLProgram::kUniformNameAddColor,
                        {color_.r * a / (255.0f * 255.0f), color_.g * a / (255.0f * 255.0f),
                         color_.b * a / (255.0f * 255.0f), a / 255.0f});
    const Size win = Director::getInstance()->getWinSize();
    const auto keep = static_cast<uint8_t>(255 - a);
    const Color4B k{keep, keep, keep, keep};
    // The target's rows start at its bottom, as design y does.
    Quad q;
    q.tl = {parentTransform.apply({0, win.height}), k, {0, 1}};
    q.bl = {parentTransform.apply({0, 0}), k, {0, 0}};
    q.tr = {parentTransform.apply({win.width, win.height}), k, {1, 1}};
    q.br = {parentTransform.apply({win.width, 0}), k, {1, 0}};
    renderer->addQuad(QuadState{target->getTexture(), mix, BlendFunc::DISABLE}, q, 0);
  }
  renderer->popGroup();
}

RefPtr<TransitionCrossFade> TransitionCrossFade::create(float duration, const RefPtr<Scene>& scene) {
  if (!scene) return nullptr;
  return makeRef<TransitionCrossFade>(duration, scene);
}

void TransitionCrossFade::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!renderer) {
    TransitionScene::visit(renderer, parentTransform, parentFlags);
    return;
  }
  // The new scene's picture is made in the first frame, which shows none of it.
  if (drawOnlyOldSceneAtStart(renderer, parentTransform, parentFlags, inScene_.get(), kTransparent)) return;
  renderer->pushGroup(getGlobalZOrder(), false);
  drawScene(outScene_.get(), renderer, parentTransform, parentFlags);
  // The new scene is drawn whole offscreen, then laid over the old one with growing opacity.
  RenderTexture* target = captureScene(inScene_.get(), renderer, parentTransform, parentFlags, kTransparent);
  target->getSprite()->setOpacity(static_cast<uint8_t>(getProgress() * 255 + 0.5f));
  target->visit(renderer, parentTransform, parentFlags);
  renderer->popGroup();
}

RefPtr<TransitionFadeUp> TransitionFadeUp::create(float duration, const RefPtr<Scene>& scene) {
  if (!scene) return nullptr;
  return makeRef<TransitionFadeUp>(duration, scene);
}

void TransitionFadeUp::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!renderer) {
    TransitionScene::visit(renderer, parentTransform, parentFlags);
    return;
  }
  if (drawOnlyOldSceneAtStart(renderer, parentTransform, parentFlags, outScene_.get(), kTransparent)) return;
  renderer->pushGroup(getGlobalZOrder(), false);
  drawScene(inScene_.get(), renderer, parentTransform, parentFlags);
  RenderTexture* target = captureScene(outScene_.get(), renderer, parentTransform, parentFlags, kTransparent);
  // A wave rising from the bottom shrinks the old scene's tiles away, row by row.
  const float wave = 12 * getProgress();
  drawTiles(target, renderer, parentTransform,
            [wave](int, int row) { return wave <= 0 ? 1.0f : std::pow(row / wave, 6.0f); });
  renderer->popGroup();
}

RefPtr<TransitionFadeTR> TransitionFadeTR::create(float duration, const RefPtr<Scene>& scene) {
  if (!scene) return nullptr;
  return makeRef<TransitionFadeTR>(duration, scene);
}

void TransitionFadeTR::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!renderer) {
    TransitionScene::visit(renderer, parentTransform, parentFlags);
    return;
  }
  if (drawOnlyOldSceneAtStart(renderer, parentTransform, parentFlags, outScene_.get(), kTransparent)) return;
  renderer->pushGroup(getGlobalZOrder(), false);
  drawScene(inScene_.get(), renderer, parentTransform, parentFlags);
  RenderTexture* target = captureScene(outScene_.get(), renderer, parentTransform, parentFlags, kTransparent);
  // The wave starts at the top-right corner and sweeps to the bottom left.
  const float wave = (16 + 12) * getProgress();
  drawTiles(target, renderer, parentTransform, [wave](int column, int row) {
    const float distance = static_cast<float>((16 - 1 - column) + (12 - 1 - row));
    return wave <= 0 ? 1.0f : std::pow(distance / wave, 6.0f);
  });
  renderer->popGroup();
}

}  // namespace stage
