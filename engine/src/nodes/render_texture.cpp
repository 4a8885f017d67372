/*
 * Lets nodes draw into a texture, which a child sprite then shows. begin or beginWithClear opens a
 * target group on the active renderer and queues the framebuffer bind, and end queues the matching
 * pop and closes the group, so the GL work happens later, when the renderer runs its queue. The
 * framebuffer is made on first use and again when the context generation has moved on. Meanwhile
 * painted_ tracks which pixels may show, and drawing_ and renderer_ tie one begin to one end.
 */
#include "stage/render_texture.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "stage/director.h"
#include "stage/gl_context.h"
#include "stage/log.h"

namespace stage {

namespace {
float contentScale() { return Director::exists() ? Director::getInstance()->getContentScaleFactor() : 1.0f; }
}  // namespace

namespace {
// The targets kept through a lost context (setKeptThroughContextLoss).
std::vector<RenderTexture*>& keptTargets() {
  // Holds plain pointers and owns nothing: the destructor and setKeptThroughContextLoss(false)
  // must take a target out before it can dangle.
  static std::vector<RenderTexture*> targets;
  return targets;
}
}  // namespace

RefPtr<RenderTexture> RenderTexture::create(int widthPoints, int heightPoints, bool withStencil) {
  return makeRef<RenderTexture>(widthPoints, heightPoints, withStencil);
}

RenderTexture::RenderTexture(int widthPoints, int heightPoints, bool withStencil)
    : widthPoints_(std::clamp(widthPoints, 1, kMaxImageDimension)),
      heightPoints_(std::clamp(heightPoints, 1, kMaxImageDimension)),
      withStencil_(withStencil) {
  const float scale = contentScale();
  // The cast drops the fraction: 33 points at scale 1.5 give 49 pixels. The second clamp is needed
  // because scaling can push a valid point size below one pixel or past the limit.
  const int pw = std::clamp(static_cast<int>(widthPoints_ * scale), 1, kMaxImageDimension);
  const int ph = std::clamp(static_cast<int>(heightPoints_ * scale), 1, kMaxImageDimension);
  texture_ = Texture2D::createRenderable(pw, ph);
  sprite_ = Sprite::createWithTexture(texture_, Rect(0, 0, widthPoints_, heightPoints_));
  // The target's first row is its bottom one.
  sprite_->setFlippedY(true);
  addChild(sprite_);
}

RenderTexture::~RenderTexture() {
  if (keptThroughLoss_) std::erase(keptTargets(), this);
  // After a context loss the old names mean nothing, and the new context may have given the same
  // numbers to other objects, so they must not be deleted there.
  if (currentGLContext() == nullptr || glGeneration_ != glContextGeneration()) return;
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (stencilBuffer_) glDeleteRenderbuffers(1, &stencilBuffer_);
}

// Needs a current context. On failure framebuffer_ is left at 0, so the next call tries again
// instead of using a half-made target.
bool RenderTexture::ensureFramebuffer() {
  if (framebuffer_ && glGeneration_ != glContextGeneration()) {
    // The context was lost with the target's pixels: it starts again transparent.
    framebuffer_ = stencilBuffer_ = 0;
  }
  if (framebuffer_) return true;
  const GLuint color = texture_->getGLName();
  if (!color) return false;
  // This can run in the middle of other drawing, so the binding found here is put back before any
  // result is returned.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &framebuffer_);
  glGeneration_ = glContextGeneration();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  if (withStencil_) {
    glGenRenderbuffers(1, &stencilBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, stencilBuffer_);
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool packed = extensions && std::string_view(extensions).find("GL_OES_packed_depth_stencil") != std::string_view::npos;
    // The packed format keeps depth and stencil in one buffer, so the same name is attached at
    // both points. Without the extension the target gets a stencil but no depth.
    if (packed) {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, texture_->getPixelsWide(),
                            texture_->getPixelsHigh());
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencilBuffer_);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, texture_->getPixelsWide(), texture_->getPixelsHigh());
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilBuffer_);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log("render texture %dx%d: the framebuffer is incomplete (0x%x); nothing is drawn into it",
        texture_->getPixelsWide(), texture_->getPixelsHigh(), status);
    glDeleteFramebuffers(1, &framebuffer_);
    framebuffer_ = 0;
    return false;
  }
  return true;
}

