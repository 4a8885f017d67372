// Renderer, the damage: the boxes of the window a frame changes, found by
// comparing its queued items with the last frame's, and whether to draw them
// or the whole window.

#include "stage/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "damage_boxes.h"
#include "frame_hash.h"
#include "stage/texture.h"
#include "stage/view.h"

namespace stage {

using namespace detail;

// Each damage box is a pass over the queue of its own (a clear, its draw
// calls, its vertices sent again): two boxes are kept apart only when that
// saves more pixels than this share of the window.
constexpr double kPassShare = 1.0 / 64;

bool detail::addDamage(std::vector<DamageBox>& set, DamageBox b, const DamageBox& whole) {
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
  // The stencil frame is kept from frame to frame: it holds the last frame drawn.
  const int age = !damageRedraw_ ? 0 : stencilFrameInUse_ ? 1 : view_->getBufferAge();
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

}  // namespace stage
