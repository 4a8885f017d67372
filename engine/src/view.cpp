/*
 * Converts between frame pixels, with y down from the top, and design points, with y up from the
 * bottom. The setters rerun updateScale, which turns frame size, design size and policy into the
 * two scales. getViewportRect centres the scaled design in the frame, and both conversions start
 * from that rectangle.
 */
#include "stage/view.h"

#include <algorithm>

namespace stage {

RefPtr<View> View::create(const std::string& name, Size frameSize) { return makeRef<View>(name, frameSize); }

View::View(std::string name, Size frameSize) : name_(std::move(name)), frameSize_(frameSize) {}

void View::setFrameSize(Size pixels) {
  frameSize_ = pixels;
  updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) return;
  designSize_ = {width, height};
  hasDesign_ = true;
  policy_ = policy;
  updateScale();
}

Size View::getDesignResolutionSize() const { return hasDesign_ ? designSize_ : frameSize_; }

void View::updateScale() {
  if (!hasDesign_ || designSize_.width <= 0 || designSize_.height <= 0) {
    scaleX_ = scaleY_ = 1;
    return;
  }
  scaleX_ = frameSize_.width / designSize_.width;
  scaleY_ = frameSize_.height / designSize_.height;
  switch (policy_) {
    case ResolutionPolicy::ExactFit: break;
    // For an 800 x 600 design in a 1600 x 900 frame the scales are 2 and 1.5. ShowAll takes 1.5,
    // leaving bars 200 pixels wide at the sides; NoBorder takes 2, and the viewport starts at y =
    // -150.
    case ResolutionPolicy::ShowAll: scaleX_ = scaleY_ = std::min(scaleX_, scaleY_); break;
    case ResolutionPolicy::NoBorder: scaleX_ = scaleY_ = std::max(scaleX_, scaleY_); break;
  }
}

Rect View::getViewportRect() const {
  const Size design = getDesignResolutionSize();
  const float w = design.width * scaleX_;
  const float h = design.height * scaleY_;
  return {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

Vec2 View::screenToDesign(Vec2 pixels) const {
  const Rect vp = getViewportRect();
  // A zero-sized frame gives a zero scale, which must not become a divisor.
  const float sx = scaleX_ > 0 ? scaleX_ : 1;
  const float sy = scaleY_ > 0 ? scaleY_ : 1;
  // Screen y grows downwards from the top of the frame.
  return {(pixels.x - vp.getMinX()) / sx, (frameSize_.height - pixels.y - vp.getMinY()) / sy};
}

Rect View::designRectToScreenPixels(const Rect& points) const {
  const Rect vp = getViewportRect();
  const float x = vp.getMinX() + points.getMinX() * scaleX_;
  // The highest design edge becomes the smallest y after the flip.
  const float top = vp.getMinY() + points.getMaxY() * scaleY_;
  return {x, frameSize_.height - top, points.size.width * scaleX_, points.size.height * scaleY_};
}

}  // namespace stage
