// Renderer: making it and its GL objects, the frame (its start, its end,
// the passes over the damage, drawing it whole), the GL state the queue runs
// under, and reading pixels back. The queue, the damage, the backdrop and the
// draw check live beside it, a file each.

#include "stage/renderer.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "damage_boxes.h"
#include "frame_hash.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/shader_program.h"
#include "stage/texture.h"
#include "stage/view.h"

namespace stage {

using namespace detail;

namespace {

// Every renderer alive, the last made last: the active one is the newest that
// still lives, so that a short-lived second renderer (a tool's, a test's) hands
// back to the one before it when it goes.
std::vector<Renderer*>& liveRenderers() {
  static std::vector<Renderer*> live;
  return live;
}

}  // namespace

Mat4 orthographic(float left, float right, float bottom, float top) {
  Mat4 m{};
  m[0] = 2 / (right - left);
  m[5] = 2 / (top - bottom);
  m[10] = -1;
  m[12] = -(right + left) / (right - left);
  m[13] = -(top + bottom) / (top - bottom);
  m[15] = 1;
  return m;
}

std::unique_ptr<Renderer> Renderer::create(View* view) {
  if (!view || !view->hasContext()) {
    log("renderer: the view has no GL context; nothing will be drawn");
    return nullptr;
  }
  view->makeCurrent();
  std::unique_ptr<Renderer> renderer(new Renderer(view));
  if (!renderer->initGL()) return nullptr;
  liveRenderers().push_back(renderer.get());
  return renderer;
}

Renderer::Renderer(View* view) : view_(view) { resetQueues(); }

Renderer::~Renderer() {
  std::erase(liveRenderers(), this);
  checkDamaged_.release();
  checkWhole_.release();
  checkTarget_.release();
  stencilFrame_.release();
  backdrop_.release();
  checkBackdrop_.release();
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

Renderer* Renderer::getActive() {
  if (Director::exists()) {
    if (Renderer* r = Director::getInstance()->getRenderer()) return r;
  }
  return liveRenderers().empty() ? nullptr : liveRenderers().back();
}

bool Renderer::initGL() {
  glGeneration_ = glContextGeneration();
  // A new context starts with GL's own stencil state.
  stencil_ = StencilState{};
  windowStencilBits_ = -1;
  targetStencilBits_.clear();
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  // One index pattern for every batch: the vertex pointers move to each batch's first quad.
  std::vector<GLushort> indices(kMaxQuadsPerDraw * 6);
  for (size_t i = 0; i < kMaxQuadsPerDraw; ++i) {
    const auto v = static_cast<GLushort>(i * 4);
    GLushort* q = &indices[i * 6];
    q[0] = v;      // tl
    q[1] = v + 1;  // bl
    q[2] = v + 2;  // tr
    q[3] = v + 3;  // br
    q[4] = v + 2;
    q[5] = v + 1;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLushort), indices.data(), GL_STATIC_DRAW);
  const auto* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  quadsPerCall_ = glRenderer && std::strstr(glRenderer, "llvmpipe") ? kSoftwareQuadsPerCall
                                                                    : static_cast<uint32_t>(kMaxQuadsPerDraw);

  Image white;
  white.width = white.height = 1;
  white.pixels = {255, 255, 255, 255};
  white_ = Texture2D::createWithImage(std::move(white), true, "<white>");
  white_->setKeepPixels(true);
  standard_ = RefPtr<GLProgram>(GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColor));
  if (!standard_->link()) {
    log("renderer: the standard sprite program does not build; nothing will be drawn");
    return false;
  }
  // Without it, white quads are drawn with the standard program, as any others.
  standardWhite_ = RefPtr<GLProgram>(GLProgram::getBuiltin(GLProgram::Builtin::PositionTexture));
  if (!standardWhite_->link()) standardWhite_ = nullptr;
  GLint stencilBits = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
  windowStencilBits_ = stencilBits;
  const Size design = view_->getDesignResolutionSize();
  target_.framebuffer = 0;
  target_.viewport = view_->getViewportRect();
  target_.points = design;
  target_.projection = orthographic(0, design.width, 0, design.height);
  projection_ = target_.projection;
  applyBaseState();
  // The window's memory is written for the first time here, by a clear sent
  // off at once, so that a software rasteriser's threads fault its pages in
  // while this thread goes on building the first scene, rather than in the
  // middle of drawing the first frame. Every first frame is drawn whole.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glFlush();
  return glGetError() == GL_NO_ERROR;
}

