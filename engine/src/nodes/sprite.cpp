#include "stage/sprite.h"

#include <algorithm>

#include "stage/shader_program.h"
#include "stage/texture_cache.h"

namespace stage {

Color4B premultipliedColor(Color3B color, uint8_t opacity) {
  const unsigned a = opacity;
  return {static_cast<uint8_t>((color.r * a + 127) / 255), static_cast<uint8_t>((color.g * a + 127) / 255),
          static_cast<uint8_t>((color.b * a + 127) / 255), opacity};
}

RefPtr<Sprite> Sprite::create() { return makeRef<Sprite>(); }

RefPtr<Sprite> Sprite::create(std::string_view file) {
  auto sprite = makeRef<Sprite>();
  sprite->setTexture(file);
  return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
  auto sprite = makeRef<Sprite>();
  sprite->setTexture(texture);
  return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect) {
  auto sprite = makeRef<Sprite>();
  sprite->texture_ = texture;
  sprite->setTextureRect(rect);
  return sprite;
}

Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite::~Sprite() = default;

void Sprite::setTexture(std::string_view file) { setTexture(TextureCache::getInstance().addImage(file)); }

void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
  texture_ = texture;
  setTextureRect(texture_ ? Rect(Vec2::ZERO, texture_->getContentSize()) : Rect::ZERO);
}

void Sprite::setTextureRect(const Rect& rect) {
  rect_ = rect;
  setContentSize(rect.size);
}

void Sprite::setFlippedX(bool flipped) { flippedX_ = flipped; }
void Sprite::setFlippedY(bool flipped) { flippedY_ = flipped; }

void Sprite::setGLProgram(const RefPtr<GLProgram>& program) { program_ = program; }
void Sprite::setGLProgram(GLProgram* program) { program_ = RefPtr<GLProgram>(program); }

GLProgram* Sprite::getGLProgram() const {
  return program_ ? program_.get() : GLProgram::getBuiltin(GLProgram::Builtin::PositionTextureColor);
}

Color4B Sprite::getQuadColor() const { return premultipliedColor(getDisplayedColor(), getDisplayedOpacity()); }

Quad Sprite::makeQuad(const AffineTransform& transform, Color4B color) const {
  const Size size = getContentSize();
  // Texture coordinates of the rectangle: y grows downwards in the picture.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (texture_ && !texture_->isEmpty()) {
    const Size tex = texture_->getContentSize();
    u0 = rect_.getMinX() / tex.width;
    u1 = rect_.getMaxX() / tex.width;
    v0 = rect_.getMinY() / tex.height;
    v1 = rect_.getMaxY() / tex.height;
  }
  if (flippedX_) std::swap(u0, u1);
  if (flippedY_) std::swap(v0, v1);
  Quad q;
  q.bl = {transform.apply({0, 0}), color, {u0, v1}};
  q.br = {transform.apply({size.width, 0}), color, {u1, v1}};
  q.tl = {transform.apply({0, size.height}), color, {u0, v0}};
  q.tr = {transform.apply({size.width, size.height}), color, {u1, v0}};
  return q;
}

namespace {
// Whether a fully transparent source pixel leaves the target as it was under
// this blend (its destination factor keeps the destination): only then may
// the transparent parts of a picture go undrawn.
bool transparentKeepsTarget(const BlendFunc& blend) {
  return blend.dst == GL_ONE_MINUS_SRC_ALPHA || blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_COLOR;
}
}  // namespace

bool Sprite::makeVisibleQuad(const AffineTransform& transform, Color4B color, Quad& out) const {
  const Size tex = texture_->getContentSize();
  const float scale = tex.width > 0 ? texture_->getPixelsWide() / tex.width : 1;
  const PixelBox& box = texture_->getShownBox();
  // The shown rectangle cut to the shown box, in texture points (y down).
  const float x0 = std::max(rect_.getMinX(), box.x / scale);
  const float x1 = std::min(rect_.getMaxX(), (box.x + box.width) / scale);
  const float y0 = std::max(rect_.getMinY(), box.y / scale);
  const float y1 = std::min(rect_.getMaxY(), (box.y + box.height) / scale);
  if (x0 >= x1 || y0 >= y1) return false;
  // Where a point of the texture lies in the sprite (y up), flips included.
  const auto local = [&](float tx, float ty) {
    const float lx = flippedX_ ? rect_.getMaxX() - tx : tx - rect_.getMinX();
    const float ly = flippedY_ ? ty - rect_.getMinY() : rect_.getMaxY() - ty;
    return transform.apply({lx, ly});
  };
  const auto vertex = [&](float tx, float ty) { return Vertex{local(tx, ty), color, {tx / tex.width, ty / tex.height}}; };
  out.tl = vertex(x0, y0);
  out.bl = vertex(x0, y1);
  out.tr = vertex(x1, y0);
  out.br = vertex(x1, y1);
  return true;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!renderer || !texture_ || texture_->isEmpty()) return;
  const Size size = getContentSize();
  if (size.width <= 0 || size.height <= 0) return;
  const Color4B color = getQuadColor();
  // Fully transparent sprites add nothing with the usual blends, but other blend
  // functions (erasing) still need them, so only the default blend skips them.
  if (color.a == 0 && blend_ == BlendFunc::ALPHA_PREMULTIPLIED) return;
  // An opaque picture drawn at full opacity covers what is under it: blending
  // would give the same pixels at more cost.
  BlendFunc blend = blend_;
  if (texture_->isOpaque() && color.a == 255 && blend_ == BlendFunc::ALPHA_PREMULTIPLIED && !program_)
    blend = BlendFunc::DISABLE;
  const QuadState state{texture_.get(), program_.get(), blend};
  // Only the part of a trimmed picture that can show is drawn, unless the
  // transparent pixels matter (a stencil, or a blend that would change the target).
  if (texture_->hasTransparentBorder() && !renderer->isInStencilPass() && transparentKeepsTarget(blend_)) {
    Quad quad;
    if (makeVisibleQuad(transform, color, quad)) renderer->addQuad(state, quad, getGlobalZOrder());
    return;
  }
  renderer->addQuad(state, makeQuad(transform, color), getGlobalZOrder());
}

}  // namespace stage
