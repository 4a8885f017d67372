// Renderer, the queue: quads, commands and groups queued as the scene is
// visited, then run in z order into batched draw calls.

#include "stage/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "damage_boxes.h"
#include "frame_hash.h"
#include "stage/log.h"
#include "stage/shader_program.h"
#include "stage/texture.h"

namespace stage {

using namespace detail;

namespace {

// The area of a quad in design points (two triangles, tl-bl-tr and br-tr-bl).
float quadArea(const Quad& q) {
  const auto tri = [](Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  };
  return tri(q.tl.position, q.bl.position, q.tr.position) + tri(q.br.position, q.tr.position, q.bl.position);
}

// Whether every vertex of the quads is opaque white (premultiplied 255, 255, 255, 255).
bool allOpaqueWhite(const Quad* quads, size_t count) {
  const auto white = [](const Vertex& v) {
    return v.color.r == 255 && v.color.g == 255 && v.color.b == 255 && v.color.a == 255;
  };
  for (size_t i = 0; i < count; ++i) {
    const Quad& q = quads[i];
    if (!white(q.tl) || !white(q.bl) || !white(q.tr) || !white(q.br)) return false;
  }
  return true;
}

}  // namespace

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

void Renderer::keepTargetRecords(const std::vector<Command>& commands, size_t from, int depth) {
  for (size_t i = from; i < commands.size(); ++i) {
    const Command& command = commands[i];
    if (command.kind != Command::Kind::Group || command.index >= queues_.size()) continue;
    if (Texture2D* target = queueTargets_[command.index].get()) {
      // The generation this frame's damage pass gives what it collects.
      const auto record = targetRecords_.find(target);
      if (record != targetRecords_.end()) record->second.generation = damageGeneration_ + 1;
    }
    if (depth < 64) keepTargetRecords(queues_[command.index], 0, depth + 1);
  }
}

void Renderer::dropSpan(const Span& span) {
  if (span.queue >= queues_.size() || queues_[span.queue].size() < span.position) return;
  // A target left out keeps the picture it holds, so its record of what it
  // drew still tells what its next drawing changes: a cached picture redrawn
  // after many still frames then damages only where its children changed.
  keepTargetRecords(queues_[span.queue], span.position, 0);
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
        if (last.white) last.white = allOpaqueWhite(&staging_[at], n);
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
    draws_.push_back(Draw{texture, program, blend, static_cast<uint32_t>(staging_.size()), 0, 0.0, 0,
                          program == standard_.get() && standardWhite_});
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
    GLProgram* const program = draw.white ? standardWhite_.get() : draw.program;
    if (program != boundProgram_) {
      if (!program->use()) continue;
      boundProgram_ = program;
    } else {
      program->applyUniforms();
    }
    if (program->projectionVersion != projectionVersion_) {
      program->setUniformMat4(GLProgram::kUniformNameProjection, projection_);
      program->applyUniforms();
      program->projectionVersion = projectionVersion_;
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
    // In calls of quadsPerCall_ quads, each with its vertex pointers on its first quad.
    for (uint32_t done = 0; done < draw.quadCount; done += quadsPerCall_) {
      const uint32_t count = std::min(quadsPerCall_, draw.quadCount - done);
      const auto base = static_cast<uintptr_t>(draw.firstQuad + done) * sizeof(Quad);
      glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(base + offsetof(Vertex, position)));
      glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
      glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(base + offsetof(Vertex, texCoord)));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
    ++drawCalls_;
    drawnQuads_ += draw.quadCount;
    drawnPixels_ += draw.pixels;
  }
  draws_.clear();
  staging_.clear();
}

}  // namespace stage
