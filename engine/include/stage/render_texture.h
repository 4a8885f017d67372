// RenderTexture: an offscreen picture that nodes can be drawn into.
//
// begin() (or beginWithClear()) redirects everything queued after it into the
// target until end(); the drawing itself happens when the renderer's queue
// runs (at the end of the frame, or at once with Renderer::render(), as touch
// handlers do). Inside, one design point maps to one target point at the
// target's bottom-left corner, so a node at world (x, y) lands at target
// point (x, y); the pixel size is the point size times the content scale
// factor. Any blend function works, (zero, one minus source alpha) erases.
//
// The node shows its picture with a sprite (getSprite()) centred on the
// node's position, drawn with premultiplied alpha. The picture starts fully
// transparent and keeps what was drawn until it is cleared.
//
// The target keeps the box of what was drawn into it since it was last
// cleared to transparent (Texture2D::getShownBox), so that its sprite draws
// only that part; drawing it cannot tell (a custom command) makes it the
// whole target. A cleared target's drawing is described by what is queued in
// it, so frames stay comparable; drawing on top of what it holds is not.
//
// Without a renderer (logic-only runs) begin/end do nothing. Targets have no
// depth buffer; a stencil buffer only when asked for.
#pragma once

#include <GLES2/gl2.h>

#include "stage/node.h"
#include "stage/renderer.h"
#include "stage/sprite.h"
#include "stage/texture.h"

namespace stage {

class RenderTexture : public Node {
 public:
  // A target of widthPoints x heightPoints design points (at least 1 x 1).
  static RefPtr<RenderTexture> create(int widthPoints, int heightPoints, bool withStencil = false);
  RenderTexture(int widthPoints, int heightPoints, bool withStencil);
  ~RenderTexture() override;

  // Starts drawing into the target, keeping what it holds.
  void begin();
  // Starts drawing into the target after clearing it to a colour (0..1 per channel).
  void beginWithClear(float r, float g, float b, float a);
  // Ends drawing into the target.
  void end();
  // Clears the target to a colour now-or-at-the-next-render (begin, clear, end).
  void clear(float r, float g, float b, float a);
  bool isDrawing() const { return drawing_; }

  Sprite* getSprite() const { return sprite_.get(); }
  Texture2D* getTexture() const { return texture_.get(); }
  // Size in points and in pixels.
  Size getTargetSize() const { return {float(widthPoints_), float(heightPoints_)}; }
  int getPixelsWide() const { return texture_->getPixelsWide(); }
  int getPixelsHigh() const { return texture_->getPixelsHigh(); }

  // A lost GL context takes the target's pixels with it, and they cannot be
  // read back then. A target that asks for it (a painting that lives only in
  // it) is read back by keepForContextLoss() and, after a loss, starts from
  // the copy kept last instead of transparent; a clear lets go of the copy.
  void setKeptThroughContextLoss(bool keep);
  bool isKeptThroughContextLoss() const { return keptThroughLoss_; }
  // Reads back every target that asked for it (the platform calls it while
  // the context still works, when the page or app goes to the background,
  // where a phone may take the context); false when no renderer can draw.
  static bool keepForContextLoss();

  // Runs the renderer's queue and returns the picture (rows top down); empty without a renderer.
  Image newImage();
  // Writes the picture as a PNG file.
  bool saveToFile(const std::string& path);

 private:
  bool ensureFramebuffer();
  void queueBegin(Renderer* renderer, bool cleared);
  // Widens the texture's shown box by what was queued since begin; returns
  // the box of pixels that drawing can touch (all of them when it cannot be told).
  PixelBox notePainted(Renderer* renderer);
  // The target's pixels as GL holds them (rows from the bottom); empty without a renderer.
  Image readPixels();

  int widthPoints_;
  int heightPoints_;
  bool withStencil_;
  RefPtr<Texture2D> texture_;
  RefPtr<Sprite> sprite_;
  GLuint framebuffer_ = 0;
  GLuint stencilBuffer_ = 0;
  // The context generation the framebuffer belongs to (one of a lost context is made again).
  uint32_t glGeneration_ = 0;
  Renderer* renderer_ = nullptr;  // the one begin() queued into
  bool drawing_ = false;
  bool keptThroughLoss_ = false;
  bool cleared_ = false;  // the drawing began with a clear
  size_t firstQuad_ = 0;     // where this drawing's quads begin in the renderer's queue
  size_t customsAtBegin_ = 0;
  PixelBox painted_{0, 0, 0, 0};  // pixels, rows from the bottom
};

}  // namespace stage
