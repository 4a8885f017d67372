// ScrollView: a window onto a larger inner container that the finger drags.
//
// Children added to the scroll view go into its inner container, whose size
// is at least the view's content size; at first the container's top edge
// lines up with the view's top. Dragging moves the container along the
// scroll direction within its bounds; with bounce on, it follows the finger
// past the ends (at half speed) and slides back over 0.3 s after release.
// Released with speed, it glides on and slows to a stop. Drawing is clipped
// to the view's rectangle (axis-aligned in the window).
//
// A touch that starts on a widget inside (a button) reaches that widget; once
// the finger has moved more than kDragThreshold points the scroll view takes
// the drag over and the widget gets CANCELED. A scroll bar is not drawn.
#pragma once

#include "stage/widget.h"

namespace stage {

class ScrollView : public Widget {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  // Points the finger must move before a drag becomes a scroll.
  static constexpr float kDragThreshold = 8;
  static constexpr float kBounceBackSeconds = 0.3f;

  static RefPtr<ScrollView> create();
  ScrollView();
  ~ScrollView() override;

  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  // The visible size; the inner container grows to at least this size.
  void setContentSize(Size size) override;
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const;
  Node* getInnerContainer() const { return inner_.get(); }
  // The inner container's position (its bottom-left corner in the view).
  Vec2 getInnerContainerPosition() const;
  void setInnerContainerPosition(Vec2 position);

  void setBounceEnabled(bool enabled) { bounce_ = enabled; }
  bool isBounceEnabled() const { return bounce_; }
  void setScrollBarEnabled(bool enabled) { scrollBar_ = enabled; }
  bool isScrollBarEnabled() const { return scrollBar_; }
  void setClippingEnabled(bool enabled) { clipping_ = enabled; }
  bool isClippingEnabled() const { return clipping_; }
  void jumpToTop();
  void jumpToBottom();
  // True while the list moves: dragged past kDragThreshold, gliding or springing back.
  // A finger resting (or jittering) on it is no scroll yet.
  bool isScrolling() const { return (dragging_ && dragStarted_) || autoScrolling_ || bouncing_; }

  // Children go into the inner container.
  void addChild(Node* child, int localZOrder) override;
  using Node::addChild;

  // A widget inside passes its touches on through this.
  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

 protected:
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

 private:
  void startDrag(Vec2 worldPoint);
  void dragTo(Vec2 worldPoint);
  void endDrag();
  // The lowest and highest container positions that keep the view filled.
  Vec2 minPosition() const;
  Vec2 maxPosition() const { return Vec2::ZERO; }
  Vec2 clampToBounds(Vec2 p) const;
  Vec2 axisMask() const;

  RefPtr<Node> inner_;
  Direction direction_ = Direction::VERTICAL;
  bool bounce_ = false;
  bool scrollBar_ = true;
  bool clipping_ = true;

  bool dragging_ = false;
  bool dragStarted_ = false;  // moved past the threshold
  Vec2 dragOrigin_;           // world point where the finger went down
  Vec2 lastPoint_;            // in this view's space
  Vec2 velocity_;             // points per second, for the glide
  double lastMoveTime_ = 0;
  bool autoScrolling_ = false;
  Vec2 bounceFrom_, bounceTo_;
  float bounceElapsed_ = 0;
  bool bouncing_ = false;
  double clock_ = 0;
};

}  // namespace stage
