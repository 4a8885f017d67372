// Button: a widget that shows one picture per state (normal, pressed,
// disabled) and reports touches to its handler (see widget.h).
//
// While pressed (the finger is down inside it) it shows the pressed picture,
// or, when it has none or the pressed action is on, the normal picture zoomed
// by 1 + zoom scale about its centre (zoom scale 0.1 by default, 0: no zoom).
// The content size is the normal picture's size. Its pictures are drawn at
// the button's own global z-order, so a button at global z-order 1 draws
// above the scene and gets touches before it.
#pragma once

#include <string_view>

#include "stage/sprite.h"
#include "stage/widget.h"

namespace stage {

class Button : public Widget {
 public:
  // Pictures by file name; empty names mean none. A missing file is reported and shows nothing.
  static RefPtr<Button> create(std::string_view normal, std::string_view pressed = {}, std::string_view disabled = {});
  // Pictures made in code (null: none).
  static RefPtr<Button> createWithTextures(const RefPtr<Texture2D>& normal, const RefPtr<Texture2D>& pressed = {});
  Button();
  ~Button() override;

  void loadTextures(std::string_view normal, std::string_view pressed = {}, std::string_view disabled = {});
  void loadTextureNormal(std::string_view file);
  void loadTexturePressed(std::string_view file);
  void loadTextureDisabled(std::string_view file);

  // Extra scale while pressed (0.1: 110 %). Negative values count as 0.
  void setZoomScale(float scale);
  float getZoomScale() const { return zoomScale_; }
  // Zooms on press even when there is a pressed picture.
  void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
  bool isPressedActionEnabled() const { return pressedActionEnabled_; }
  // True while the zoom of a press is shown.
  bool isZoomed() const;

  Sprite* getRendererNormal() const { return normal_.get(); }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

 private:
  Sprite* shownPicture() const;

  RefPtr<Sprite> normal_, pressed_, disabled_;
  float zoomScale_ = 0.1f;
  bool pressedActionEnabled_ = false;
  BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace stage
