// Sprite: a textured rectangle.
//
// A sprite shows a rectangle of a texture (the whole picture by default) at its
// content size, tinted by its displayed colour and faded by its displayed
// opacity (both cascade from ancestors that cascade them). The anchor point
// starts at the middle. An empty sprite (no texture, or a file that does not
// load) has content size zero and draws nothing; giving it a texture later
// makes it show that picture at the picture's size.
//
// Each sprite may have its own shader program and blend function; the default
// program is the engine's textured sprite and the default blend is
// premultiplied alpha (one, one minus source alpha).
//
// Drawing covers only what can show: for a trimmed picture (Texture2D) the
// quad covers the part of the shown rectangle inside the texture's stored box
// (content size, anchor and bounding box stay those of the whole rectangle),
// except inside a stencil or with a blend under which transparent pixels
// change the target. A program of its own must draw nothing where the texture
// is fully transparent. An opaque picture at full opacity with the default
// blend and program is drawn with blending off (the same pixels).
//
// It does not own the texture cache entry: textures are shared by file name.
#pragma once

#include <string>
#include <string_view>

#include "stage/node.h"
#include "stage/renderer.h"
#include "stage/texture.h"

namespace stage {

class GLProgram;

class Sprite : public Node {
 public:
  // An empty sprite.
  static RefPtr<Sprite> create();
  // A sprite of a picture file (an empty sprite, reported missing, when it does not load).
  static RefPtr<Sprite> create(std::string_view file);
  // A sprite of a texture, showing `rect` (texture points, origin top left) or the whole texture.
  static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);
  static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect);
  Sprite();
  ~Sprite() override;

  // Shows another picture file at its whole size (the content size follows).
  void setTexture(std::string_view file);
  // Shows another texture at its whole size; null makes the sprite empty.
  void setTexture(const RefPtr<Texture2D>& texture);
  Texture2D* getTexture() const { return texture_.get(); }
  // The part of the texture shown, in texture points from its top-left corner;
  // the content size becomes the rectangle's size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return rect_; }

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  // The program used to draw this sprite; null restores the standard one.
  void setGLProgram(const RefPtr<GLProgram>& program);
  void setGLProgram(GLProgram* program);
  GLProgram* getGLProgram() const;

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

  // The quad of the whole shown rectangle with the given world transform and colour.
  Quad makeQuad(const AffineTransform& transform, Color4B color) const;
  // The premultiplied colour of the quad: displayed colour and opacity.
  Color4B getQuadColor() const;

 private:
  // The quad of the shown rectangle's part inside the stored box; false when none is.
  bool makeVisibleQuad(const AffineTransform& transform, Color4B color, Quad& out) const;

  RefPtr<Texture2D> texture_;
  RefPtr<GLProgram> program_;
  Rect rect_;
  BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
  bool flippedX_ = false;
  bool flippedY_ = false;
};

// The premultiplied vertex colour for a colour and an opacity 0..255.
Color4B premultipliedColor(Color3B color, uint8_t opacity);

}  // namespace stage
