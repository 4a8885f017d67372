// Widget: the touch behaviour that buttons and scroll views share.
//
// A touch-enabled widget registers a one-by-one touch listener on itself that
// claims touches landing inside its content rectangle (and inside every
// scroll view around it), swallowing them by default. It reports the touch to
// its handler as BEGAN, MOVED, then ENDED when the finger lifts inside the
// widget, or CANCELED when it lifts outside or a scroll view around it takes
// the drag over. A widget inside a scroll view also hands its touches to the
// scroll view, so a drag that starts on a button still scrolls and a tap still
// reaches the button.
//
// Hidden, disabled or not-running widgets (or ones under a hidden ancestor)
// claim nothing.
#pragma once

#include <functional>

#include "stage/event_dispatcher.h"
#include "stage/node.h"

namespace stage {

class ScrollView;

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

  Widget();
  ~Widget() override;

  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  // Registers or removes the touch listener.
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return listener_ != nullptr; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallow_; }
  // A disabled widget keeps its listener but claims no touch.
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // Whether the touches also go to the scroll view around it (default true).
  void setPropagateTouchEvents(bool propagate) { propagate_ = propagate; }

  // True when a world point (design points) is inside the content rectangle.
  virtual bool hitTest(Vec2 worldPoint) const;
  // True when every scroll view around the widget shows that world point.
  bool isClippingParentContainsPoint(Vec2 worldPoint) const;
  Vec2 getTouchBeganPosition() const { return touchBegan_; }
  Vec2 getTouchMovePosition() const { return touchMoved_; }
  Vec2 getTouchEndPosition() const { return touchEnded_; }

 protected:
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  // What a button shows for its state; called as the state changes.
  virtual void onPressStateChanged() {}
  void report(TouchEventType type);
  // The nearest scroll view around this widget, or null.
  ScrollView* scrollViewAround() const;
  bool isVisibleInTree() const;

  TouchCallback touchCallback_;
  RefPtr<EventListenerTouchOneByOne> listener_;
  bool swallow_ = true;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool propagate_ = true;
  Vec2 touchBegan_, touchMoved_, touchEnded_;
};

}  // namespace stage