void Renderer::resetQueues() {
  queues_.assign(1, {});
  queueSorted_.assign(1, true);
  queueTargets_.assign(1, nullptr);
  queueTargetMarked_.assign(1, 0);
  queueTargetPoints_.assign(1, Size());
  queueTargetRedrawn_.assign(1, 0);
  queueTargetChange_.assign(1, DamageBox{});
  queueTargetDeclared_.assign(1, 0);
  queueTargetPartial_.assign(1, 0);
  queueBounds_.assign(1, Rect());
  queueBounded_.assign(1, 0);
  groupStack_.assign(1, 0);
  programOverrides_.clear();
  batches_.clear();
  if (keepQuads_) {
    // The frame just drawn is the one the next is compared with, quad by quad.
    lastQuads_.swap(quads_);
    lastItems_.swap(items_);
    keepQuads_ = false;
  }
  quads_.clear();
  items_.clear();
  customs_.clear();
  customKeys_.clear();
  customKeyed_.clear();
}

void Renderer::applyBaseState() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  setStencilTest(false);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  setStencilMask(0xFF);
  colorMask_ = {true, true, true, true};
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  invalidateStateCache();
}

void Renderer::recreateGLObjects() {
  backdrop_ = Backdrop{};
  checkBackdrop_ = Backdrop{};
  checkDamaged_ = CheckTarget{};
  checkWhole_ = CheckTarget{};
  checkTarget_ = CheckTarget{};
  // The stencil frame is made again (empty) when a frame needs it: that frame is drawn whole.
  stencilFrame_ = CheckTarget{};
  stencilFrameWidth_ = stencilFrameHeight_ = 0;
  stencilFrameInUse_ = stencilFrameFailed_ = false;
  checkDamagedKnown_ = false;
  vertexBuffer_ = indexBuffer_ = 0;
  vertexBufferQuads_ = 0;
  redirectFramebuffer_ = partialFramebuffer_ = 0;
  windowCopyWarm_ = false;
  // Every render target came back empty: none can be drawn in part.
  targetRecords_.clear();
  backdropUse_ = lastBackdropUse_ = BackdropUse::None;
  steadyFrames_ = 0;
  historyCount_ = 0;
  lastDamage_ = Damage::Whole;
  invalidateFrame();
  if (!initGL()) log("renderer: the GL objects of the restored context could not all be made again");
}

void Renderer::invalidateStateCache() {
  boundTexture_ = ~0u;
  boundProgram_ = nullptr;
  blendKnown_ = false;
}

void Renderer::setStencilTest(bool on) {
  if (on) glEnable(GL_STENCIL_TEST);
  else glDisable(GL_STENCIL_TEST);
  stencil_.test = on;
}

void Renderer::setStencilMask(GLuint mask) {
  glStencilMask(mask);
  stencil_.writeMask = mask;
}

void Renderer::setStencilFunc(GLenum func, GLint ref, GLuint mask) {
  glStencilFunc(func, ref, mask);
  stencil_.func = func;
  stencil_.ref = ref;
  stencil_.valueMask = mask;
}

void Renderer::setStencilOp(GLenum fail, GLenum depthFail, GLenum depthPass) {
  glStencilOp(fail, depthFail, depthPass);
  stencil_.fail = fail;
  stencil_.depthFail = depthFail;
  stencil_.depthPass = depthPass;
}

int Renderer::getBoundStencilBits() {
  // What is bound, not target_: the draw check draws the window's frame into targets of its own.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (bound == 0 && windowStencilBits_ >= 0) return windowStencilBits_;
  for (const auto& [framebuffer, bits] : targetStencilBits_)
    if (framebuffer == bound) return bits;
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  if (bound == 0) windowStencilBits_ = bits;
  else targetStencilBits_.emplace_back(bound, bits);
  return bits;
}

