// ProgressTimer: shows part of a sprite's picture by a percentage, as a bar or
// as a clock-hand sweep.
//
// Bar: the shown part grows from the midpoint (fractions of the picture,
// (0, 0) bottom left) along the axes whose bar change rate is 1; an axis with
// rate 0 always shows whole. Midpoint (0, y) with rate (1, 0) fills from the
// left; midpoint (1, y) fills from the right; (x, 0) with rate (0, 1) from
// the bottom. Radial: a sweep around the midpoint, clockwise from twelve
// o'clock (anticlockwise when reversed). The percentage is kept in 0..100.
//
// The picture, texture rectangle, flips, colour, opacity and blend function are
// the sprite's; the timer's own displayed colour and opacity tint it further.
// The timer's content size is the sprite's; the sprite is not a child.
#pragma once

#include "stage/action_interval.h"
#include "stage/node.h"
#include "stage/sprite.h"

namespace stage {

class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };

  static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite);
  ProgressTimer();

  void setSprite(const RefPtr<Sprite>& sprite);
  Sprite* getSprite() const { return sprite_.get(); }
  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  // Percent shown, 0..100 (values outside are clamped).
  void setPercentage(float percent);
  float getPercentage() const { return percentage_; }
  // Fractions of the picture, each 0..1.
  void setMidpoint(Vec2 midpoint);
  Vec2 getMidpoint() const { return midpoint_; }
  // Per axis 0 (always whole) or 1 (grows with the percentage).
  void setBarChangeRate(Vec2 rate);
  Vec2 getBarChangeRate() const { return barChangeRate_; }
  // Radial: anticlockwise instead of clockwise.
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

  // The shown part of the picture as a polygon in fractions (for tests and hit tests).
  std::vector<Vec2> shownPolygon() const;

 private:
  RefPtr<Sprite> sprite_;
  Type type_ = Type::RADIAL;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1, 1};
  bool reverse_ = false;
};

// Runs a progress timer's percentage from its current value to `percent`.
class ProgressTo : public ActionInterval {
 public:
  static RefPtr<ProgressTo> create(float seconds, float percent);
  RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ProgressTo(float seconds, float percent) : ActionInterval(seconds), to_(percent) {}
  float from_ = 0;
  float to_;
};

// Runs a progress timer's percentage from `from` to `to`.
class ProgressFromTo : public ActionInterval {
 public:
  static RefPtr<ProgressFromTo> create(float seconds, float fromPercent, float toPercent);
  RefPtr<Action> clone() const override;
  RefPtr<Action> reverse() const override;
  void update(float t) override;

 protected:
  ProgressFromTo(float seconds, float from, float to) : ActionInterval(seconds), from_(from), to_(to) {}
  float from_;
  float to_;
};

}  // namespace stage
