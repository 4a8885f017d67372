#include "stage/renderer.h"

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
Renderer* activeRenderer = nullptr;

// The area of a quad in design points (two triangles, tl-bl-tr and br-tr-bl).
float quadArea(const Quad& q) {
  const auto tri = [](Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  };
  return tri(q.tl.position, q.bl.position, q.tr.position) + tri(q.br.position, q.tr.position, q.bl.position);
}

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX());
  const float y0 = std::max(a.getMinY(), b.getMinY());
  const float x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y1 = std::min(a.getMaxY(), b.getMaxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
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
  activeRenderer = renderer.get();
  return renderer;
}

Renderer::Renderer(View* view) : view_(view) { resetQueues(); }

Renderer::~Renderer() {
  if (activeRenderer == this) activeRenderer = nullptr;
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

Renderer* Renderer::getActive() {
  if (Director::exists()) {
    if (Renderer* r = Director::getInstance()->getRenderer()) return r;
  }
  return activeRenderer;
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
  return glGetError() == GL_NO_ERROR;
}

void Renderer::resetQueues() {
  queues_.assign(1, {});
  queueSorted_.assign(1, true);
  groupStack_.assign(1, 0);
  programOverrides_.clear();
  batches_.clear();
  quads_.clear();
  customs_.clear();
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

// Binds the window's framebuffer and clears it: the start of a frame that is drawn.
void Renderer::clearWindow() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const Size frame = view_->getFrameSize();
  glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
  applyBaseState();
  if (!firstDrawCoversWindow()) {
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
  const auto byZ = [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; };
  uint32_t queue = 0;
  for (int depth = 0; depth < 64; ++depth) {
    auto& commands = queues_[queue];
    if (queueSorted_[queue] && !std::is_sorted(commands.begin(), commands.end(), byZ))
      std::stable_sort(commands.begin(), commands.end(), byZ);
    if (commands.empty()) return false;
    const Command& first = commands.front();
    if (first.kind == Command::Kind::Custom) return false;
    if (first.kind == Command::Kind::Group) {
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
  const bool same = frameComparable_ && lastFrameKnown_ && frameSum_ == lastFrameSum_;
  if (same && screenshotPath_.empty()) {
    resetQueues();
    return false;
  }
  lastFrameKnown_ = frameComparable_;
  lastFrameSum_ = frameSum_;
  clearWindow();
  render();
  if (!screenshotPath_.empty()) {
    const std::string path = std::exchange(screenshotPath_, {});
    auto done = std::exchange(screenshotDone_, {});
    const bool ok = writePng(captureScreen(), path);
    if (!ok) log("screenshot: cannot write \"%s\"", path.c_str());
    if (done) done(ok);
  }
  return true;
}

void Renderer::mixBytes(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    mix(word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p + i, bytes - i);
  mix(tail ^ (static_cast<uint64_t>(bytes) << 56));
}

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
  runQueue(0, 0);
  flush();
  resetQueues();
  rendering_ = false;
}

// --- Queueing ----------------------------------------------------------------

void Renderer::addQuads(const QuadState& state, const Quad* quads, size_t count, float globalZ) {
  if (count == 0) return;
  GLProgram* const program = programOverrides_.empty() ? state.program : programOverrides_.back();
  if (inFrame_) {
    GLProgram* const drawn = program ? program : standard_.get();
    const float z = globalZ;
    uint32_t zBits;
    std::memcpy(&zBits, &z, 4);
    mix(state.texture ? state.texture->getContentId() : 0);
    mix(reinterpret_cast<uintptr_t>(drawn));
    mix(drawn->getUniformVersion());
    mix((static_cast<uint64_t>(state.blend.src) << 32) ^ state.blend.dst ^ (static_cast<uint64_t>(zBits) << 16));
    mixBytes(quads, count * sizeof(Quad));
  }
  const auto first = static_cast<uint32_t>(quads_.size());
  quads_.insert(quads_.end(), quads, quads + count);
  auto& queue = currentQueue();
  // Quads with the same state and z right after each other share one command.
  if (!queue.empty() && queue.back().kind == Command::Kind::Quads && queue.back().globalZ == globalZ) {
    Batch& last = batches_[queue.back().index];
    if (last.texture.get() == state.texture && last.program.get() == program && last.blend == state.blend &&
        last.firstQuad + last.quadCount == first) {
      last.quadCount += static_cast<uint32_t>(count);
      return;
    }
  }
  batches_.push_back(Batch{RefPtr<Texture2D>(state.texture), RefPtr<GLProgram>(program), state.blend, first,
                           static_cast<uint32_t>(count)});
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
  currentQueue().push_back({Command::Kind::Custom, globalZ, static_cast<uint32_t>(customs_.size() - 1)});
}

void Renderer::addKeyedCommand(float globalZ, uint64_t key, std::function<void()> func) {
  if (!func) return;
  const bool comparable = frameComparable_;
  addCommand(globalZ, std::move(func));
  frameComparable_ = comparable;
  mix(0xC0FFEEull);
  mix(key);
}

void Renderer::pushGroup(float globalZ, bool sorted) {
  mix(0x6A0B ^ (sorted ? 1 : 0));
  mix(static_cast<uint64_t>(static_cast<int64_t>(globalZ * 4096)));
  queues_.emplace_back();
  queueSorted_.push_back(sorted);
  const auto index = static_cast<uint32_t>(queues_.size() - 1);
  currentQueue().push_back({Command::Kind::Group, globalZ, index});
  groupStack_.push_back(index);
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

void Renderer::runQueue(uint32_t queueIndex, int depth) {
  {
    auto& queue = queues_[queueIndex];
    const auto byZ = [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; };
    if (queueSorted_[queueIndex] && !std::is_sorted(queue.begin(), queue.end(), byZ))
      std::stable_sort(queue.begin(), queue.end(), byZ);
  }
  // Indexes, not iterators: a custom command may queue more (they run after it).
  for (size_t i = 0; i < queues_[queueIndex].size(); ++i) {
    const Command command = queues_[queueIndex][i];
    switch (command.kind) {
      case Command::Kind::Quads: appendBatch(batches_[command.index]); break;
      case Command::Kind::Custom: {
        flush();
        // Moved out first: the function may queue commands and grow customs_.
        auto func = std::move(customs_[command.index]);
        func();
        invalidateStateCache();
        break;
      }
      case Command::Kind::Group:
        flush();
        if (depth < 64) runQueue(command.index, depth + 1);
        break;
    }
  }
}

void Renderer::appendBatch(const Batch& batch) {
  Texture2D* texture = batch.texture ? batch.texture.get() : white_.get();
  if (texture->isEmpty()) return;
  GLProgram* program = batch.program ? batch.program.get() : standard_.get();
  uint32_t first = batch.firstQuad;
  uint32_t remaining = batch.quadCount;
  while (remaining > 0) {
    if (!draws_.empty()) {
      Draw& last = draws_.back();
      if (last.texture == texture && last.program == program && last.blend == batch.blend &&
          last.quadCount < kMaxQuadsPerDraw) {
        const uint32_t n = std::min<uint32_t>(remaining, kMaxQuadsPerDraw - last.quadCount);
        const size_t at = staging_.size();
        staging_.insert(staging_.end(), quads_.begin() + first, quads_.begin() + first + n);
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
    draws_.push_back(Draw{texture, program, batch.blend, static_cast<uint32_t>(staging_.size()), 0});
  }
}

void Renderer::flush() {
  if (draws_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const size_t bytes = staging_.size() * sizeof(Quad);
  // A fresh store each time lets the driver keep drawing from the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), staging_.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kAttribPosition);
  glEnableVertexAttribArray(kAttribColor);
  glEnableVertexAttribArray(kAttribTexCoord);
  // Pixels per design point of the target, for the fill counter.
  const float pixelScale = target_.points.width > 0 && target_.points.height > 0
                               ? target_.viewport.size.width / target_.points.width *
                                     (target_.viewport.size.height / target_.points.height)
                               : 1.0f;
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
    const GLuint name = draw.texture->getGLName();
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
    double area = 0;
    for (uint32_t i = 0; i < draw.quadCount; ++i) area += quadArea(staging_[draw.firstQuad + i]);
    drawnPixels_ += area * pixelScale;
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
  GLint stencilMask = 0xFF;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(color.r, color.g, color.b, color.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glStencilMask(static_cast<GLuint>(stencilMask));
  glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void Renderer::pushFramebuffer(GLuint framebuffer, const Rect& viewportPixels, const Mat4& projection,
                               Size targetPoints) {
  flush();
  targetStack_.push_back(target_);
  target_ = Target{framebuffer, viewportPixels, projection, targetPoints, {}};
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(static_cast<GLint>(viewportPixels.getMinX()), static_cast<GLint>(viewportPixels.getMinY()),
             static_cast<GLsizei>(viewportPixels.size.width), static_cast<GLsizei>(viewportPixels.size.height));
  glDisable(GL_SCISSOR_TEST);
  setProjection(projection);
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
    glDisable(GL_SCISSOR_TEST);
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
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::max(0.0f, x1 - x0)),
            static_cast<GLsizei>(std::max(0.0f, y1 - y0)));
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