// --- The frame ---------------------------------------------------------------

void Renderer::beginFrame() {
  view_->makeCurrent();
  followContext();
  // Framebuffers made or let go between frames may come back under the same names.
  targetStencilBits_.clear();
  drawCalls_ = 0;
  drawnQuads_ = 0;
  drawnPixels_ = 0;
  stencilWanted_ = false;
  // Commands queued between frames (a render target cleared in a touch handler
  // without a flush) run first in this frame; a group left open cannot swallow it.
  if (groupStack_.size() > 1) {
    log("renderer: %zu group(s) still open at the start of a frame; a begin() is missing its end()",
        groupStack_.size() - 1);
    groupStack_.resize(1);
  }
  const Size design = view_->getDesignResolutionSize();
  targetStack_.clear();
  target_ = Target{};
  target_.framebuffer = 0;
  target_.viewport = view_->getViewportRect();
  target_.points = design;
  target_.projection = orthographic(0, design.width, 0, design.height);
  // Commands left from between frames can do anything: such a frame is drawn.
  frameComparable_ = queues_[0].empty();
  frameSum_ = 0xcbf29ce484222325ull;
  const float frameState[] = {clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a,
                              target_.viewport.getMinX(), target_.viewport.getMinY(), target_.viewport.size.width,
                              target_.viewport.size.height, design.width, design.height,
                              view_->getFrameSize().width, view_->getFrameSize().height};
  mixBytes(frameState, sizeof frameState);
  inFrame_ = true;
}

