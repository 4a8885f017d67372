// Damage boxes: the pixel boxes of the window (or of a render target) a
// frame has to draw again, and the set of disjoint boxes they are kept in.
#pragma once

#include <algorithm>
#include <vector>

#include "stage/renderer.h"

namespace stage::detail {

using DamageBox = Renderer::DamageBox;

inline DamageBox unite(const DamageBox& a, const DamageBox& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline DamageBox intersect(const DamageBox& a, const DamageBox& b) {
  DamageBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? DamageBox{} : r;
}

inline DamageBox bounds(const std::vector<DamageBox>& boxes) {
  DamageBox r{};
  for (const DamageBox& b : boxes) r = unite(r, b);
  return r;
}

inline Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX());
  const float y0 = std::max(a.getMinY(), b.getMinY());
  const float x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y1 = std::min(a.getMaxY(), b.getMaxY());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Adds a box to a set of disjoint boxes: merged with each box it overlaps and
// with each one whose joint box is hardly larger than the two, and the two
// boxes that grow least merged while there are too many. Returns whether the
// set became the whole space.
bool addDamage(std::vector<DamageBox>& set, DamageBox b, const DamageBox& whole);

}  // namespace stage::detail
