/*
 * Lets a single touch pick one of the menu's items. A touch that begins on an item is tracked;
 * moving it changes the selection, lifting it activates the item under selection, and cancelling
 * only clears it. The align methods lay the children out in a row or column centred on the menu's
 * origin.
 */
#include "stage/menu.h"

#include <algorithm>

#include "stage/director.h"

namespace stage {

RefPtr<Menu> Menu::create() { return makeRef<Menu>(); }

RefPtr<Menu> Menu::create(std::initializer_list<RefPtr<MenuItem>> items) {
  auto menu = makeRef<Menu>();
  for (const auto& item : items)
    if (item) menu->addItem(item);
  return menu;
}

RefPtr<Menu> Menu::createWithItem(const RefPtr<MenuItem>& item) { return create({item}); }

Menu::Menu() {
  const Size win = Director::getInstance()->getWinSize();
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The origin of the items is the menu's position; it starts at the window centre.
  setContentSize(Size::ZERO);
  setPosition(win.width / 2, win.height / 2);
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

Menu::~Menu() {
  // The listener's callbacks hold a plain this pointer, so it must not outlive the menu. The
  // director may already be gone at shutdown.
  if (Director::exists()) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
  const Vec2 p = convertToNodeSpace(touch->getLocation());
  const auto& children = getChildren();
  // Later children are drawn on top and answer first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(p)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
  // While one touch is tracked, further ones are refused, so selected_ belongs to one finger.
  if (tracking_ || !enabled_) return false;
  // A hidden ancestor hides the menu too, though its own flag still says visible.
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  MenuItem* item = itemForTouch(touch);
  if (!item) return false;
  selected_ = RefPtr<MenuItem>(item);
  item->selected();
  tracking_ = true;
  return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
  MenuItem* item = itemForTouch(touch);
  // Staying on the same item does nothing; sliding off every item gives null, which unselects the
  // old one.
  if (item == selected_.get()) return;
  if (selected_) selected_->unselected();
  selected_ = RefPtr<MenuItem>(item);
  if (selected_) selected_->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
  // Activating an item may run code that releases this menu, so a reference is held until the
  // method returns.
  RefPtr<Menu> self(this);
  tracking_ = false;
  // The state is cleared before activate(), so a callback that comes back to this menu finds no
  // touch in progress.
  RefPtr<MenuItem> item = std::move(selected_);
  selected_ = nullptr;
  if (!item) return;
  item->unselected();
  item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
  tracking_ = false;
  if (selected_) selected_->unselected();
  selected_ = nullptr;
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
  // Starts one padding short because each child adds one. Two items 100 wide with padding 10 give
  // -10 + 110 + 110 = 210, so x starts at -105 and the items land at -55 and 55.
  float width = -padding;
  for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
  float x = -width / 2;
  for (Node* child : getChildren()) {
    const float w = child->getContentSize().width * child->getScaleX();
    child->setPosition(x + w / 2, 0);
    x += w + padding;
  }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
  float height = -padding;
  for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
  // Starts at the top and works down, so the first child is the highest.
  float y = height / 2;
  for (Node* child : getChildren()) {
    const float h = child->getContentSize().height * child->getScaleY();
    child->setPosition(0, y - h / 2);
    y -= h + padding;
  }
}

}  // namespace stage