// Binds the window's framebuffer (or the draw check's picture of it) and
// clears it, inside the damage when there is one: the start of a frame that is drawn.
void Renderer::clearWindow(bool clear) {
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  const Size frame = view_->getFrameSize();
  glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
  applyBaseState();
  applyScissor();
  if (clear && !firstDrawCoversWindow()) {
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    // Only colour: nothing tests depth, and each clipping node clears its own stencil bit.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const Rect vp = target_.viewport;
  glViewport(static_cast<GLint>(vp.getMinX()), static_cast<GLint>(vp.getMinY()), static_cast<GLsizei>(vp.size.width),
             static_cast<GLsizei>(vp.size.height));
  setProjection(target_.projection);
}

// Whether the first quad the queue draws writes every pixel of the window
// without reading it (an opaque picture with blending off over the whole
// window), which makes clearing the window first a waste of a screen's pixels.
bool Renderer::firstDrawCoversWindow() {
  const Size frame = view_->getFrameSize();
  const Rect& vp = target_.viewport;
  if (vp.getMinX() != 0 || vp.getMinY() != 0 || vp.size.width != frame.width || vp.size.height != frame.height)
    return false;
  uint32_t queue = 0;
  for (int depth = 0; depth < 64; ++depth) {
    sortQueue(queue);
    auto& commands = queues_[queue];
    if (commands.empty()) return false;
    const Command& first = commands.front();
    if (first.kind == Command::Kind::Custom) return false;
    if (first.kind == Command::Kind::Group) {
      // A render target's group draws nothing into the window.
      if (queueTargets_[first.index]) return false;
      queue = first.index;
      continue;
    }
    const Batch& batch = batches_[first.index];
    if (!(batch.blend == BlendFunc::DISABLE) || !batch.texture || batch.texture->isEmpty() ||
        !batch.texture->getGLName() || (batch.program && batch.program != standard_))
      return false;
    const Quad& q = quads_[batch.firstQuad];
    // An upright rectangle (corners paired on x and y) at least as large as the window.
    const bool upright = q.tl.position.x == q.bl.position.x && q.tr.position.x == q.br.position.x &&
                         q.tl.position.y == q.tr.position.y && q.bl.position.y == q.br.position.y;
    if (!upright) return false;
    const float x0 = std::min(q.tl.position.x, q.tr.position.x), x1 = std::max(q.tl.position.x, q.tr.position.x);
    const float y0 = std::min(q.tl.position.y, q.bl.position.y), y1 = std::max(q.tl.position.y, q.bl.position.y);
    constexpr float kSlack = 1e-3f;
    return x0 <= kSlack && y0 <= kSlack && x1 >= target_.points.width - kSlack && y1 >= target_.points.height - kSlack;
  }
  return false;
}

bool Renderer::endFrame() {
  inFrame_ = false;
  if (groupStack_.size() > 1) {
    log("renderer: %zu group(s) still open at the end of a frame; a begin() is missing its end()", groupStack_.size() - 1);
    groupStack_.resize(1);
    frameComparable_ = false;
  }
  ++checkFrame_;
  const bool checking = static_cast<bool>(checkFailure_);
  keepCustoms_ = checking;
  // A window drawn into outside a frame no longer holds the last frame.
  const bool same = frameComparable_ && lastFrameKnown_ && frameSum_ == lastFrameSum_ && !windowTouched_;
  backdropUse_ = BackdropUse::None;
  lastBackdropUse_ = BackdropUse::None;
  if (same && screenshotPath_.empty()) {
    lastDamage_ = Damage::None;
    lastDamageBox_ = {};
    lastDamageBoxes_.clear();
    checkComparable_ = true;
    if (checking) checkFrame();
    resetQueues();
    keepCustoms_ = false;
    return false;
  }
  lastFrameKnown_ = frameComparable_;
  lastFrameSum_ = frameSum_;
  chooseWindowFramebuffer();
  std::vector<DamageBox> diff, boxes;
  Damage damage = decideDamage(diff, boxes);
  decideBackdrop(damage, boxes);
  lastBackdropUse_ = backdropUse_;
  // The backdrop is taken from a frame drawn whole.
  if (backdropUse_ == BackdropUse::Build) {
    damage = Damage::Whole;
    boxes.assign(1, wholeWindow());
  }
  lastDamage_ = damage;
  lastDamageBox_ = bounds(boxes);
  lastDamageBoxes_ = boxes;
  inEndFrame_ = true;
  // Nothing changed in the window: only render targets drawn into are drawn.
  if (damage != Damage::None || targetsDrawn_) runFrame(damage == Damage::Whole ? nullptr : &boxes);
  if (stencilFrameInUse_ && damage != Damage::None) presentStencilFrame(damage == Damage::Whole ? nullptr : &boxes);
  inEndFrame_ = false;
  if (damage != Damage::None) {
    // The back buffer just drawn now holds this frame; older ones lack this damage.
    for (size_t i = kDamageHistory - 1; i > 0; --i) history_[i] = history_[i - 1];
    history_[0] = std::move(diff);
    historyCount_ = std::min(historyCount_ + 1, kDamageHistory);
  }
  if (checking) checkFrame();
  // Between frames the window is the window itself (what render() draws there is seen).
  target_.framebuffer = 0;
  resetQueues();
  keepCustoms_ = false;
  if (!screenshotPath_.empty()) {
    const std::string path = std::exchange(screenshotPath_, {});
    auto done = std::exchange(screenshotDone_, {});
    const bool ok = writePng(captureScreen(), path);
    if (!ok) log("screenshot: cannot write \"%s\"", path.c_str());
    if (done) done(ok);
  }
  return damage != Damage::None;
}

void Renderer::runFrame(const std::vector<DamageBox>* damage) {
  rendering_ = true;
  drawWindow(damage, &backdrop_);
  glDisable(GL_SCISSOR_TEST);
  rendering_ = false;
}

void Renderer::drawWindow(const std::vector<DamageBox>* damage, Backdrop* backdrop) {
  // With no damage at all one pass still runs, for the render targets drawn into.
  const size_t passes = damage ? std::max<size_t>(1, damage->size()) : 1;
  const bool keeping = keepCustoms_, skipping = skipTargets_;
  BackdropUse use = backdrop ? backdropUse_ : BackdropUse::None;
  // A backdrop that does not hold this frame's first commands (the draw
  // check's, when the check began after the window's was taken) is not drawn.
  if (use == BackdropUse::Draw &&
      !(backdrop->texture && backdrop->key == backdropKey_ && backdrop->commands == backdropCommands_))
    use = BackdropUse::None;
  for (size_t p = 0; p < passes; ++p) {
    target_.scissors.clear();
    target_.damaged = damage != nullptr;
    target_.damage = damage && !damage->empty() ? (*damage)[p] : DamageBox{};
    // Each pass runs the custom commands again (keyed ones only change state,
    // the same way each time), while render targets are drawn in the first.
    keepCustoms_ = keeping || p + 1 < passes;
    skipTargets_ = skipping || p > 0;
    switch (use) {
      case BackdropUse::None:
        clearWindow();
        runQueue(0, 0, false);
        break;
      case BackdropUse::Draw:
        clearWindow(false);
        drawBackdrop(*backdrop);
        runQueue(0, 0, false, backdropCommands_);
        break;
      case BackdropUse::Build:
        clearWindow();
        runQueue(0, 0, false, 0, backdropCommands_);
        copyToBackdrop(*backdrop);
        runQueue(0, 0, false, backdropCommands_);
        break;
    }
    flush();
  }
  keepCustoms_ = keeping;
  skipTargets_ = skipping;
  target_.damaged = false;
  target_.damage = {};
}

void Renderer::mixBytes(const void* data, size_t bytes) { frameSum_ = hashBytes(frameSum_, data, bytes); }

void Renderer::render() {
  if (rendering_) {
    log("renderer: render() called while the queue runs; the inner call does nothing");
    return;
  }
  if (groupStack_.size() > 1) {
    log("renderer: %zu group(s) still open at render(); a begin() is missing its end()", groupStack_.size() - 1);
    groupStack_.resize(1);
  }
  followContext();
  rendering_ = true;
  runQueue(0, 0, false);
  flush();
  resetQueues();
  rendering_ = false;
}

// --- State while the queue runs ----------------------------------------------

void Renderer::setColorMask(bool red, bool green, bool blue, bool alpha) {
  flush();
  colorMask_ = {red, green, blue, alpha};
  glColorMask(red, green, blue, alpha);
}

void Renderer::setProjection(const Mat4& projection) {
  flush();
  projection_ = projection;
  ++projectionVersion_;
}

void Renderer::clearTarget(Color4F color) {
  flush();
  // A target that could not be bound has no viewport: clearing would clear the window.
  if (target_.viewport.size.width <= 0 || target_.viewport.size.height <= 0) return;
  const GLuint stencilMask = stencil_.writeMask;
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // A target drawn in part is cleared inside its damage only.
  if (target_.damaged) {
    const DamageBox& d = target_.damage;
    glEnable(GL_SCISSOR_TEST);
    glScissor(d.x0, d.y0, std::max(0, d.x1 - d.x0), std::max(0, d.y1 - d.y0));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  setStencilMask(0xFF);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  setStencilMask(stencilMask);
  glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
  if (target_.damaged) applyScissor();
  else if (scissor) glEnable(GL_SCISSOR_TEST);
}

void Renderer::pushFramebuffer(GLuint framebuffer, const Rect& viewportPixels, const Mat4& projection,
                               Size targetPoints) {
  flush();
  targetStack_.push_back(target_);
  // A target drawn in part draws inside its damage only; the draw check may send its drawing elsewhere.
  const bool partial = std::exchange(pendingTargetDamaged_, false) && framebuffer != 0;
  if (partial) partialFramebuffer_ = framebuffer;
  if (redirectFramebuffer_ && framebuffer != 0) framebuffer = std::exchange(redirectFramebuffer_, 0);
  target_ = Target{framebuffer, viewportPixels, projection, targetPoints, {}, partial, partial ? pendingTargetDamage_ : DamageBox{}};
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(static_cast<GLint>(viewportPixels.getMinX()), static_cast<GLint>(viewportPixels.getMinY()),
             static_cast<GLsizei>(viewportPixels.size.width), static_cast<GLsizei>(viewportPixels.size.height));
  setProjection(projection);
  applyScissor();
}

void Renderer::popFramebuffer() {
  flush();
  if (targetStack_.empty()) {
    log("renderer: popFramebuffer() without pushFramebuffer()");
    return;
  }
  target_ = targetStack_.back();
  targetStack_.pop_back();
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  const Rect& vp = target_.viewport;
  glViewport(static_cast<GLint>(vp.getMinX()), static_cast<GLint>(vp.getMinY()), static_cast<GLsizei>(vp.size.width),
             static_cast<GLsizei>(vp.size.height));
  setProjection(target_.projection);
  applyScissor();
}

void Renderer::pushScissor(const Rect& points) {
  flush();
  Rect r = points;
  if (!target_.scissors.empty()) r = intersect(r, target_.scissors.back());
  target_.scissors.push_back(r);
  applyScissor();
}

void Renderer::popScissor() {
  flush();
  if (!target_.scissors.empty()) target_.scissors.pop_back();
  applyScissor();
}

void Renderer::applyScissor() {
  if (target_.scissors.empty()) {
    if (!target_.damaged) {
      glDisable(GL_SCISSOR_TEST);
      return;
    }
    const DamageBox& d = target_.damage;
    glEnable(GL_SCISSOR_TEST);
    glScissor(d.x0, d.y0, std::max(0, d.x1 - d.x0), std::max(0, d.y1 - d.y0));
    return;
  }
  const Rect& r = target_.scissors.back();
  const Rect& vp = target_.viewport;
  const float sx = target_.points.width > 0 ? vp.size.width / target_.points.width : 1;
  const float sy = target_.points.height > 0 ? vp.size.height / target_.points.height : 1;
  const float x0 = std::floor(vp.getMinX() + r.getMinX() * sx + 0.5f);
  const float y0 = std::floor(vp.getMinY() + r.getMinY() * sy + 0.5f);
  const float x1 = std::floor(vp.getMinX() + r.getMaxX() * sx + 0.5f);
  const float y1 = std::floor(vp.getMinY() + r.getMaxY() * sy + 0.5f);
  DamageBox box{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(x0, x1)),
                static_cast<int>(std::max(y0, y1))};
  // In a frame drawn in part, nothing reaches outside the damage.
  if (target_.damaged) box = intersect(box, target_.damage);
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x0, box.y0, std::max(0, box.x1 - box.x0), std::max(0, box.y1 - box.y0));
}

