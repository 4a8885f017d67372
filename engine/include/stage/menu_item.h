// MenuItem: one pressable entry of a Menu.
//
// The menu selects an item while a finger is down on it and activates it when
// the finger lifts still on it: activate() calls the item's callback with the
// item as sender. A disabled item is never selected. MenuItemImage shows its
// normal picture, its selected picture while selected (the normal one when it
// has none) and its disabled picture when disabled; its content size is the
// normal picture's. Pictures are drawn at the item's own global z-order.
#pragma once

#include <functional>
#include <string_view>

#include "stage/node.h"
#include "stage/sprite.h"

namespace stage {

class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  MenuItem();
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // Calls the callback (when enabled).
  virtual void activate();
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // The item's box in its parent's (the menu's) space.
  Rect rect() const { return getBoundingBox(); }

 protected:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

class MenuItemImage : public MenuItem {
 public:
  static RefPtr<MenuItemImage> create(std::string_view normal, std::string_view selected, Callback callback = {});
  static RefPtr<MenuItemImage> create(std::string_view normal, std::string_view selected, std::string_view disabled,
                                      Callback callback);
  MenuItemImage();

  void setNormalImage(const RefPtr<Sprite>& sprite);
  void setSelectedImage(const RefPtr<Sprite>& sprite) { selectedImage_ = sprite; }
  void setDisabledImage(const RefPtr<Sprite>& sprite) { disabledImage_ = sprite; }
  Sprite* getNormalImage() const { return normalImage_.get(); }
  Sprite* getSelectedImage() const { return selectedImage_.get(); }
  Sprite* getDisabledImage() const { return disabledImage_.get(); }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

 private:
  RefPtr<Sprite> normalImage_, selectedImage_, disabledImage_;
};

}  // namespace stage
