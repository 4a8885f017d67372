/*
 * Shows one of up to three state pictures as a single tinted quad. Loading fills the picture
 * slots, the enabled and highlighted flags choose among them at draw time, and a pressed button
 * can also be enlarged about its centre. The normal picture alone sets the content size, so
 * changing state never resizes the button.
 */
#include "stage/button.h"

#include <algorithm>

namespace stage {

namespace {
// An empty name means the state has no picture, which shownPicture() handles by falling back to
// another one.
RefPtr<Sprite> pictureOrNone(std::string_view file) {
  if (file.empty()) return nullptr;
  return Sprite::create(file);
}
}  // namespace

RefPtr<Button> Button::create(std::string_view normal, std::string_view pressed, std::string_view disabled) {
  auto button = makeRef<Button>();
  button->loadTextures(normal, pressed, disabled);
  return button;
}

RefPtr<Button> Button::createWithTextures(const RefPtr<Texture2D>& normal, const RefPtr<Texture2D>& pressed) {
  auto button = makeRef<Button>();
  button->normal_ = normal ? Sprite::createWithTexture(normal) : nullptr;
  button->pressed_ = pressed ? Sprite::createWithTexture(pressed) : nullptr;
  button->setContentSize(button->normal_ ? button->normal_->getContentSize() : Size::ZERO);
  return button;
}

Button::Button() { setTouchEnabled(true); }

Button::~Button() = default;

void Button::loadTextures(std::string_view normal, std::string_view pressed, std::string_view disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(std::string_view file) {
  normal_ = pictureOrNone(file);
  setContentSize(normal_ ? normal_->getContentSize() : Size::ZERO);
}

void Button::loadTexturePressed(std::string_view file) { pressed_ = pictureOrNone(file); }

void Button::loadTextureDisabled(std::string_view file) { disabled_ = pictureOrNone(file); }

void Button::setZoomScale(float scale) { zoomScale_ = std::max(0.0f, scale); }

bool Button::isZoomed() const {
  // With a pressed picture, that picture is the feedback and zooming needs pressedActionEnabled_
  // as well; without one, zooming is enough by itself.
  return enabled_ && highlighted_ && zoomScale_ > 0 && (!pressed_ || pressedActionEnabled_);
}

Sprite* Button::shownPicture() const {
  // Disabled wins over highlighted, but only if it has a picture; otherwise the choice goes on as
  // for an enabled button.
  if (!enabled_ && disabled_) return disabled_.get();
  if (highlighted_ && pressed_) return pressed_.get();
  return normal_.get();
}

void Button::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  Sprite* picture = shownPicture();
  if (!renderer || !picture || !picture->getTexture() || picture->getTexture()->isEmpty()) return;
  const Size size = getContentSize();
  const Size pic = picture->getContentSize();
  // Other state pictures keep their own size, centred on the button.
  AffineTransform local{1, 0, 0, 1, (size.width - pic.width) / 2, (size.height - pic.height) / 2};
  if (isZoomed()) {
    const float s = 1 + zoomScale_;
    const Vec2 c{size.width / 2, size.height / 2};
    // Scales about the centre, after the centring offset in local has been applied. With width 100
    // and zoomScale_ 0.1, s is 1.1 and the shift is 50 - 55 = -5, so the edges 0 and 100 go to -5
    // and 105.
    local = AffineTransform{s, 0, 0, s, c.x - s * c.x, c.y - s * c.y} * local;
  }
  const Color3B pc = picture->getColor();
  const Color3B bc = getDisplayedColor();
  // Multiplies channels with 255 as one: 128 by 128 gives 16384 / 255 = 64. The products are
  // computed as int, so they do not wrap at 8 bits.
  const Color3B tint{static_cast<uint8_t>(pc.r * bc.r / 255), static_cast<uint8_t>(pc.g * bc.g / 255),
                     static_cast<uint8_t>(pc.b * bc.b / 255)};
  const Color4B colour = premultipliedColor(tint, getDisplayedOpacity());
  if (colour.a == 0) return;
  renderer->addQuad(QuadState{picture->getTexture(), nullptr, blend_}, picture->makeQuad(transform * local, colour),
                    getGlobalZOrder());
}

}  // namespace stage
