/*
 * Scrolls a container node inside a fixed view, with dragging, gliding and bouncing back. Children
 * added to the view go into the container, and scrolling just moves that container. Touches on the
 * view and touches passed on from other widgets feed the same three steps: startDrag, dragTo and
 * endDrag. endDrag leaves either a glide or a bounce for update to carry on frame by frame. The
 * container's y runs from view height minus container height, which shows the top, up to 0, which
 * shows the bottom.
 */
#include "stage/scroll_view.h"

#include <cstring>

#include <algorithm>
#include <cmath>

#include "stage/renderer.h"

namespace stage {

namespace {
// How fast a glide slows down (points per second, per second).
constexpr float kDeceleration = 2400;
// A glide at this speed lasts about 3000 / 2400 = 1.25 seconds and covers about 1875 points.
constexpr float kMaxGlideSpeed = 3000;

// Fast at first, then slowing: halfway through the time, 0.875 of the way is done.
float easeOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }
}  // namespace

RefPtr<ScrollView> ScrollView::create() { return makeRef<ScrollView>(); }

ScrollView::ScrollView() {
  setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  inner_ = Node::create();
  inner_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
  Node::addChild(inner_.get(), 0);
  setTouchEnabled(true);
  // A drag that starts on empty space inside the view must not reach the scene behind.
  setSwallowTouches(true);
}

ScrollView::~ScrollView() = default;

void ScrollView::setContentSize(Size size) {
  Node::setContentSize(size);
  // Applying the container's size again keeps it at least as large as the view; it also puts the
  // list back at its top.
  if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(Size size) {
  const Size view = getContentSize();
  // The container is never smaller than the view. This keeps minPosition at or below 0, which
  // std::clamp in clampToBounds relies on for its range.
  const Size inner{std::max(size.width, view.width), std::max(size.height, view.height)};
  inner_->setContentSize(inner);
  // The top edges line up, as a list is read from the top.
  inner_->setPosition(0, view.height - inner.height);
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

// Not limited to the bounds, unlike the positions reached by gliding.
void ScrollView::setInnerContainerPosition(Vec2 position) { inner_->setPosition(position); }

void ScrollView::addChild(Node* child, int localZOrder) {
  // The container itself has to hang on the view; sending it to inner_ would make it its own
  // child.
  if (!inner_ || child == inner_.get()) {
    Node::addChild(child, localZOrder);
    return;
  }
  inner_->addChild(child, localZOrder);
}

// A view 300 high with a container 1000 high gives y = -700, where the top edges meet.
Vec2 ScrollView::minPosition() const {
  const Size view = getContentSize();
  const Size inner = inner_->getContentSize();
  return {view.width - inner.width, view.height - inner.height};
}

Vec2 ScrollView::clampToBounds(Vec2 p) const {
  const Vec2 lo = minPosition();
  return {std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f)};
}

// Movement is multiplied by this, so a blocked axis contributes 0.
Vec2 ScrollView::axisMask() const {
  switch (direction_) {
    case Direction::VERTICAL: return {0, 1};
    case Direction::HORIZONTAL: return {1, 0};
    case Direction::BOTH: return {1, 1};
    case Direction::NONE: break;
  }
  return {0, 0};
}

void ScrollView::jumpToTop() {
  const Vec2 p = inner_->getPosition();
  // y grows upwards, so the lowest position is the one that shows the top.
  inner_->setPosition(p.x, minPosition().y);
}

void ScrollView::jumpToBottom() {
  const Vec2 p = inner_->getPosition();
  inner_->setPosition(p.x, 0);
}

void ScrollView::onEnter() {
  Widget::onEnter();
  scheduleUpdate();
}

void ScrollView::onExit() {
  unscheduleUpdate();
  // Cleared so that a drag or glide cut off here does not resume when the view enters again.
  dragging_ = dragStarted_ = autoScrolling_ = bouncing_ = false;
  Widget::onExit();
}

// --- Dragging ----------------------------------------------------------------

void ScrollView::startDrag(Vec2 worldPoint) {
  dragging_ = true;
  dragStarted_ = false;
  // Touching the view catches a running glide or bounce.
  autoScrolling_ = bouncing_ = false;
  dragOrigin_ = worldPoint;
  lastPoint_ = convertToNodeSpace(worldPoint);
  velocity_ = Vec2::ZERO;
  lastMoveTime_ = clock_;
}

void ScrollView::dragTo(Vec2 worldPoint) {
  if (!dragging_) return;
  const Vec2 mask = axisMask();
  if (!dragStarted_) {
    const Vec2 d = worldPoint - dragOrigin_;
    // Small movements stay a tap. With direction NONE both products are 0, so a drag never starts.
    if (std::fabs(d.x * mask.x) <= kDragThreshold && std::fabs(d.y * mask.y) <= kDragThreshold) return;
    dragStarted_ = true;
  }
  // On the first pass lastPoint_ is still where the touch began, so the distance covered below the
  // threshold is not lost.
  const Vec2 point = convertToNodeSpace(worldPoint);
  Vec2 delta{(point.x - lastPoint_.x) * mask.x, (point.y - lastPoint_.y) * mask.y};
  lastPoint_ = point;
  Vec2 next = inner_->getPosition() + delta;
  const Vec2 clamped = clampToBounds(next);
  if (bounce_) {
    // Past an end the container follows the finger at half speed.
    next = clamped + (next - clamped) * 0.5f;
    next = {next.x, next.y};
  } else {
    next = clamped;
  }
  // clock_ advances only in update, so several moves within one frame see no time pass. Their
  // distances are added up as if the frame took 1/60 second: 10 points add 600 points per second.
  const double elapsed = clock_ - lastMoveTime_;
  if (elapsed > 0) velocity_ = delta / static_cast<float>(std::max(elapsed, 1.0 / 120));
  else velocity_ += delta * 60.0f;
  lastMoveTime_ = clock_;
  inner_->setPosition(next);
}

void ScrollView::endDrag() {
  if (!dragging_) return;
  dragging_ = false;
  const bool moved = dragStarted_;
  dragStarted_ = false;
  // A finger that rested before lifting gives no glide.
  if (clock_ - lastMoveTime_ > 0.1) velocity_ = Vec2::ZERO;
  const float speed = velocity_.length();
  // Scaling the whole vector keeps the glide's direction.
  if (speed > kMaxGlideSpeed) velocity_ = velocity_ * (kMaxGlideSpeed / speed);
  const Vec2 p = inner_->getPosition();
  // Outside the bounds, returning takes precedence over gliding.
  if (!(clampToBounds(p) == p)) {
    bouncing_ = true;
    bounceFrom_ = p;
    bounceTo_ = clampToBounds(p);
    bounceElapsed_ = 0;
  } else if (moved && speed > 1) {
    autoScrolling_ = true;
  }
}

void ScrollView::update(float dt) {
  // Advances even when nothing moves, because drags are timed by it.
  clock_ += dt;
  if (bouncing_) {
    bounceElapsed_ += dt;
    const float t = std::min(1.0f, bounceElapsed_ / kBounceBackSeconds);
    inner_->setPosition(lerp(bounceFrom_, bounceTo_, easeOut(t)));
    if (t >= 1) bouncing_ = false;
    return;
  }
  if (!autoScrolling_) return;
  const float speed = velocity_.length();
  // At 600 points per second, a frame of 1/60 second takes off 40 and leaves 560.
  const float slowed = std::max(0.0f, speed - kDeceleration * dt);
  velocity_ = speed > 0 ? velocity_ * (slowed / speed) : Vec2::ZERO;
  Vec2 next = inner_->getPosition() + velocity_ * dt;
  const Vec2 clamped = clampToBounds(next);
  if (!(clamped == next)) {
    // Reaching an end stops the glide; with bounce it overshoots a little first.
    autoScrolling_ = false;
    if (bounce_) {
      bouncing_ = true;
      // Half of the overshoot stays visible and becomes the start of the bounce.
      bounceFrom_ = clamped + (next - clamped) * 0.5f;
      bounceTo_ = clamped;
      bounceElapsed_ = 0;
      inner_->setPosition(bounceFrom_);
      return;
    }
    next = clamped;
  }
  inner_->setPosition(next);
  if (slowed <= 1) autoScrolling_ = false;
}

// --- Touches -------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touch->getLocation();
  // Refusing the touch leaves it to others: a point inside the view does not count if a clipping
  // parent hides it there.
  if (!enabled_ || !isVisibleInTree() || !hitTest(p) || !isClippingParentContainsPoint(p)) return false;
  startDrag(p);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) { dragTo(touch->getLocation()); }

