/*
 * Runs a menu entry's callback and draws the entry as one of up to three pictures. The normal
 * picture fixes the content size; draw picks a picture from the enabled and selected flags, and
 * queues one quad for it, centred in that size.
 */
#include "stage/menu_item.h"

#include "stage/shader_program.h"

namespace stage {

MenuItem::MenuItem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove the item (or its whole scene): keep it alive meanwhile.
  RefPtr<MenuItem> self(this);
  callback_(this);
}

RefPtr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected, Callback callback) {
  return create(normal, selected, {}, std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::create(std::string_view normal, std::string_view selected,
                                            std::string_view disabled, Callback callback) {
  auto item = makeRef<MenuItemImage>();
  item->setNormalImage(Sprite::create(normal));
  // An empty name leaves the picture null, and draw then falls back to the normal one.
  if (!selected.empty()) item->setSelectedImage(Sprite::create(selected));
  if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
  item->setCallback(std::move(callback));
  return item;
}

MenuItemImage::MenuItemImage() = default;

void MenuItemImage::setNormalImage(const RefPtr<Sprite>& sprite) {
  normalImage_ = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void MenuItemImage::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  Sprite* picture = normalImage_.get();
  // The disabled picture wins over the selected one when both flags apply.
  if (!enabled_ && disabledImage_) picture = disabledImage_.get();
  else if (selected_ && selectedImage_) picture = selectedImage_.get();
  if (!renderer || !picture || !picture->getTexture() || picture->getTexture()->isEmpty()) return;
  const Size size = getContentSize();
  const Size pic = picture->getContentSize();
  // Pictures of another size stay centred: an 80x30 picture in a 100x40 item is shifted by (10,
  // 5).
  const AffineTransform local{1, 0, 0, 1, (size.width - pic.width) / 2, (size.height - pic.height) / 2};
  const Color4B colour = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
  if (colour.a == 0) return;
  // The built-in program is passed as null, the form Sprite::draw uses for a sprite without its
  // own program, so both describe the same state alike.
  renderer->addQuad(QuadState{picture->getTexture(), picture->getGLProgram() ==
                                                              GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColor)
                                                          ? nullptr
                                                          : picture->getGLProgram(),
                              picture->getBlendFunc()},
                    picture->makeQuad(transform * local, colour), getGlobalZOrder());
}

}  // namespace stage
