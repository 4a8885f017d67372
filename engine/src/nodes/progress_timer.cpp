/*
 * Shows a percentage of a sprite, either as a growing box or as a clockwise or anticlockwise
 * sweep. The shape is first worked out as a polygon in fractions of the picture, from (0, 0) at
 * the bottom left to (1, 1) at the top right. draw then maps each fraction to a position and a
 * texture coordinate, and queues quads with the sprite's texture, program and blend. The two
 * actions at the end animate the percentage and do nothing on a node that is not a ProgressTimer.
 */
#include "stage/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "stage/shader_program.h"

namespace stage {

RefPtr<ProgressTimer> ProgressTimer::create(const RefPtr<Sprite>& sprite) {
  auto timer = makeRef<ProgressTimer>();
  timer->setSprite(sprite);
  return timer;
}

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

void ProgressTimer::setSprite(const RefPtr<Sprite>& sprite) {
  sprite_ = sprite;
  setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percent) {
  // std::clamp would hand a NaN straight back, so it is caught first; an infinity also becomes 0,
  // not 100.
  percentage_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
  midpoint_ = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
  barChangeRate_ = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

namespace {

// Where the ray from `from` in direction `dir` leaves the unit square.
Vec2 exitPoint(Vec2 from, Vec2 dir) {
  // t is the smallest step that reaches a side: from (0.5, 0.5) towards (1, 0) it is 0.5, giving
  // (1, 0.5). Components near zero are skipped, as they would divide by almost nothing.
  float t = 1e9f;
  if (dir.x > 1e-6f) t = std::min(t, (1 - from.x) / dir.x);
  if (dir.x < -1e-6f) t = std::min(t, -from.x / dir.x);
  if (dir.y > 1e-6f) t = std::min(t, (1 - from.y) / dir.y);
  if (dir.y < -1e-6f) t = std::min(t, -from.y / dir.y);
  // No side was ahead, so the point stays where it is.
  if (t > 1e8f) t = 0;
  return {std::clamp(from.x + dir.x * t, 0.0f, 1.0f), std::clamp(from.y + dir.y * t, 0.0f, 1.0f)};
}

// The angle of p seen from the centre, clockwise from straight up, in [0, 2 pi).
float clockwiseAngle(Vec2 centre, Vec2 p) {
  // Passing x before y measures from straight up: a point directly to the right gives pi / 2.
  float a = std::atan2(p.x - centre.x, p.y - centre.y);
  if (a < 0) a += 2 * kPi;
  return a;
}

}  // namespace

std::vector<Vec2> ProgressTimer::shownPolygon() const {
  const float alpha = percentage_ / 100.0f;
  if (alpha <= 0) return {};
  if (type_ == Type::BAR) {
    // Grow a box of the shown size around the midpoint and push it back inside the picture.
    const Vec2 half{(1 - barChangeRate_.x + alpha * barChangeRate_.x) / 2,
                    (1 - barChangeRate_.y + alpha * barChangeRate_.y) / 2};
    // With rate (1, 0), midpoint (0, 0) and 25 %, half is (0.125, 0.5), and the pushes below turn
    // the box into x 0 to 0.25, y 0 to 1. An axis with rate 0 keeps its full extent.
    Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
    // The far edge must move before the near one is reset, since it needs the overshoot.
    if (lo.x < 0) hi.x -= lo.x, lo.x = 0;
    if (hi.x > 1) lo.x -= hi.x - 1, hi.x = 1;
    if (lo.y < 0) hi.y -= lo.y, lo.y = 0;
    if (hi.y > 1) lo.y -= hi.y - 1, hi.y = 1;
    return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  }
  // Radial: a fan around the midpoint. Anticlockwise is the clockwise sweep of the mirrored picture.
  const Vec2 centre = reverse_ ? Vec2(1 - midpoint_.x, midpoint_.y) : midpoint_;
  // At 25 % with a central midpoint the fan is the centre, (0.5, 1), the corner (1, 1) and (1,
  // 0.5), which makes two triangles.
  const float sweep = alpha * 2 * kPi;
  std::vector<Vec2> fan{centre, exitPoint(centre, {0, 1})};
  const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
  std::vector<std::pair<float, Vec2>> passed;
  for (const Vec2& c : corners) {
    // A corner lying on the centre has no direction to measure.
    if (c.equals(centre)) continue;
    const float a = clockwiseAngle(centre, c);
    // A corner straight up, at angle 0, is already the fan's first rim point.
    if (a > 0 && a < sweep) passed.emplace_back(a, c);
  }
  std::sort(passed.begin(), passed.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  for (const auto& [a, c] : passed) fan.push_back(c);
  // At 100 % this ray points up again and closes the fan where it began.
  fan.push_back(exitPoint(centre, {std::sin(sweep), std::cos(sweep)}));
  if (reverse_)
    for (Vec2& p : fan) p.x = 1 - p.x;
  return fan;
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!renderer || !sprite_ || !sprite_->getTexture() || sprite_->getTexture()->isEmpty()) return;
  const std::vector<Vec2> shape = shownPolygon();
  if (shape.size() < 3) return;
  const Size size = getContentSize();
  // The sprite's colour and opacity, tinted by the timer's own.
  const Color3B sc = sprite_->getDisplayedColor();
  const Color3B tc = getDisplayedColor();
  // A white timer keeps the sprite's colour, as 255 cancels out; 200 tinted by 128 gives 100.
  const Color3B colour{static_cast<uint8_t>(sc.r * tc.r / 255), static_cast<uint8_t>(sc.g * tc.g / 255),
                       static_cast<uint8_t>(sc.b * tc.b / 255)};
  const auto opacity = static_cast<uint8_t>(sprite_->getDisplayedOpacity() * getDisplayedOpacity() / 255);
  const Color4B vc = premultipliedColor(colour, opacity);
  // The sprite's corner texture coordinates carry its rectangle and flips.
  const Quad corners = sprite_->makeQuad(AffineTransform::IDENTITY, vc);
  // Blends the four corner coordinates by the fraction, so a cut edge keeps the matching part of
  // the picture.
  auto vertex = [&](Vec2 f) {
    const Vec2 bottom = lerp(corners.bl.texCoord, corners.br.texCoord, f.x);
    const Vec2 top = lerp(corners.tl.texCoord, corners.tr.texCoord, f.x);
    return Vertex{transform.apply({f.x * size.width, f.y * size.height}), vc, lerp(bottom, top, f.y)};
  };
  const QuadState state{sprite_->getTexture(), sprite_->getGLProgram(), sprite_->getBlendFunc()};
  if (type_ == Type::BAR) {
    // The box comes anticlockwise from the bottom left, while the quad takes top left, bottom
    // left, top right, bottom right.
    Quad q{vertex(shape[3]), vertex(shape[0]), vertex(shape[2]), vertex(shape[1])};
    renderer->addQuad(state, q, getGlobalZOrder());
    return;
  }
  std::vector<Quad> triangles;
  triangles.reserve(shape.size());
  const Vertex centre = vertex(shape[0]);
  for (size_t i = 1; i + 1 < shape.size(); ++i) {
    const Vertex b = vertex(shape[i]);
    const Vertex c = vertex(shape[i + 1]);
    // Repeating the last vertex collapses the quad's second triangle, leaving just one.
    triangles.push_back(Quad{centre, b, c, c});
  }
  renderer->addQuads(state, triangles.data(), triangles.size(), getGlobalZOrder());
}

// --- Actions -------------------------------------------------------------------

RefPtr<ProgressTo> ProgressTo::create(float seconds, float percent) {
  return steppedAsInterval(new ProgressTo(seconds, percent));
}

// The start value is not copied, because startWithTarget reads it from the timer.
RefPtr<Action> ProgressTo::clone() const { return create(duration_, to_); }

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
  // From 20 to 80, t = 0.5 sets 50; setPercentage clamps results outside 0 to 100.
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float seconds, float fromPercent, float toPercent) {
  return steppedAsInterval(new ProgressFromTo(seconds, fromPercent, toPercent));
}

RefPtr<Action> ProgressFromTo::clone() const { return create(duration_, from_, to_); }

RefPtr<Action> ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

// Both ends are fixed at creation, so the timer's percentage at the start plays no part.
void ProgressFromTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace stage
