/*
 * Interval actions that move, jump, scale, turn, fade, tint or simply wait. Starting an action
 * with a target records the node's current state, and each update blends from that record by the
 * progress t, so a skipped or long frame adds no error. Starting must therefore come before
 * updating, and starting again measures afresh from wherever the node then is. The factories mark
 * some actions with an update kind, which lets the stepper advance their clocks and run their
 * updates without a virtual call.
 */
#include "stage/action_interval.h"

#include <algorithm>
#include <cmath>

#include "action_stepper.h"
#include "stage/node.h"

namespace stage {
namespace {

using detail::mix;

// The negated test sends NaN to 0 along with negatives, since casting an out-of-range float to
// uint8_t is undefined. Easing can push progress beyond 0..1, so such values do occur.
uint8_t toChannel(float value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<uint8_t>(std::lround(value));
}

}  // namespace

// --- MoveBy / MoveTo -----------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float seconds, Vec2 delta) {
  // The Move kind makes DeferredUpdates::flush() cast to MoveBy and call updateMove() directly, so
  // a subclass that overrides update() must not be created with it.
  return steppedAsPlainInterval(new MoveBy(seconds, delta), PlainUpdate::Move);
}
RefPtr<Action> MoveBy::clone() const { return create(duration_, delta_); }
RefPtr<Action> MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->getPosition();
  end_ = start_ + delta_;
  drift_ = Vec2::ZERO;
  // Makes the first update see no outside movement. From x = 10 with delta 100, t = 0.25 writes
  // 35; if other code then shifts the node to 40, t = 0.5 finds a drift of 5 and writes 60 + 5 =
  // 65.
  written_ = start_;
}

void MoveBy::update(float t) { detail::ActionStepper::updateMove(this, t); }

RefPtr<MoveTo> MoveTo::create(float seconds, Vec2 position) {
  return steppedAsPlainInterval(new MoveTo(seconds, position), PlainUpdate::Move);
}
RefPtr<Action> MoveTo::clone() const { return create(duration_, to_); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Must follow the base call, which sets the end from delta_. Outside movement still adds up, so
  // the node finishes at to_ plus the drift.
  end_ = to_;
}

// --- JumpBy / JumpTo -----------------------------------------------------------

RefPtr<JumpBy> JumpBy::create(float seconds, Vec2 delta, float height, int jumps) {
  return steppedAsPlainInterval(new JumpBy(seconds, delta, height, jumps));
}
RefPtr<Action> JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
RefPtr<Action> JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->getPosition();
  end_ = start_ + delta_;
  drift_ = Vec2::ZERO;
  written_ = start_;
}

void JumpBy::update(float t) {
  if (!target_) return;
  // Each hop is the parabola 4h·f·(1-f) over its share f of the time; at
  // t = 1 the share is 0 again, so the node lands exactly on the end point.
  float hop = 0;
  // With no jumps the node slides along the straight line. With height 40 and 2 jumps, t = 0.25
  // gives share 0.5 and hop 40, the top; t = 0.5 gives share 0, a landing midway.
  if (jumps_ > 0) {
    const float f = t * static_cast<float>(jumps_);
    const float share = f - std::floor(f);
    hop = height_ * 4 * share * (1 - share);
  }
  detail::placeShared(target_, mix(start_, end_, t) + Vec2(0, hop), drift_, written_);
}