// --- Read-back ---------------------------------------------------------------

void Renderer::readPixels(int x, int y, int width, int height, uint8_t* out) {
  if (width <= 0 || height <= 0 || !out) return;
  flush();
  std::memset(out, 0, static_cast<size_t>(width) * height * 4);
  // Only the part inside the target is read; the rest stays zero.
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const int maxX = viewport[0] + viewport[2];
  const int maxY = viewport[1] + viewport[3];
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + width, maxX), y1 = std::min(y + height, maxY);
  if (x0 >= x1 || y0 >= y1) return;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (x0 == x && y0 == y && x1 == x + width && y1 == y + height) {
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    return;
  }
  std::vector<uint8_t> part(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
  glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
  for (int row = y0; row < y1; ++row) {
    std::memcpy(out + (static_cast<size_t>(row - y) * width + (x0 - x)) * 4,
                part.data() + static_cast<size_t>(row - y0) * (x1 - x0) * 4, static_cast<size_t>(x1 - x0) * 4);
  }
}

Image Renderer::captureScreen() {
  render();
  Image image;
  const Size frame = view_->getFrameSize();
  image.width = static_cast<int>(frame.width);
  image.height = static_cast<int>(frame.height);
  if (image.width <= 0 || image.height <= 0) return {};
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  flipRows(image);
  return image;
}

void Renderer::requestScreenshot(std::string path, std::function<void(bool)> done) {
  screenshotPath_ = std::move(path);
  screenshotDone_ = std::move(done);
}

}  // namespace stage
