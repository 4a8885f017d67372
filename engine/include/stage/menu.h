// Menu: a layer that holds menu items and turns touches into item presses.
//
// A menu starts at the centre of the window with its items at its origin; its
// position places that origin. A touch that lands on an enabled, visible item
// is claimed and swallowed: the item under the finger is selected as it moves
// and activated when the finger lifts on it; lifting elsewhere or a cancelled
// touch activates nothing. Touches on no item pass through to what is below.
// Hidden menus (or menus under a hidden node) and disabled menus take none.
#pragma once

#include <initializer_list>

#include "stage/event_dispatcher.h"
#include "stage/layer.h"
#include "stage/menu_item.h"

namespace stage {

class Menu : public Layer {
 public:
  static RefPtr<Menu> create();
  static RefPtr<Menu> create(std::initializer_list<RefPtr<MenuItem>> items);
  static RefPtr<Menu> createWithItem(const RefPtr<MenuItem>& item);
  Menu();
  ~Menu() override;

  void addItem(const RefPtr<MenuItem>& item) { addChild(item); }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Lays the items out in a row or a column, centred on the origin, `padding` points apart.
  void alignItemsHorizontallyWithPadding(float padding);
  void alignItemsVerticallyWithPadding(float padding);

 private:
  MenuItem* itemForTouch(Touch* touch) const;
  bool onTouchBegan(Touch* touch, Event* event);
  void onTouchMoved(Touch* touch, Event* event);
  void onTouchEnded(Touch* touch, Event* event);
  void onTouchCancelled(Touch* touch, Event* event);

  RefPtr<EventListenerTouchOneByOne> listener_;
  RefPtr<MenuItem> selected_;
  bool enabled_ = true;
  bool tracking_ = false;
};

}  // namespace stage