RefPtr<JumpTo> JumpTo::create(float seconds, Vec2 position, float height, int jumps) {
  return steppedAsPlainInterval(new JumpTo(seconds, position, height, jumps));
}
RefPtr<Action> JumpTo::clone() const { return create(duration_, to_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  end_ = to_;
}

// --- ScaleTo / ScaleBy ---------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float seconds, float scaleX, float scaleY) {
  return steppedAsPlainInterval(new ScaleTo(seconds, scaleX, scaleY), PlainUpdate::Scale);
}
RefPtr<Action> ScaleTo::clone() const { return create(duration_, toX_, toY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // The end is kept apart from toX_ and toY_ so that ScaleBy can store factors there and still
  // share updateScale(). No drift is tracked: scale changes made by others are overwritten.
  endX_ = toX_;
  endY_ = toY_;
}

void ScaleTo::update(float t) { detail::ActionStepper::updateScale(this, t); }

RefPtr<ScaleBy> ScaleBy::create(float seconds, float factorX, float factorY) {
  return steppedAsPlainInterval(new ScaleBy(seconds, factorX, factorY), PlainUpdate::Scale);
}
RefPtr<Action> ScaleBy::clone() const { return create(duration_, toX_, toY_); }

RefPtr<Action> ScaleBy::reverse() const {
  // A zero factor has no inverse, so callers must be ready for null. Factors 2 and 4 reverse to
  // 0.5 and 0.25.
  if (toX_ == 0 || toY_ == 0) return nullptr;
  return create(duration_, 1 / toX_, 1 / toY_);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * toX_;
  endY_ = startY_ * toY_;
}

// --- RotateTo / RotateBy -------------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float seconds, float degrees) {
  return steppedAsPlainInterval(new RotateTo(seconds, degrees));
}
RefPtr<Action> RotateTo::clone() const { return create(duration_, to_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->getRotation();
  // Folds the difference into (-180, 180] to take the shorter way round: from 350 to 10, -340
  // becomes 20. An exact half turn always goes the positive way. NaN fails both tests and ends as
  // no turn.
  float turn = std::fmod(to_ - start_, 360.0f);
  if (turn > 180) turn -= 360;
  if (turn <= -180) turn += 360;
  turn_ = std::isfinite(turn) ? turn : 0;
}

void RotateTo::update(float t) {
  if (!target_) return;
  // The last update lands on the asked-for angle itself (start + turn may be
  // that angle plus a multiple of 360, which looks the same but reads back wrong).
  target_->setRotation(t == 1 ? to_ : start_ + turn_ * t);
}

RefPtr<RotateBy> RotateBy::create(float seconds, float degrees) {
  return steppedAsPlainInterval(new RotateBy(seconds, degrees), PlainUpdate::Rotate);
}
RefPtr<Action> RotateBy::clone() const { return create(duration_, angle_); }
RefPtr<Action> RotateBy::reverse() const { return create(duration_, -angle_); }

// Unlike RotateTo, the angle is not folded, so 720 makes two full turns, and rotation by others is
// kept as drift.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->getRotation();
  drift_ = 0;
  written_ = start_;
}

void RotateBy::update(float t) { detail::ActionStepper::updateRotate(this, t); }

// --- Fades ---------------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float seconds, uint8_t opacity) {
  return steppedAsInterval(new FadeTo(seconds, opacity));
}
RefPtr<Action> FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(toChannel(mix(start_, to_, t)));
}

RefPtr<FadeIn> FadeIn::create(float seconds) { return steppedAsInterval(new FadeIn(seconds)); }
RefPtr<Action> FadeIn::clone() const { return create(duration_); }
// Only the duration carries over; the opacity the node had before the fade is not remembered.
RefPtr<Action> FadeIn::reverse() const { return FadeOut::create(duration_); }

RefPtr<FadeOut> FadeOut::create(float seconds) { return steppedAsInterval(new FadeOut(seconds)); }
RefPtr<Action> FadeOut::clone() const { return create(duration_); }
RefPtr<Action> FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- Tints ---------------------------------------------------------------------

RefPtr<TintTo> TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
  return steppedAsInterval(new TintTo(seconds, Color3B{r, g, b}));
}
RefPtr<Action> TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor({toChannel(mix(start_.r, to_.r, t)), toChannel(mix(start_.g, to_.g, t)),
                     toChannel(mix(start_.b, to_.b, t))});
}

// A channel moves by at most 255, so larger deltas are cut there; this also
// keeps the negated deltas of reverse() in range.
TintBy::TintBy(float seconds, int dr, int dg, int db)
    : ActionInterval(seconds),
      dr_(std::clamp(dr, -255, 255)),
      dg_(std::clamp(dg, -255, 255)),
      db_(std::clamp(db, -255, 255)) {}

RefPtr<TintBy> TintBy::create(float seconds, int16_t dr, int16_t dg, int16_t db) {
  return steppedAsInterval(new TintBy(seconds, dr, dg, db));
}
RefPtr<Action> TintBy::clone() const {
  return steppedAsInterval(new TintBy(duration_, dr_, dg_, db_));
}
// Undoes the tint only if no channel hit its limit: 200 + 100 stops at 255, and the reverse then
// leads to 155.
RefPtr<Action> TintBy::reverse() const {
  return steppedAsInterval(new TintBy(duration_, -dr_, -dg_, -db_));
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getColor();
}

void TintBy::update(float t) {
  if (!target_) return;
  target_->setColor({toChannel(start_.r + dr_ * t), toChannel(start_.g + dg_ * t), toChannel(start_.b + db_ * t)});
}

// --- DelayTime -----------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float seconds) {
  // With the Nothing kind, planInterval() advances the clock and queues no update.
  return steppedAsPlainInterval(new DelayTime(seconds), PlainUpdate::Nothing);
}
RefPtr<Action> DelayTime::clone() const { return create(duration_); }
RefPtr<Action> DelayTime::reverse() const { return create(duration_); }

}  // namespace stage