// The group is pushed before the bind is queued, so that the bind falls inside it. Callers must
// have checked that no pass is open, as renderer_ and cleared_ are overwritten.
void RenderTexture::queueBegin(Renderer* renderer, bool cleared) {
  renderer_ = renderer;
  drawing_ = true;
  // The renderer marks the texture's content changed when the group runs; a
  // drawing from a clear it can compare with the last one and draw in part.
  renderer->pushTargetGroup(getGlobalZOrder(), texture_.get(), getTargetSize(), cleared);
  cleared_ = cleared;
  // The queued command may run after the caller has dropped its last reference; the captured
  // reference keeps the target alive until then.
  RefPtr<RenderTexture> self(this);
  auto bind = [self, renderer] {
    RenderTexture* rt = self.get();
    // Without a framebuffer the drawing goes nowhere rather than into the window.
    const bool ok = rt->ensureFramebuffer();
    const Rect viewport(0, 0, float(rt->texture_->getPixelsWide()), float(rt->texture_->getPixelsHigh()));
    // The projection is in points while the viewport is in pixels, so nodes drawn into the target
    // keep their usual coordinates at any content scale.
    renderer->pushFramebuffer(ok ? rt->framebuffer_ : 0, ok ? viewport : Rect(0, 0, 0, 0),
                              orthographic(0, float(rt->widthPoints_), 0, float(rt->heightPoints_)),
                              rt->getTargetSize());
  };
  // After a clear the result depends only on what is queued; on top of what
  // the target holds it depends on the past too, so such a frame is always drawn.
  if (cleared)
    renderer->addKeyedCommand(getGlobalZOrder(), 0xB16B00B5ull ^ texture_->getPixelsWide() ^
                                                     (uint64_t(texture_->getPixelsHigh()) << 20) ^
                                                     (reinterpret_cast<uintptr_t>(this) << 8),
                              std::move(bind));
  else
    renderer->addCommand(getGlobalZOrder(), std::move(bind));
}

// Returns the box drawn in this pass and widens painted_ to cover it. The extent is known only
// from quads: a custom command queued since begin makes the whole target count as drawn.
PixelBox RenderTexture::notePainted(Renderer* renderer) {
  const size_t customs = renderer->getQueuedCustomCount();
  const bool known = customs == customsAtBegin_ && renderer->getQueuedQuadCount() >= firstQuad_;
  const int w = texture_->getPixelsWide(), h = texture_->getPixelsHigh();
  PixelBox box{0, 0, w, h};
  if (known) {
    // Nothing was queued, so both the shown box and painted_ stay as they were.
    if (renderer->getQueuedQuadCount() == firstQuad_) return {};
    const Rect points = renderer->getQueuedQuadBounds(firstQuad_);
    const float s = contentScale();
    // Whole pixels round it, and one more each side for linear sampling.
    const int x0 = static_cast<int>(std::floor(points.getMinX() * s)) - 1;
    const int y0 = static_cast<int>(std::floor(points.getMinY() * s)) - 1;
    const int x1 = static_cast<int>(std::ceil(points.getMaxX() * s)) + 1;
    const int y1 = static_cast<int>(std::ceil(points.getMaxY() * s)) + 1;
    box = {x0, y0, x1 - x0, y1 - y0};
  }
  const PixelBox drawn = box;
  // An empty painted_ is left out, since its zero origin would stretch the union to the corner.
  // Otherwise {10, 10, 20, 20} joined with {25, 5, 10, 10} gives {10, 5, 25, 25}.
  if (painted_.width > 0 && painted_.height > 0) {
    const int x0 = std::min(painted_.x, box.x), y0 = std::min(painted_.y, box.y);
    const int x1 = std::max(painted_.x + painted_.width, box.x + box.width);
    const int y1 = std::max(painted_.y + painted_.height, box.y + box.height);
    box = {x0, y0, x1 - x0, y1 - y0};
  }
  texture_->setShownBox(box);
  painted_ = texture_->getShownBox();
  return drawn;
}

