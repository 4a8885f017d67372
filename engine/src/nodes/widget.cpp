/*
 * Turns touches on a node into BEGAN, MOVED, ENDED and CANCELED reports to touchCallback_.
 * setTouchEnabled registers a listener whose lambdas forward to the four handlers at the end, and
 * onTouchBegan decides whether the touch is taken at all. The handlers share highlighted_, which
 * follows whether the finger is inside and so decides at release between ENDED and CANCELED. With
 * propagate_ set, the nearest enclosing ScrollView sees each event before the callback does.
 */
#include "stage/widget.h"

#include "stage/director.h"
#include "stage/scroll_view.h"

namespace stage {

Widget::Widget() {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Widget::~Widget() {
  // The listener's lambdas hold a raw this, so it has to leave the dispatcher before the widget is
  // gone.
  if (listener_ && Director::exists()) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

void Widget::setTouchEnabled(bool enabled) {
  // Without this return, enabling twice would overwrite listener_ and leave the first listener
  // registered with no way to remove it.
  if (enabled == isTouchEnabled()) return;
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  if (!enabled) {
    dispatcher->removeEventListener(listener_.get());
    listener_ = nullptr;
    return;
  }
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(swallow_);
  listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  // A listener made later picks the value up from swallow_ instead.
  if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(Vec2 worldPoint) const {
  const Vec2 p = convertToNodeSpace(worldPoint);
  const Size s = getContentSize();
  // The test runs in the node's own space, with the origin at a corner of the content box whatever
  // the anchor point is.
  return Rect(0, 0, s.width, s.height).containsPoint(p);
}

ScrollView* Widget::scrollViewAround() const {
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* view = dynamic_cast<ScrollView*>(p)) return view;
  return nullptr;
}

bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
  for (Node* p = getParent(); p; p = p->getParent()) {
    auto* view = dynamic_cast<ScrollView*>(p);
    // The walk goes on past the first scroll view, since with nested ones each clipping view must
    // contain the point.
    if (view && view->isClippingEnabled() && !view->hitTest(worldPoint)) return false;
  }
  return true;
}

bool Widget::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

void Widget::report(TouchEventType type) {
  // The handler may remove this widget: keep it alive until the call returns.
  RefPtr<Widget> self(this);
  if (touchCallback_) touchCallback_(this, type);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touch->getLocation();
  if (!enabled_ || !isVisibleInTree() || !hitTest(p) || !isClippingParentContainsPoint(p)) return false;
  touchBegan_ = p;
  highlighted_ = true;
  onPressStateChanged();
  if (propagate_)
    if (ScrollView* view = scrollViewAround()) view->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
  report(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
  touchMoved_ = touch->getLocation();
  // Taken before the scroll view and the press hook run, because members are still used after
  // them.
  RefPtr<Widget> self(this);
  ScrollView* view = propagate_ ? scrollViewAround() : nullptr;
  if (view) view->interceptTouchEvent(TouchEventType::MOVED, this, touch);
  // A scroll view that took the drag over has switched the highlight off for good.
  if (view && view->isScrolling()) {
    if (highlighted_) {
      highlighted_ = false;
      onPressStateChanged();
    }
  } else {
    const bool inside = hitTest(touchMoved_);
    if (inside != highlighted_) {
      highlighted_ = inside;
      onPressStateChanged();
    }
  }
  report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
  touchEnded_ = touch->getLocation();
  RefPtr<Widget> self(this);
  if (propagate_)
    if (ScrollView* view = scrollViewAround()) view->interceptTouchEvent(TouchEventType::ENDED, this, touch);
  // Saved before the flag is cleared. A finger that slid off, or a drag the scroll view took over,
  // left it false, so the release is reported as CANCELED.
  const bool inside = highlighted_;
  highlighted_ = false;
  onPressStateChanged();
  report(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
  RefPtr<Widget> self(this);
  if (propagate_)
    if (ScrollView* view = scrollViewAround()) view->interceptTouchEvent(TouchEventType::CANCELED, this, touch);
  highlighted_ = false;
  onPressStateChanged();
  report(TouchEventType::CANCELED);
}

}  // namespace stage