void ScrollView::onTouchEnded(Touch* touch, Event*) {
  // The last position is applied first, as endDrag ignores where the finger is.
  dragTo(touch->getLocation());
  endDrag();
}

void ScrollView::onTouchCancelled(Touch*, Event*) { endDrag(); }

// Lets a drag that began on another widget scroll the view. No hit test is made here, unlike in
// onTouchBegan.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  if (!enabled_) return;
  switch (type) {
    case TouchEventType::BEGAN: startDrag(touch->getLocation()); break;
    case TouchEventType::MOVED: dragTo(touch->getLocation()); break;
    case TouchEventType::ENDED:
      dragTo(touch->getLocation());
      endDrag();
      break;
    case TouchEventType::CANCELED: endDrag(); break;
  }
  (void)sender;
}

// --- Drawing -------------------------------------------------------------------

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  if (!isVisible()) return;
  if (!renderer || !clipping_) {
    Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  const AffineTransform world = parentTransform * getNodeToParentTransform();
  const Size size = getContentSize();
  // The clip is an upright box in world coordinates.
  const Rect box = world.applyToRect({0, 0, size.width, size.height});
  // The clip must stay around exactly this content, whatever its global z-orders.
  renderer->pushGroup(getGlobalZOrder(), false);
  renderer->boundGroup(box);
  // The scissor is described by its box: frames with it stay comparable.
  float boxValues[] = {box.getMinX(), box.getMinY(), box.size.width, box.size.height};
  uint64_t key[2];
  // Four floats fill the two 64-bit words exactly, so the key changes with the box.
  std::memcpy(key, boxValues, sizeof key);
  renderer->addKeyedCommand(getGlobalZOrder(), key[0] * 31 + key[1], [renderer, box] { renderer->pushScissor(box); });
  Node::visit(renderer, parentTransform, parentFlags);
  // Queued after the children and before the group closes, so that the clip covers them and
  // nothing later.
  renderer->addKeyedCommand(getGlobalZOrder(), 0x5C155, [renderer] { renderer->popScissor(); });
  renderer->popGroup();
}

}  // namespace stage