void RenderTexture::begin() {
  Renderer* renderer = Renderer::getActive();
  if (!renderer || drawing_) return;
  queueBegin(renderer, false);
  // Both counts are taken after queueBegin, so that its own bind is not mistaken for something the
  // caller drew.
  firstQuad_ = renderer->getQueuedQuadCount();
  customsAtBegin_ = renderer->getQueuedCustomCount();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  Renderer* renderer = Renderer::getActive();
  if (!renderer || drawing_) return;
  queueBegin(renderer, true);
  const Color4F color(r, g, b, a);
  uint32_t bits[4];
  // The key is mixed from the raw bits of the colour, so the clear's key follows the colour
  // without any rounding.
  std::memcpy(bits, &color, sizeof bits);
  renderer->addKeyedCommand(getGlobalZOrder(), 0xC1EA2ull ^ bits[0] ^ (uint64_t(bits[1]) << 32) ^ (uint64_t(bits[2]) << 13) ^
                                                   (uint64_t(bits[3]) << 45),
                            [renderer, color] { renderer->clearTarget(color); });
  // A clear to transparent leaves nothing shown; any other colour shows everywhere.
  const bool transparent = r == 0 && g == 0 && b == 0 && a == 0;
  // What a lost context would give back is this clear from now on.
  if (keptThroughLoss_) texture_->keepForContextLoss({});
  painted_ = transparent ? PixelBox{0, 0, 0, 0} : PixelBox{0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh()};
  texture_->setShownBox(painted_);
  // Counted after the clear is queued; otherwise notePainted could take the clear for a custom
  // drawing and mark the whole target as painted.
  firstQuad_ = renderer->getQueuedQuadCount();
  customsAtBegin_ = renderer->getQueuedCustomCount();
}

void RenderTexture::end() {
  if (!drawing_ || !renderer_) return;
  drawing_ = false;
  Renderer* renderer = std::exchange(renderer_, nullptr);
  // Must come before the pop is queued, which could otherwise count as a custom command of this
  // pass.
  const PixelBox drawn = notePainted(renderer);
  // On top of what it holds, only what was drawn changes.
  if (!cleared_) renderer->setTargetChange(drawn);
  RefPtr<RenderTexture> self(this);
  // self is not used in the body; it only holds the target until its framebuffer has been popped.
  renderer->addKeyedCommand(getGlobalZOrder(), 0xE2D0ull, [self, renderer] { renderer->popFramebuffer(); });
  renderer->popGroup();
}

void RenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void RenderTexture::setKeptThroughContextLoss(bool keep) {
  // Keeps a target from being listed twice, which would read its pixels back twice.
  if (keep == keptThroughLoss_) return;
  keptThroughLoss_ = keep;
  if (keep) {
    keptTargets().push_back(this);
  } else {
    std::erase(keptTargets(), this);
    texture_->keepForContextLoss({});
  }
}

// Has to run while the old context still works, because it reads the pixels back from GL. False
// means there were targets to keep but no active renderer to read them with.
bool RenderTexture::keepForContextLoss() {
  if (keptTargets().empty()) return true;
  if (!Renderer::getActive()) return false;
  for (RenderTexture* target : keptTargets()) target->texture_->keepForContextLoss(target->readPixels());
  return true;
}

// readPixels gives the bottom row first, as GL stores it. Pictures want the top row first, while
// keepForContextLoss passes the rows on unflipped.
Image RenderTexture::newImage() {
  Image image = readPixels();
  flipRows(image);
  return image;
}

Image RenderTexture::readPixels() {
  Renderer* renderer = Renderer::getActive();
  if (!renderer) return {};
  // Runs what is still queued, so that passes already ended are in the texture before it is read.
  renderer->render();
  if (!ensureFramebuffer()) return {};
  Image image;
  image.width = texture_->getPixelsWide();
  image.height = texture_->getPixelsHigh();
  // The cast comes first so that the product is not computed in int. Four bytes a pixel: 100 x 50
  // takes 20000.
  image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // Rows must be packed tightly to fit the buffer: under an alignment of 8, a row 3 pixels wide
  // would take 16 bytes instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return image;
}

bool RenderTexture::saveToFile(const std::string& path) { return writePng(newImage(), path); }

}  // namespace stage
