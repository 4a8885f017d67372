#include "stage/renderer.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "stage/director.h"
#include "stage/log.h"
#include "stage/shader_program.h"
#include "stage/texture.h"
#include "stage/view.h"

namespace stage {

namespace {
// Every renderer alive, the last made last: the active one is the newest that
// still lives, so that a short-lived second renderer (a tool's, a test's) hands
// back to the one before it when it goes.
std::vector<Renderer*>& liveRenderers() {
  static std::vector<Renderer*> live;
  return live;
}

// The area of a quad in design points (two triangles, tl-bl-tr and br-tr-bl).
float quadArea(const Quad& q) {
  const auto tri = [](Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  };
  return tri(q.tl.position, q.bl.position, q.tr.position) + tri(q.br.position, q.tr.position, q.bl.position);
}

uint64_t mixed(uint64_t h, uint64_t value) { return (h ^ value) * 0x100000001b3ull + (h >> 29); }

uint64_t hashBytes(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = mixed(h, word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, bytes - i);
  return mixed(h, tail ^ (static_cast<uint64_t>(bytes) << 56));
}

using DamageBox = Renderer::DamageBox;

DamageBox unite(const DamageBox& a, const DamageBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

DamageBox intersect(const DamageBox& a, const DamageBox& b) {
  DamageBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? DamageBox{} : r;
}

DamageBox bounds(const std::vector<DamageBox>& boxes) {
  DamageBox r{};
  for (const DamageBox& b : boxes) r = unite(r, b);
  return r;
}

// Each damage box is a pass over the queue of its own (a clear, its draw
// calls, its vertices sent again): two boxes are kept apart only when that
// saves more pixels than this share of the window.
constexpr double kPassShare = 1.0 / 64;

// Adds a box to a set of disjoint boxes: merged with each box it overlaps and
// with each one whose joint box is hardly larger than the two, and the two
// boxes that grow least merged while there are too many. Returns whether the
// set became the whole space.
bool addDamage(std::vector<DamageBox>& set, DamageBox b, const DamageBox& whole) {
  if (b.empty()) return false;
  const double slack = whole.area() * kPassShare;
  for (size_t i = 0; i < set.size();) {
    const DamageBox joint = unite(set[i], b);
    if (!intersect(set[i], b).empty() || joint.area() <= set[i].area() + b.area() + slack) {
      b = joint;
      set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;  // the grown box may now meet one already passed
    } else {
      ++i;
    }
  }
  set.push_back(b);
  if (b == whole) {
    set.assign(1, whole);
    return true;
  }
  if (set.size() <= Renderer::kMaxDamageBoxes) return false;
  size_t bi = 0, bj = 1;
  double best = INFINITY;
  for (size_t i = 0; i < set.size(); ++i)
    for (size_t j = i + 1; j < set.size(); ++j) {
      const double growth = unite(set[i], set[j]).area() - set[i].area() - set[j].area();
      if (growth < best) best = growth, bi = i, bj = j;
    }
  const DamageBox joint = unite(set[bi], set[bj]);
  set.erase(set.begin() + static_cast<std::ptrdiff_t>(bj));
  set.erase(set.begin() + static_cast<std::ptrdiff_t>(bi));
  return addDamage(set, joint, whole);
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX());
  const float y0 = std::max(a.getMinY(), b.getMinY());
  const float x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y1 = std::min(a.getMaxY(), b.getMaxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Counts the pixels in which two RGBA pictures of w x h (rows from the bottom)
// differ, and notes the first of them (x, y from the top left) with both colours.
void countDifferences(Renderer::DrawCheckFailure& failure, const uint8_t* damaged, const uint8_t* whole, int w,
                      int h) {
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  for (size_t p = 0; p < bytes; p += 4) {
    if (std::memcmp(&damaged[p], &whole[p], 4) == 0) continue;
    if (failure.differingPixels++ > 0) continue;
    const size_t pixel = p / 4;
    failure.x = static_cast<int>(pixel % static_cast<size_t>(w));
    failure.y = h - 1 - static_cast<int>(pixel / static_cast<size_t>(w));
    std::memcpy(failure.damaged.data(), &damaged[p], 4);
    std::memcpy(failure.whole.data(), &whole[p], 4);
  }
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
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glStencilMask(0xFF);
  colorMask_ = {true, true, true, true};
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  invalidateStateCache();
}

void Renderer::invalidateStateCache() {
  boundTexture_ = ~0u;
  boundProgram_ = nullptr;
  blendKnown_ = false;
}

// --- The frame ---------------------------------------------------------------

void Renderer::beginFrame() {
  view_->makeCurrent();
  drawCalls_ = 0;
  drawnQuads_ = 0;
  drawnPixels_ = 0;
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
  inEndFrame_ = false;
  if (damage != Damage::None) {
    // The back buffer just drawn now holds this frame; older ones lack this damage.
    for (size_t i = kDamageHistory - 1; i > 0; --i) history_[i] = history_[i - 1];
    history_[0] = std::move(diff);
    historyCount_ = std::min(historyCount_ + 1, kDamageHistory);
  }
  if (checking) checkFrame();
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

// --- Damage ------------------------------------------------------------------

DamageBox Renderer::wholeWindow() const {
  const Size frame = view_->getFrameSize();
  return {0, 0, std::max(0, static_cast<int>(frame.width)), std::max(0, static_cast<int>(frame.height))};
}

DamageBox Renderer::spaceBox(const Space& space, float x0, float y0, float x1, float y1) {
  const Rect& vp = space.viewport;
  const float sx = space.points.width > 0 ? vp.size.width / space.points.width : 1;
  const float sy = space.points.height > 0 ? vp.size.height / space.points.height : 1;
  const float px0 = vp.getMinX() + x0 * sx, px1 = vp.getMinX() + x1 * sx;
  const float py0 = vp.getMinY() + y0 * sy, py1 = vp.getMinY() + y1 * sy;
  // Drawing stays inside the viewport; a box that cannot be told (not a
  // number) is all of it.
  const float vx0 = vp.getMinX(), vy0 = vp.getMinY(), vx1 = vp.getMaxX(), vy1 = vp.getMaxY();
  if (!(px0 <= px1) || !(py0 <= py1))
    return {static_cast<int>(vx0), static_cast<int>(vy0), static_cast<int>(vx1), static_cast<int>(vy1)};
  // Whole pixels round it and one more each side: a pixel is drawn when its
  // centre is inside, and rounding may differ by a hair.
  const float bx0 = std::max(vx0, std::floor(px0) - 1), by0 = std::max(vy0, std::floor(py0) - 1);
  const float bx1 = std::min(vx1, std::ceil(px1) + 1), by1 = std::min(vy1, std::ceil(py1) + 1);
  if (!(bx0 < bx1) || !(by0 < by1)) return {};
  return {static_cast<int>(bx0), static_cast<int>(by0), static_cast<int>(bx1), static_cast<int>(by1)};
}

bool Renderer::collectItems(uint32_t queueIndex, int depth, uint64_t context, DamageBox clip, const Space& space,
                            std::vector<Drawn>& out, bool keyedDraws) {
  sortQueue(queueIndex);
  const DamageBox whole = spaceBox(space, 0, 0, space.points.width, space.points.height);
  if (queueBounded_[queueIndex]) {
    const Rect& b = queueBounds_[queueIndex];
    clip = intersect(clip, spaceBox(space, b.getMinX(), b.getMinY(), b.getMaxX(), b.getMaxY()));
  }
  bool comparable = true;
  const std::vector<Command>& queue = queues_[queueIndex];
  for (const Command& command : queue) {
    switch (command.kind) {
      case Command::Kind::Quads: {
        const Batch& batch = batches_[command.index];
        Texture2D* texture = batch.texture ? batch.texture.get() : white_.get();
        if (texture->isEmpty()) break;
        // The texture's content as it is when this batch runs: render targets
        // drawn earlier in the frame have been marked already.
        const uint64_t content = texture->getContentId();
        const uint64_t state = mixed(mixed(context, content), 0x5EED);
        const uint64_t baseState = mixed(mixed(context, reinterpret_cast<uintptr_t>(texture)), 0xBA5E);
        for (uint32_t i = 0; i < batch.itemCount; ++i) {
          const Item& item = items_[batch.firstItem + i];
          const DamageBox box = intersect(spaceBox(space, item.x0, item.y0, item.x1, item.y1), clip);
          if (box.empty()) continue;
          out.push_back({mixed(state, item.sig), mixed(baseState, item.sig), content,
                         mixed(mixed(state, item.stateSig), item.quadCount), batch.firstItem + i, texture, box, clip});
        }
        break;
      }
      case Command::Kind::Custom:
        // A keyed command changes the state the items after it run in.
        if (customKeyed_[command.index]) {
          context = mixed(context, customKeys_[command.index]);
          // In a render target it may clear: an item over all of it that changes with its key.
          if (keyedDraws) out.push_back({context, context, 0, context, UINT32_MAX, nullptr, whole, whole});
        } else {
          comparable = false;
        }
        break;
      case Command::Kind::Group:
        if (Texture2D* target = queueTargets_[command.index].get()) {
          const uint32_t group = command.index;
          if (std::find(frameTargets_.begin(), frameTargets_.end(), target) != frameTargets_.end())
            frameTargetTwice_ = true;
          else
            frameTargets_.push_back(target);
          const Size points = queueTargetPoints_[group];
          const int w = target->getPixelsWide(), h = target->getPixelsHigh();
          const DamageBox all{0, 0, w, h};
          DamageBox change = queueTargetDeclared_[group] ? intersect(queueTargetChange_[group], all) : all;
          queueTargetPartial_[group] = 0;
          if (queueTargetRedrawn_[group] && points.width > 0 && points.height > 0 && depth < 64 && w > 0 && h > 0) {
            // Laid out in the target's pixels and compared with what it drew the last time.
            const Space targetSpace{Rect(0, 0, float(w), float(h)), points};
            std::vector<Drawn> items;
            const bool known = collectItems(group, depth + 1, 0x7A46E7, all, targetSpace, items, true);
            const auto record = targetRecords_.find(target);
            change = all;
            if (known && record != targetRecords_.end() && record->second.content == target->getContentId() &&
                record->second.width == w && record->second.height == h && record->second.points == points) {
              std::vector<DamageBox> boxes;
              const Damage damage = diffItems(record->second.items, items, targetSpace, boxes);
              // A target drawn in part is drawn in one pass, inside the box round its damage.
              if (damage == Damage::None) change = {};
              else if (damage == Damage::Part) change = bounds(boxes);
            }
            queueTargetPartial_[group] = !(change == all);
            markTargetChanged(target, change);
            if (known)
              targetRecords_[target] = {target->getContentId(), w, h, points, std::move(items), damageGeneration_};
            else
              targetRecords_.erase(target);
          } else {
            markTargetChanged(target, change);
          }
          queueTargetChange_[group] = change;
          queueTargetMarked_[group] = 1;
          targetsDrawn_ = true;
        } else if (depth < 64) {
          // A group's state changes end with it.
          comparable = collectItems(command.index, depth + 1, mixed(context, 0x6A0B), clip, space, out, keyedDraws) &&
                       comparable;
        }
        break;
    }
  }
  return comparable;
}

void Renderer::markTargetChanged(Texture2D* target, const DamageBox& change) {
  const uint64_t before = target->getContentId();
  target->markContentChanged();
  // Bounded: a long time without frames forgets the oldest changes (their
  // items are then drawn whole).
  if (changes_.size() >= 4096) changes_.clear();
  changes_[target->getContentId()] = {before, change, damageGeneration_};
}

bool Renderer::contentDamage(const Drawn& was, const Drawn& now, const Space& space, DamageBox& out) const {
  if (was.base != now.base || !(was.box == now.box) || now.item >= items_.size() || !now.texture) return false;
  Texture2D* texture = now.texture;
  if (texture->isTrimmed()) return false;
  // The changes from the content it showed to the one it shows.
  DamageBox change{};
  uint64_t id = now.content;
  for (int steps = 0; id != was.content; ++steps) {
    const auto it = changes_.find(id);
    if (steps >= 1024 || it == changes_.end()) return false;
    change = unite(change, it->second.box);
    id = it->second.from;
  }
  out = {};
  if (change.empty()) return true;
  const float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
  if (!(w > 0 && h > 0)) return false;
  // Change boxes hold a texel more each side than the texels that changed
  // (what linear sampling reads around them), so they map as they are.
  const float cu0 = float(change.x0) / w, cu1 = float(change.x1) / w;
  const float cv0 = float(change.y0) / h, cv1 = float(change.y1) / h;
  const Item& item = items_[now.item];
  for (uint32_t k = 0; k < item.quadCount; ++k) {
    const Quad& q = quads_[item.firstQuad + k];
    const Vertex* corners[] = {&q.tl, &q.bl, &q.tr, &q.br};
    float u0 = INFINITY, u1 = -INFINITY, v0 = INFINITY, v1 = -INFINITY;
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const Vertex* v : corners) {
      u0 = std::min(u0, v->texCoord.x), u1 = std::max(u1, v->texCoord.x);
      v0 = std::min(v0, v->texCoord.y), v1 = std::max(v1, v->texCoord.y);
      x0 = std::min(x0, v->position.x), x1 = std::max(x1, v->position.x);
      y0 = std::min(y0, v->position.y), y1 = std::max(y1, v->position.y);
    }
    // Outside the picture the edge texels repeat: such a quad is not worked out.
    constexpr float kEdge = 1e-4f;
    if (!(u0 >= -kEdge && v0 >= -kEdge && u1 <= 1 + kEdge && v1 <= 1 + kEdge)) return false;
    const float iu0 = std::max(u0, cu0), iu1 = std::min(u1, cu1), iv0 = std::max(v0, cv0), iv1 = std::min(v1, cv1);
    if (!(iu0 < iu1 && iv0 < iv1)) continue;
    // The quad's positions as an affine function of its texture coordinates.
    const Vec2 d1{q.bl.texCoord.x - q.tl.texCoord.x, q.bl.texCoord.y - q.tl.texCoord.y};
    const Vec2 d2{q.tr.texCoord.x - q.tl.texCoord.x, q.tr.texCoord.y - q.tl.texCoord.y};
    const Vec2 e1{q.bl.position.x - q.tl.position.x, q.bl.position.y - q.tl.position.y};
    const Vec2 e2{q.tr.position.x - q.tl.position.x, q.tr.position.y - q.tl.position.y};
    const double det = double(d1.x) * d2.y - double(d2.x) * d1.y;
    if (!(std::abs(det) > 1e-12)) return false;
    const auto at = [&](float u, float v) {
      const double du = u - q.tl.texCoord.x, dv = v - q.tl.texCoord.y;
      const double a = (du * d2.y - dv * d2.x) / det, b = (dv * d1.x - du * d1.y) / det;
      return Vec2{float(q.tl.position.x + a * e1.x + b * e2.x), float(q.tl.position.y + a * e1.y + b * e2.y)};
    };
    // The fourth corner must follow the same map (a parallelogram).
    const Vec2 br = at(q.br.texCoord.x, q.br.texCoord.y);
    const float slack = 1e-3f * std::max({1.0f, x1 - x0, y1 - y0});
    if (!(std::abs(br.x - q.br.position.x) <= slack && std::abs(br.y - q.br.position.y) <= slack)) return false;
    float bx0 = INFINITY, bx1 = -INFINITY, by0 = INFINITY, by1 = -INFINITY;
    for (const Vec2 p : {at(iu0, iv0), at(iu1, iv0), at(iu0, iv1), at(iu1, iv1)}) {
      bx0 = std::min(bx0, p.x), bx1 = std::max(bx1, p.x), by0 = std::min(by0, p.y), by1 = std::max(by1, p.y);
    }
    bx0 = std::max(bx0, x0), bx1 = std::min(bx1, x1), by0 = std::max(by0, y0), by1 = std::min(by1, y1);
    if (!(bx0 <= bx1 && by0 <= by1)) continue;
    out = unite(out, intersect(spaceBox(space, bx0, by0, bx1, by1), now.box));
  }
  return true;
}

bool Renderer::quadDamage(const Drawn& was, const Drawn& now, const Space& space, std::vector<DamageBox>& boxes,
                          bool& whole) const {
  // A single quad's boxes are the item's own.
  if (now.item >= items_.size() || items_[now.item].quadCount < 2) return false;
  if (was.shape != now.shape || !(was.clip == now.clip) || was.item >= lastItems_.size()) return false;
  const Item& before = lastItems_[was.item];
  const Item& after = items_[now.item];
  if (before.quadCount != after.quadCount || size_t(before.firstQuad) + before.quadCount > lastQuads_.size() ||
      size_t(after.firstQuad) + after.quadCount > quads_.size())
    return false;
  // A pixel outside the changed quads, before and after, is covered by the
  // same quads in the same order as before, with the rest of the item as it
  // was. Many changed quads (a cloud of particles) are taken whole: their
  // boxes would make up the item's box anyway.
  constexpr uint32_t kMaxChanged = 32;
  DamageBox changed[2 * kMaxChanged];
  uint32_t count = 0;
  const auto boxOf = [&](const Quad& q) {
    const float x0 = std::min({q.tl.position.x, q.bl.position.x, q.tr.position.x, q.br.position.x});
    const float x1 = std::max({q.tl.position.x, q.bl.position.x, q.tr.position.x, q.br.position.x});
    const float y0 = std::min({q.tl.position.y, q.bl.position.y, q.tr.position.y, q.br.position.y});
    const float y1 = std::max({q.tl.position.y, q.bl.position.y, q.tr.position.y, q.br.position.y});
    return intersect(spaceBox(space, x0, y0, x1, y1), now.clip);
  };
  for (uint32_t k = 0; k < after.quadCount; ++k) {
    const Quad& a = lastQuads_[before.firstQuad + k];
    const Quad& b = quads_[after.firstQuad + k];
    if (std::memcmp(&a, &b, sizeof(Quad)) == 0) continue;
    if (count + 2 > 2 * kMaxChanged) return false;
    changed[count++] = boxOf(a);
    changed[count++] = boxOf(b);
  }
  const DamageBox all = spaceBox(space, 0, 0, space.points.width, space.points.height);
  whole = false;
  for (uint32_t i = 0; i < count && !whole; ++i) whole = addDamage(boxes, changed[i], all);
  return true;
}

Renderer::Damage Renderer::diffItems(const std::vector<Drawn>& was, const std::vector<Drawn>& now, const Space& space,
                                     std::vector<DamageBox>& boxes, bool lastFrame) const {
  const DamageBox whole = spaceBox(space, 0, 0, space.points.width, space.points.height);
  boxes.clear();
  // The same items at the start and at the end are the same pixels.
  size_t head = 0;
  const size_t n = was.size(), m = now.size();
  while (head < n && head < m && was[head].key == now[head].key) ++head;
  size_t tail = 0;
  while (tail < n - head && tail < m - head && was[n - 1 - tail].key == now[m - 1 - tail].key) ++tail;
  const size_t wasEnd = n - tail, nowEnd = m - tail;
  if (head == wasEnd && head == nowEnd) return Damage::None;
  const auto add = [&](const DamageBox& b) { return addDamage(boxes, b, whole); };
  if (wasEnd - head == nowEnd - head) {
    // As many items as before: those that changed in place (the usual frame:
    // things move, fade or animate).
    for (size_t i = head; i < wasEnd; ++i) {
      if (was[i].key == now[i].key) continue;
      // Only the texture's content changed: only where it shows the change.
      DamageBox shown;
      if (contentDamage(was[i], now[i], space, shown)) {
        if (!shown.empty() && add(shown)) return Damage::Whole;
        continue;
      }
      // Only some of its quads changed (parts of a skeleton, letters of a label).
      bool whole = false;
      if (lastFrame && quadDamage(was[i], now[i], space, boxes, whole)) {
        if (whole) return Damage::Whole;
        continue;
      }
      if (add(was[i].box) || add(now[i].box)) return Damage::Whole;
    }
  } else if (wasEnd - head + nowEnd - head <= kMaxMatchedItems) {
    // Items came or went: the unchanged ones are the longest run of them in
    // the same order in both frames (an item moved in front of another that
    // it overlaps is a change); the rest is damage.
    std::vector<std::pair<uint64_t, uint32_t>> before, after;
    // Paired by all but their textures' content, which may differ in a part.
    for (size_t i = head; i < wasEnd; ++i) before.emplace_back(was[i].base, static_cast<uint32_t>(i));
    for (size_t i = head; i < nowEnd; ++i) after.emplace_back(now[i].base, static_cast<uint32_t>(i));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    // Equal items pair up in order: the k-th of a kind before with the k-th after.
    std::vector<int64_t> partner(nowEnd - head, -1);
    for (size_t a = 0, b = 0; a < before.size() && b < after.size();) {
      if (before[a].first < after[b].first) ++a;
      else if (after[b].first < before[a].first) ++b;
      else partner[after[b++].second - head] = before[a++].second;
    }
    // The longest increasing run of partners (patience sorting).
    std::vector<size_t> tails, previous(partner.size(), SIZE_MAX), tailAt;
    for (size_t j = 0; j < partner.size(); ++j) {
      if (partner[j] < 0) continue;
      const auto it = std::lower_bound(tails.begin(), tails.end(), partner[j],
                                       [&](size_t t, int64_t v) { return partner[t] < v; });
      const size_t at = static_cast<size_t>(it - tails.begin());
      if (at > 0) previous[j] = tails[at - 1];
      if (it == tails.end()) tails.push_back(j);
      else *it = j;
    }
    std::vector<uint8_t> keptBefore(wasEnd - head, 0), keptAfter(nowEnd - head, 0);
    for (size_t j = tails.empty() ? SIZE_MAX : tails.back(); j != SIZE_MAX; j = previous[j]) {
      const size_t p = static_cast<size_t>(partner[j]);
      const Drawn& a = was[p];
      const Drawn& b = now[j + head];
      if (a.key != b.key) {
        DamageBox shown;
        // Not worked out: the pair is not kept, and both are damage.
        if (!contentDamage(a, b, space, shown)) continue;
        if (!shown.empty() && add(shown)) return Damage::Whole;
      }
      keptAfter[j] = 1;
      keptBefore[p - head] = 1;
    }
    for (size_t i = head; i < wasEnd; ++i)
      if (!keptBefore[i - head] && add(was[i].box)) return Damage::Whole;
    for (size_t i = head; i < nowEnd; ++i)
      if (!keptAfter[i - head] && add(now[i].box)) return Damage::Whole;
  } else {
    for (size_t i = head; i < wasEnd; ++i)
      if (add(was[i].box)) return Damage::Whole;
    for (size_t i = head; i < nowEnd; ++i)
      if (add(now[i].box)) return Damage::Whole;
  }
  return boxes.empty() ? Damage::None : Damage::Part;
}

Renderer::Damage Renderer::decideDamage(std::vector<DamageBox>& diff, std::vector<DamageBox>& boxes) {
  targetsDrawn_ = false;
  drawn_.clear();
  frameTargets_.clear();
  frameTargetTwice_ = false;
  const DamageBox whole = wholeWindow();
  diff.assign(1, whole);
  boxes.assign(1, whole);
  const int age = damageRedraw_ ? view_->getBufferAge() : 0;
  checkComparable_ = frameComparable_;
  if (age <= 0) {
    // Every frame is drawn whole: there is nothing to compare with.
    windowKnown_ = false;
    windowTouched_ = false;
    lastDrawn_.clear();
    return Damage::Whole;
  }
  const Size design = view_->getDesignResolutionSize(), frame = view_->getFrameSize();
  const FrameState state{{clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a},
                         {target_.viewport.getMinX(), target_.viewport.getMinY(), target_.viewport.size.width,
                          target_.viewport.size.height},
                         {design.width, design.height},
                         {frame.width, frame.height}};
  ++damageGeneration_;
  const bool comparable = collectItems(0, 0, 0xD4A3, whole, windowSpace(), drawn_, false);
  checkComparable_ = comparable;
  // A screenshot's frame is drawn whole, so that it is a full frame's picture however the window was drawn.
  const bool known = screenshotPath_.empty() && windowKnown_ && !windowTouched_ && comparable && state == lastState_ &&
                     static_cast<size_t>(age) <= historyCount_ + 1;
  Damage damage = Damage::Whole;
  if (known) {
    damage = diffItems(lastDrawn_, drawn_, windowSpace(), diff, true);
    if (damage != Damage::Whole) {
      boxes = diff;
      // An older back buffer also misses what the frames since it changed, box by box.
      bool all = false;
      for (int i = 0; i + 1 < age && !all; ++i)
        for (const DamageBox& b : history_[static_cast<size_t>(i)]) all = all || addDamage(boxes, b, whole);
      damage = all ? Damage::Whole : boxes.empty() ? Damage::None : Damage::Part;
      // Later passes do not draw render targets: a target drawn twice needs one pass.
      if (damage == Damage::Part && frameTargetTwice_ && boxes.size() > 1) boxes.assign(1, bounds(boxes));
    }
  }
  // What changed since the last frame stays apart from what the back buffer missed besides.
  if (!known) diff.assign(1, whole);
  if (damage == Damage::Whole) boxes.assign(1, whole);
  lastDrawn_.swap(drawn_);
  keepQuads_ = true;
  lastState_ = state;
  // The changes before this frame's and the targets not drawn in the last frames are not needed again.
  for (auto it = changes_.begin(); it != changes_.end();)
    it = it->second.generation < damageGeneration_ ? changes_.erase(it) : std::next(it);
  for (auto it = targetRecords_.begin(); it != targetRecords_.end();)
    it = it->second.generation + 2 < damageGeneration_ ? targetRecords_.erase(it) : std::next(it);
  // The frames with a custom command without a key are drawn whole, and so is the next one.
  windowKnown_ = comparable;
  windowTouched_ = false;
  return damage;
}

// --- The backdrop -------------------------------------------------------------

void Renderer::Backdrop::release() {
  if (texture) glDeleteTextures(1, &texture);
  *this = Backdrop{};
}

void Renderer::leadingKeys(std::vector<uint64_t>& keys) {
  keys.clear();
  sortQueue(0);
  // What the picture rests on besides its commands.
  const Size design = view_->getDesignResolutionSize(), frame = view_->getFrameSize();
  const float state[] = {clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a, target_.viewport.getMinX(),
                         target_.viewport.getMinY(), target_.viewport.size.width, target_.viewport.size.height,
                         design.width, design.height, frame.width, frame.height};
  uint64_t key = hashBytes(0xBAC4D209ull, state, sizeof(state));
  for (const Command& command : queues_[0]) {
    if (command.kind != Command::Kind::Quads || keys.size() >= 4096) break;
    const Batch& batch = batches_[command.index];
    Texture2D* texture = batch.texture ? batch.texture.get() : white_.get();
    // A render target may be drawn into later in the frame than it is shown here.
    if (texture->isRenderable()) break;
    key = mixed(mixed(key, reinterpret_cast<uintptr_t>(texture)), texture->getContentId());
    key = mixed(mixed(key, reinterpret_cast<uintptr_t>(batch.program.get())),
                (static_cast<uint64_t>(batch.blend.src) << 32) ^ batch.blend.dst);
    for (uint32_t i = 0; i < batch.itemCount; ++i) key = mixed(key, items_[batch.firstItem + i].sig);
    keys.push_back(key);
  }
}

void Renderer::decideBackdrop(Damage damage, const std::vector<DamageBox>& boxes) {
  backdropUse_ = BackdropUse::None;
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  if (!backdropOn_ || w <= 0 || h <= 0) {
    backdrop_.release();
    checkBackdrop_.release();
    lastLeadKeys_.clear();
    steadyFrames_ = 0;
    return;
  }
  leadingKeys(leadKeys_);
  size_t same = 0;
  while (same < leadKeys_.size() && same < lastLeadKeys_.size() && leadKeys_[same] == lastLeadKeys_[same]) ++same;
  lastLeadKeys_.swap(leadKeys_);
  const std::vector<uint64_t>& keys = lastLeadKeys_;
  // Screenshots are drawn command by command.
  if (!screenshotPath_.empty()) return;
  const size_t held = backdrop_.commands;
  if (backdrop_.texture && backdrop_.width == w && backdrop_.height == h && held > 0 && held <= keys.size() &&
      keys[held - 1] == backdrop_.key) {
    backdropUse_ = damage == Damage::None ? BackdropUse::None : BackdropUse::Draw;
    backdropCommands_ = static_cast<uint32_t>(held);
    backdropKey_ = backdrop_.key;
    return;
  }
  // What it held changed: the copy is given up (its memory too) until the
  // first commands stand still again.
  backdrop_.release();
  checkBackdrop_.release();
  double drawn = 0;
  if (damage == Damage::Whole) drawn = 1;
  else if (damage == Damage::Part) {
    for (const DamageBox& b : boxes) drawn += b.area();
    drawn /= double(w) * h;
  }
  const double lastDrawn = std::exchange(lastDamageShare_, drawn);
  steadyFrames_ = same >= 2 ? steadyFrames_ + 1 : 0;
  // Worth a copy: two or more layers that have stood still for a few frames
  // under changes that draw much of the window again, frame after frame.
  constexpr double kBusyShare = 0.2;
  if (steadyFrames_ >= 3 && drawn >= kBusyShare && lastDrawn >= kBusyShare) {
    backdropUse_ = BackdropUse::Build;
    backdropCommands_ = static_cast<uint32_t>(same);
    backdropKey_ = keys[same - 1];
  }
}

void Renderer::drawBackdrop(const Backdrop& backdrop) {
  const Size frame = view_->getFrameSize();
  const float w = frame.width, h = frame.height;
  glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
  setProjection(orthographic(0, w, 0, h));
  // Rows from the bottom, as the copy took them.
  const Color4B white{255, 255, 255, 255};
  const Quad quad{{{0, h}, white, {0, 1}}, {{0, 0}, white, {0, 0}}, {{w, h}, white, {1, 1}}, {{w, 0}, white, {1, 0}}};
  const double pixels = target_.damaged ? target_.damage.area() : double(w) * h;
  draws_.push_back(Draw{white_.get(), standard_.get(), BlendFunc::DISABLE, static_cast<uint32_t>(staging_.size()), 1,
                        pixels, backdrop.texture});
  staging_.push_back(quad);
  flush();
  const Rect vp = target_.viewport;
  glViewport(static_cast<GLint>(vp.getMinX()), static_cast<GLint>(vp.getMinY()), static_cast<GLsizei>(vp.size.width),
             static_cast<GLsizei>(vp.size.height));
  setProjection(target_.projection);
}

void Renderer::copyToBackdrop(Backdrop& backdrop) {
  flush();
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  const GLenum format = windowCopyFormat();
  if (!backdrop.texture || backdrop.width != w || backdrop.height != h || backdrop.format != format) {
    backdrop.release();
    backdrop.texture = makeCopyTexture(w, h, format);
    backdrop.width = w;
    backdrop.height = h;
    backdrop.format = format;
  } else {
    glBindTexture(GL_TEXTURE_2D, backdrop.texture);
  }
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
  boundTexture_ = ~0u;
  if (glGetError() != GL_NO_ERROR) {
    // Not to be tried frame after frame (each try draws its frame whole).
    log("renderer: the window cannot be copied into a backdrop; frames draw every layer");
    backdrop.release();
    backdropOn_ = false;
    return;
  }
  backdrop.key = backdropKey_;
  backdrop.commands = backdropCommands_;
}

void Renderer::idleFrame() {
  if (inFrame_ || !view_ || !view_->hasContext()) return;
  if (backdropOn_ && !windowCopyWarm_) warmUpWindowCopy();
}

GLenum Renderer::windowCopyFormat() const {
  // The texture takes the picture's channels: one without alpha cannot be copied into RGBA.
  GLint alphaBits = 0;
  glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
  return alphaBits > 0 ? GL_RGBA : GL_RGB;
}

GLuint Renderer::makeCopyTexture(int width, int height, GLenum format) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  return texture;
}

void Renderer::warmUpWindowCopy() {
  windowCopyWarm_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  // The same kind of picture a backdrop of this window is.
  const GLuint texture = makeCopyTexture(1, 1, windowCopyFormat());
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
  glDeleteTextures(1, &texture);
  boundTexture_ = ~0u;
  // A failure here is the backdrop's to find (it says so, once, and stops).
  for (int flags = 0; flags < 8 && glGetError() != GL_NO_ERROR; ++flags) {
  }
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

void Renderer::setDrawCheck(std::function<void(const DrawCheckFailure&)> onFailure) {
  checkFailure_ = std::move(onFailure);
  checkDamagedKnown_ = false;
  checkedFrames_ = 0;
  checkFailures_ = 0;
}

void Renderer::CheckTarget::release() {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (color) glDeleteTextures(1, &color);
  if (stencil) glDeleteRenderbuffers(1, &stencil);
  framebuffer = color = stencil = 0;
}

bool Renderer::CheckTarget::make(int w, int h) {
  release();
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, w, h);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) release();
  return complete;
}

bool Renderer::ensureCheckTargets() {
  const Size frame = view_->getFrameSize();
  const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
  if (w <= 0 || h <= 0) return false;
  if (checkDamaged_.framebuffer && checkWhole_.framebuffer && w == checkWidth_ && h == checkHeight_) return true;
  invalidateStateCache();
  checkWidth_ = checkHeight_ = 0;
  if (!checkDamaged_.make(w, h) || !checkWhole_.make(w, h)) {
    log("renderer: the draw check's pictures cannot be made; frames are not checked");
    checkDamaged_.release();
    checkWhole_.release();
    return false;
  }
  checkWidth_ = w;
  checkHeight_ = h;
  return true;
}

// Draws the frame again twice, with render targets as the frame left them:
// with the frame's damage into a picture that has followed every frame the
// way the window has, and whole into another, then compares the two. (Both
// offscreen: a window and a texture may be rasterised upside down from each
// other, which moves rounding by a level here and there.)
void Renderer::checkFrame() {
  if (!checkComparable_) {
    // Drawn whole, and so is the next frame, which brings the damage picture up to date.
    checkDamagedKnown_ = false;
    return;
  }
  const bool remade = !(checkDamaged_.framebuffer && checkWidth_ == static_cast<int>(view_->getFrameSize().width) &&
                        checkHeight_ == static_cast<int>(view_->getFrameSize().height));
  if (!ensureCheckTargets()) return;
  if (remade) checkDamagedKnown_ = false;
  const size_t calls = drawCalls_, quads = drawnQuads_;
  const double pixels = drawnPixels_;
  const Target window = target_;
  inEndFrame_ = true;
  skipTargets_ = true;
  rendering_ = true;
  const auto pass = [&](GLuint framebuffer, const std::vector<DamageBox>* damage, Backdrop* backdrop) {
    target_.framebuffer = framebuffer;
    drawWindow(damage, backdrop);
  };
  // A damage picture that missed frames (just made, or after a frame drawn whole without a check) is drawn whole.
  if (!checkDamagedKnown_ || lastDamage_ == Damage::Whole) pass(checkDamaged_.framebuffer, nullptr, &checkBackdrop_);
  else if (lastDamage_ == Damage::Part) pass(checkDamaged_.framebuffer, &lastDamageBoxes_, &checkBackdrop_);
  const bool compare = checkDamagedKnown_;
  checkDamagedKnown_ = true;
  // The whole picture is drawn as it is, command by command.
  pass(checkWhole_.framebuffer, nullptr, nullptr);
  skipTargets_ = false;
  inEndFrame_ = false;
  rendering_ = false;
  const size_t bytes = static_cast<size_t>(checkWidth_) * checkHeight_ * 4;
  checkWholePixels_.resize(bytes);
  checkDamagedPixels_.resize(bytes);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, checkWidth_, checkHeight_, GL_RGBA, GL_UNSIGNED_BYTE, checkWholePixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, checkDamaged_.framebuffer);
  glReadPixels(0, 0, checkWidth_, checkHeight_, GL_RGBA, GL_UNSIGNED_BYTE, checkDamagedPixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  target_ = window;
  glDisable(GL_SCISSOR_TEST);
  drawCalls_ = calls;
  drawnQuads_ = quads;
  drawnPixels_ = pixels;
  if (!compare) return;
  ++checkedFrames_;
  if (std::memcmp(checkWholePixels_.data(), checkDamagedPixels_.data(), bytes) == 0) return;
  DrawCheckFailure failure;
  failure.frame = checkFrame_;
  failure.damage = lastDamage_;
  failure.box = lastDamageBox_;
  countDifferences(failure, checkDamagedPixels_.data(), checkWholePixels_.data(), checkWidth_, checkHeight_);
  ++checkFailures_;
  // Compared from here on against the whole picture, so that one fault is told once.
  checkDamagedKnown_ = false;
  checkFailure_(failure);
}

// Draws a target group that was drawn in part again, whole, into a picture
// of its own, and compares it with the target (nested targets are not drawn again).
void Renderer::checkTargetGroup(uint32_t queueIndex, int depth, Texture2D* target) {
  const int w = target->getPixelsWide(), h = target->getPixelsHigh();
  const GLuint drawn = std::exchange(partialFramebuffer_, 0);
  if (!drawn || w <= 0 || h <= 0) return;
  if (!checkTarget_.framebuffer || w != checkTargetWidth_ || h != checkTargetHeight_) {
    checkTargetWidth_ = checkTargetHeight_ = 0;
    if (!checkTarget_.make(w, h)) return;
    checkTargetWidth_ = w;
    checkTargetHeight_ = h;
  }
  invalidateStateCache();
  const size_t calls = drawCalls_, quads = drawnQuads_;
  const double pixels = drawnPixels_;
  const bool skipping = skipTargets_;
  skipTargets_ = true;
  redirectFramebuffer_ = checkTarget_.framebuffer;
  runQueue(queueIndex, depth + 1, true);
  redirectFramebuffer_ = 0;
  skipTargets_ = skipping;
  drawCalls_ = calls;
  drawnQuads_ = quads;
  drawnPixels_ = pixels;
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const size_t bytes = static_cast<size_t>(w) * h * 4;
  checkTargetPixels_.resize(bytes);
  checkTargetWholePixels_.resize(bytes);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindFramebuffer(GL_FRAMEBUFFER, drawn);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, checkTargetPixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, checkTarget_.framebuffer);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, checkTargetWholePixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (std::memcmp(checkTargetPixels_.data(), checkTargetWholePixels_.data(), bytes) == 0) return;
  DrawCheckFailure failure;
  failure.frame = checkFrame_;
  failure.damage = Damage::Part;
  const DamageBox& d = queueTargetChange_[queueIndex];
  failure.box = d;
  countDifferences(failure, checkTargetPixels_.data(), checkTargetWholePixels_.data(), w, h);
  log("renderer: a render target of %dx%d drawn in part differs from it drawn whole", w, h);
  ++checkFailures_;
  checkFailure_(failure);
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
  rendering_ = true;
  runQueue(0, 0, false);
  flush();
  resetQueues();
  rendering_ = false;
}

// --- Queueing ----------------------------------------------------------------

void Renderer::addQuads(const QuadState& state, const Quad* quads, size_t count, float globalZ) {
  if (count == 0) return;
  GLProgram* const program = programOverrides_.empty() ? state.program : programOverrides_.back();
  GLProgram* const drawn = program ? program : standard_.get();
  // The item's signature: everything that decides its pixels but the texture's
  // content, which the damage pass takes as it is when the item runs.
  const float z = globalZ;
  uint32_t zBits;
  std::memcpy(&zBits, &z, 4);
  uint64_t sig = mixed(0xcbf29ce484222325ull, reinterpret_cast<uintptr_t>(drawn));
  sig = mixed(sig, drawn->getUniformVersion());
  sig = mixed(sig, (static_cast<uint64_t>(state.blend.src) << 32) ^ state.blend.dst ^ (static_cast<uint64_t>(zBits) << 16));
  const uint64_t stateSig = sig;
  sig = hashBytes(sig, quads, count * sizeof(Quad));
  if (inFrame_) {
    mix(state.texture ? state.texture->getContentId() : 0);
    mix(sig);
  }
  float x0 = quads[0].tl.position.x, x1 = x0, y0 = quads[0].tl.position.y, y1 = y0;
  for (size_t i = 0; i < count; ++i) {
    const Quad& q = quads[i];
    x0 = std::min({x0, q.tl.position.x, q.bl.position.x, q.tr.position.x, q.br.position.x});
    x1 = std::max({x1, q.tl.position.x, q.bl.position.x, q.tr.position.x, q.br.position.x});
    y0 = std::min({y0, q.tl.position.y, q.bl.position.y, q.tr.position.y, q.br.position.y});
    y1 = std::max({y1, q.tl.position.y, q.bl.position.y, q.tr.position.y, q.br.position.y});
  }
  const auto first = static_cast<uint32_t>(quads_.size());
  quads_.insert(quads_.end(), quads, quads + count);
  items_.push_back(Item{sig, stateSig, x0, y0, x1, y1, first, static_cast<uint32_t>(count)});
  auto& queue = currentQueue();
  // Quads with the same state and z right after each other share one command.
  if (!queue.empty() && queue.back().kind == Command::Kind::Quads && queue.back().globalZ == globalZ) {
    Batch& last = batches_[queue.back().index];
    if (last.texture.get() == state.texture && last.program.get() == program && last.blend == state.blend &&
        last.firstQuad + last.quadCount == first && last.firstItem + last.itemCount + 1 == items_.size()) {
      last.quadCount += static_cast<uint32_t>(count);
      ++last.itemCount;
      return;
    }
  }
  batches_.push_back(Batch{RefPtr<Texture2D>(state.texture), RefPtr<GLProgram>(program), state.blend, first,
                           static_cast<uint32_t>(count), static_cast<uint32_t>(items_.size() - 1), 1});
  queue.push_back({Command::Kind::Quads, globalZ, static_cast<uint32_t>(batches_.size() - 1)});
}

Rect Renderer::getQueuedQuadBounds(size_t firstQuad) const {
  if (firstQuad >= quads_.size()) return {};
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = firstQuad; i < quads_.size(); ++i) {
    for (const Vertex* v : {&quads_[i].tl, &quads_[i].bl, &quads_[i].tr, &quads_[i].br}) {
      x0 = std::min(x0, v->position.x);
      y0 = std::min(y0, v->position.y);
      x1 = std::max(x1, v->position.x);
      y1 = std::max(y1, v->position.y);
    }
  }
  if (!(x1 >= x0 && y1 >= y0)) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Renderer::Span Renderer::beginSpan() {
  spanStack_.emplace_back(frameSum_, frameComparable_);
  frameSum_ = 0x84222325cbf29ce4ull;
  frameComparable_ = true;
  return Span{groupStack_.back(), currentQueue().size(), 0, false};
}

void Renderer::endSpan(Span& span) {
  if (spanStack_.empty()) {
    log("renderer: endSpan() without beginSpan()");
    return;
  }
  span.sum = frameSum_;
  span.comparable = frameComparable_ && inFrame_ && groupStack_.back() == span.queue;
  const auto [outerSum, outerComparable] = spanStack_.back();
  spanStack_.pop_back();
  frameSum_ = outerSum;
  frameComparable_ = outerComparable && frameComparable_;
  mix(span.sum);
}

void Renderer::dropSpan(const Span& span) {
  if (span.queue >= queues_.size() || queues_[span.queue].size() < span.position) return;
  // The commands' batches, quads and groups stay where they are, unreferenced,
  // until the queues are reset.
  queues_[span.queue].resize(span.position);
}

void Renderer::addCommand(const CustomCommand& command) { addCommand(command.globalZOrder, command.func); }

void Renderer::addCommand(float globalZ, std::function<void()> func) {
  if (!func) return;
  frameComparable_ = false;
  customs_.push_back(std::move(func));
  customKeys_.push_back(0);
  customKeyed_.push_back(0);
  currentQueue().push_back({Command::Kind::Custom, globalZ, static_cast<uint32_t>(customs_.size() - 1)});
}

void Renderer::addKeyedCommand(float globalZ, uint64_t key, std::function<void()> func) {
  if (!func) return;
  const bool comparable = frameComparable_;
  addCommand(globalZ, std::move(func));
  frameComparable_ = comparable;
  customKeys_.back() = key;
  customKeyed_.back() = 1;
  mix(0xC0FFEEull);
  mix(key);
}

void Renderer::pushGroup(float globalZ, bool sorted) {
  mix(0x6A0B ^ (sorted ? 1 : 0));
  mix(static_cast<uint64_t>(static_cast<int64_t>(globalZ * 4096)));
  queues_.emplace_back();
  queueSorted_.push_back(sorted);
  queueTargets_.emplace_back();
  queueTargetMarked_.push_back(0);
  queueTargetPoints_.emplace_back();
  queueTargetRedrawn_.push_back(0);
  queueTargetChange_.emplace_back();
  queueTargetDeclared_.push_back(0);
  queueTargetPartial_.push_back(0);
  queueBounds_.emplace_back();
  queueBounded_.push_back(0);
  const auto index = static_cast<uint32_t>(queues_.size() - 1);
  currentQueue().push_back({Command::Kind::Group, globalZ, index});
  groupStack_.push_back(index);
}

void Renderer::pushTargetGroup(float globalZ, Texture2D* target, Size points, bool redrawn) {
  pushGroup(globalZ, false);
  queueTargets_.back() = RefPtr<Texture2D>(target);
  queueTargetPoints_.back() = points;
  queueTargetRedrawn_.back() = redrawn ? 1 : 0;
}

void Renderer::setTargetChange(const PixelBox& pixels) {
  const uint32_t queue = groupStack_.back();
  if (queue == 0 || !queueTargets_[queue]) return;
  queueTargetChange_[queue] = pixels.empty() ? DamageBox{}
                                             : DamageBox{pixels.x, pixels.y, pixels.x + pixels.width, pixels.y + pixels.height};
  queueTargetDeclared_[queue] = 1;
}

void Renderer::boundGroup(const Rect& points) {
  const uint32_t queue = groupStack_.back();
  if (queue == 0) return;
  queueBounds_[queue] = points;
  queueBounded_[queue] = 1;
  float values[] = {points.getMinX(), points.getMinY(), points.size.width, points.size.height};
  mixBytes(values, sizeof values);
}

void Renderer::popGroup() {
  mix(0x6A0E);
  if (groupStack_.size() <= 1) {
    log("renderer: popGroup() without pushGroup()");
    return;
  }
  groupStack_.pop_back();
}

void Renderer::pushProgramOverride(GLProgram* program) { programOverrides_.push_back(program); }

void Renderer::pushStencilPass() { ++stencilPasses_; }

void Renderer::popStencilPass() {
  if (stencilPasses_ > 0) --stencilPasses_;
}

void Renderer::popProgramOverride() {
  if (!programOverrides_.empty()) programOverrides_.pop_back();
}

// --- Running the queue -------------------------------------------------------

void Renderer::sortQueue(uint32_t queueIndex) {
  auto& queue = queues_[queueIndex];
  const auto byZ = [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; };
  if (queueSorted_[queueIndex] && !std::is_sorted(queue.begin(), queue.end(), byZ))
    std::stable_sort(queue.begin(), queue.end(), byZ);
}

void Renderer::runQueue(uint32_t queueIndex, int depth, bool offscreen, size_t begin, size_t end) {
  sortQueue(queueIndex);
  // Indexes, not iterators: a custom command may queue more (they run after it).
  for (size_t i = begin; i < queues_[queueIndex].size() && i < end; ++i) {
    const Command command = queues_[queueIndex][i];
    switch (command.kind) {
      case Command::Kind::Quads: appendBatch(batches_[command.index]); break;
      case Command::Kind::Custom: {
        flush();
        // Outside a frame, a command that can do anything may have drawn into the window.
        if (!offscreen && !inEndFrame_ && !customKeyed_[command.index]) windowTouched_ = true;
        // Moved out first: the function may queue commands and grow customs_.
        // The draw check runs the queue twice and keeps them.
        auto func = keepCustoms_ ? customs_[command.index] : std::move(customs_[command.index]);
        if (func) func();
        invalidateStateCache();
        break;
      }
      case Command::Kind::Group: {
        flush();
        const uint32_t group = command.index;
        Texture2D* target = queueTargets_[group].get();
        if (target) {
          if (skipTargets_) break;
          if (!queueTargetMarked_[group]) {
            // Run outside a frame's damage pass: a redrawn target is drawn whole.
            const DamageBox all{0, 0, target->getPixelsWide(), target->getPixelsHigh()};
            const bool declared = queueTargetDeclared_[group] && !queueTargetRedrawn_[group];
            markTargetChanged(target, declared ? intersect(queueTargetChange_[group], all) : all);
            queueTargetPartial_[group] = 0;
          }
          queueTargetMarked_[group] = 1;
        }
        if (depth >= 64) break;
        if (target && queueTargetPartial_[group]) {
          // Only the part that differs from what the target holds is cleared and drawn.
          pendingTargetDamaged_ = true;
          pendingTargetDamage_ = queueTargetChange_[group];
          runQueue(group, depth + 1, true);
          pendingTargetDamaged_ = false;
          if (checkFailure_ && inEndFrame_) checkTargetGroup(group, depth, target);
          break;
        }
        runQueue(group, depth + 1, offscreen || target);
        break;
      }
    }
  }
}

void Renderer::appendBatch(const Batch& batch) {
  Texture2D* texture = batch.texture ? batch.texture.get() : white_.get();
  if (texture->isEmpty()) return;
  GLProgram* program = batch.program ? batch.program.get() : standard_.get();
  if (!target_.damaged) {
    stageQuads(texture, program, batch.blend, batch.firstQuad, batch.quadCount, 1.0);
    return;
  }
  // Only the items the damage touches, and of those only the part inside it is drawn.
  for (uint32_t i = 0; i < batch.itemCount; ++i) {
    const Item& item = items_[batch.firstItem + i];
    const DamageBox box = windowBox(item.x0, item.y0, item.x1, item.y1);
    const DamageBox inside = intersect(box, target_.damage);
    if (inside.empty()) continue;
    stageQuads(texture, program, batch.blend, item.firstQuad, item.quadCount, inside.area() / box.area());
  }
}

void Renderer::stageQuads(Texture2D* texture, GLProgram* program, BlendFunc blend, uint32_t first, uint32_t remaining,
                          double coverage) {
  // Pixels per design point of the target, for the fill counter.
  const double pixelScale = target_.points.width > 0 && target_.points.height > 0
                                ? double(target_.viewport.size.width) / target_.points.width *
                                      (double(target_.viewport.size.height) / target_.points.height)
                                : 1.0;
  while (remaining > 0) {
    if (!draws_.empty()) {
      Draw& last = draws_.back();
      if (last.texture == texture && last.program == program && last.blend == blend &&
          last.quadCount < kMaxQuadsPerDraw) {
        const uint32_t n = std::min<uint32_t>(remaining, kMaxQuadsPerDraw - last.quadCount);
        const size_t at = staging_.size();
        staging_.insert(staging_.end(), quads_.begin() + first, quads_.begin() + first + n);
        double area = 0;
        for (size_t q = at; q < staging_.size(); ++q) area += quadArea(staging_[q]);
        last.pixels += area * pixelScale * coverage;
        // Coordinates over the whole picture, mapped into the box a trimmed texture holds.
        if (texture->isTrimmed()) {
          const PixelBox& box = texture->getStoredBox();
          const float su = float(texture->getPixelsWide()) / float(box.width), ou = -float(box.x) / float(box.width);
          const float sv = float(texture->getPixelsHigh()) / float(box.height), ov = -float(box.y) / float(box.height);
          for (size_t q = at; q < staging_.size(); ++q) {
            for (Vertex* v : {&staging_[q].tl, &staging_[q].bl, &staging_[q].tr, &staging_[q].br})
              v->texCoord = {v->texCoord.x * su + ou, v->texCoord.y * sv + ov};
          }
        }
        last.quadCount += n;
        first += n;
        remaining -= n;
        continue;
      }
    }
    draws_.push_back(Draw{texture, program, blend, static_cast<uint32_t>(staging_.size()), 0, 0.0});
  }
}

void Renderer::flush() {
  if (draws_.empty()) return;
  // Drawing into the window outside a frame leaves it holding something else than the last frame.
  if (!inEndFrame_ && targetStack_.empty() && target_.framebuffer == 0) windowTouched_ = true;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const size_t bytes = staging_.size() * sizeof(Quad);
  // A fresh store each time lets the driver keep drawing from the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), staging_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kAttribPosition);
  glEnableVertexAttribArray(kAttribColor);
  glEnableVertexAttribArray(kAttribTexCoord);
  for (const Draw& draw : draws_) {
    if (draw.quadCount == 0) continue;
    // Program.
    if (draw.program != boundProgram_) {
      if (!draw.program->use()) continue;
      boundProgram_ = draw.program;
    } else {
      draw.program->applyUniforms();
    }
    if (draw.program->projectionVersion != projectionVersion_) {
      draw.program->setUniformMat4(GLProgram::kUniformNameProjection, projection_);
      draw.program->applyUniforms();
      draw.program->projectionVersion = projectionVersion_;
    }
    // Texture.
    const GLuint name = draw.name ? draw.name : draw.texture->getGLName();
    if (name == 0) continue;
    if (name != boundTexture_) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, name);
      boundTexture_ = name;
    }
    // Blend.
    if (!blendKnown_ || !(draw.blend == boundBlend_)) {
      glBlendFunc(draw.blend.src, draw.blend.dst);
      boundBlend_ = draw.blend;
      blendKnown_ = true;
    }
    const auto base = static_cast<uintptr_t>(draw.firstQuad) * sizeof(Quad);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, position)));
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, texCoord)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.quadCount * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    drawnQuads_ += draw.quadCount;
    drawnPixels_ += draw.pixels;
  }
  draws_.clear();
  staging_.clear();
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
  GLint stencilMask = 0xFF;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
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
  glStencilMask(0xFF);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glStencilMask(static_cast<GLuint>(stencilMask));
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
