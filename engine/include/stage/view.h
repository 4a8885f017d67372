// View: the drawing surface as the game sees it.
//
// It knows the frame size (the window or pbuffer in pixels), the design
// resolution and its policy, and converts between screen pixels (origin top
// left, y down) and design points (origin bottom left, y up). With the
// exact-fit policy the design area is stretched to the whole frame, x and y
// independently, with no borders and no cropping.
//
// Platform backends (SDL window, headless EGL pbuffer, later Android and web)
// derive from it and provide the GL context and buffer swaps; the base class
// alone is a valid view without any drawing, for logic-only runs.
#pragma once

#include <cstdint>
#include <string>

#include "stage/math.h"
#include "stage/ref.h"

namespace stage {

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

class View : public Ref {
 public:
  // What a window's or pbuffer's framebuffer holds besides colour. Without a
  // depth or stencil buffer Mesa's software rasteriser fills upright quads as
  // rectangles: 200 changing labels take about 40 % less time a frame (see
  // Renderer::kSoftwareQuadsPerCall). Frames with clipping nodes are then
  // drawn through a picture of the renderer's with a stencil
  // (Renderer::requestStencil).
  enum class Buffers : uint8_t { DepthStencil, ColourOnly };

  // A view without a GL context, of the given frame size in pixels.
  static RefPtr<View> create(const std::string& name, Size frameSize);
  View(std::string name, Size frameSize);

  const std::string& getName() const { return name_; }

  // Window size in pixels.
  Size getFrameSize() const { return frameSize_; }
  virtual void setFrameSize(Size pixels);

  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The design size in points; the frame size until a design resolution is set.
  Size getDesignResolutionSize() const;
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // Pixels per design point, per axis.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Screen pixels (top-left origin) to design points (bottom-left origin).
  Vec2 screenToDesign(Vec2 pixels) const;
  // A rectangle in design points (origin bottom left) to screen pixels from the top-left corner.
  Rect designRectToScreenPixels(const Rect& points) const;
  // The rectangle of the frame that shows the design area, in pixels (bottom-left origin).
  Rect getViewportRect() const;

  // True when there is a GL context to draw with.
  virtual bool hasContext() const { return false; }
  virtual void makeCurrent() {}
  virtual void swapBuffers() {}
  // What the back buffer holds when a frame starts drawing into it: 1, the
  // frame swapped last (its contents are kept across swaps); n, the frame
  // swapped n times ago; 0, nothing known (the renderer draws frames whole).
  virtual int getBufferAge() { return 0; }
  // Platform events (window, input) are pumped by the platform's main loop, not here.
  virtual void end() {}

 protected:
  void updateScale();

 private:
  std::string name_;
  Size frameSize_;
  Size designSize_;
  bool hasDesign_ = false;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace stage
