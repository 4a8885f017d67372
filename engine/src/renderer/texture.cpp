#include "stage/texture.h"

#include <EGL/egl.h>

#include <algorithm>

#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/texture_cache.h"

namespace stage {

namespace {
bool hasCurrentContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }
}  // namespace

RefPtr<Texture2D> Texture2D::createEmpty(std::string name) {
  auto texture = makeRef<Texture2D>();
  texture->name_ = std::move(name);
  return texture;
}

RefPtr<Texture2D> Texture2D::createWithImage(Image image, bool premultiplied, std::string name) {
  auto texture = makeRef<Texture2D>();
  texture->name_ = std::move(name);
  if (image.empty()) return texture;
  if (!premultiplied) premultiplyAlpha(image);
  texture->pixelsWide_ = image.width;
  texture->pixelsHigh_ = image.height;
  texture->box_ = {0, 0, image.width, image.height};
  texture->shown_ = texture->box_;
  texture->pending_ = std::move(image);
  return texture;
}

namespace {
// The visible box grown by one transparent pixel on each side (inside the
// picture): linear sampling reaches half a pixel past the visible pixels, and
// beyond that the whole picture would give transparent black, as this edge does.
PixelBox trimmedBox(const Image& image) {
  const PixelBox visible = visibleBounds(image);
  if (visible.empty()) return {0, 0, std::min(image.width, 1), std::min(image.height, 1)};
  const int x0 = std::max(visible.x - 1, 0), y0 = std::max(visible.y - 1, 0);
  const int x1 = std::min(visible.x + visible.width + 1, image.width);
  const int y1 = std::min(visible.y + visible.height + 1, image.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Premultiplies a decoded picture and cuts it to `box`.
Image preparePicture(Image image, const PixelBox& box) {
  premultiplyAlpha(image);
  if (box.width == image.width && box.height == image.height) return image;
  return cropImage(image, box);
}
}  // namespace

RefPtr<Texture2D> Texture2D::createFromPicture(Image image, std::string name) {
  auto texture = makeRef<Texture2D>();
  texture->name_ = std::move(name);
  if (image.empty()) return texture;
  texture->pixelsWide_ = image.width;
  texture->pixelsHigh_ = image.height;
  texture->opaque_ = isFullyOpaque(image);
  texture->box_ = texture->opaque_ ? PixelBox{0, 0, image.width, image.height} : trimmedBox(image);
  texture->shown_ = texture->box_;
  texture->pending_ = preparePicture(std::move(image), texture->box_);
  return texture;
}

RefPtr<Texture2D> Texture2D::createRenderable(int pixelsWide, int pixelsHigh) {
  auto texture = makeRef<Texture2D>();
  if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxImageDimension || pixelsHigh > kMaxImageDimension)
    return texture;
  texture->pixelsWide_ = pixelsWide;
  texture->pixelsHigh_ = pixelsHigh;
  texture->box_ = {0, 0, pixelsWide, pixelsHigh};
  // Nothing is drawn into it yet.
  texture->shown_ = {0, 0, 0, 0};
  texture->renderable_ = true;
  return texture;
}

Texture2D::~Texture2D() {
  if (glName_ && hasCurrentContext()) glDeleteTextures(1, &glName_);
}

uint64_t Texture2D::nextContentId() {
  static uint64_t last = 0;
  return ++last;
}

void Texture2D::markContentChanged() { contentId_ = nextContentId(); }

void Texture2D::setShownBox(const PixelBox& box) {
  const int x0 = std::clamp(box.x, 0, pixelsWide_), y0 = std::clamp(box.y, 0, pixelsHigh_);
  const int x1 = std::clamp(box.x + box.width, x0, pixelsWide_), y1 = std::clamp(box.y + box.height, y0, pixelsHigh_);
  shown_ = x1 > x0 && y1 > y0 ? PixelBox{x0, y0, x1 - x0, y1 - y0} : PixelBox{0, 0, 0, 0};
}

Size Texture2D::getContentSize() const {
  const float scale = contentScale_ > 0                ? contentScale_
                      : Director::exists()              ? Director::getInstance()->getContentScaleFactor()
                                                        : 1.0f;
  return {pixelsWide_ / scale, pixelsHigh_ / scale};
}

void Texture2D::dropPixels() {
  pending_ = Image();
}

void Texture2D::applyParameters() {
  const GLint filter = alias_ ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Texture2D::setAliasTexParameters(bool alias) {
  if (alias != alias_) markContentChanged();
  alias_ = alias;
  if (glName_ && hasCurrentContext()) {
    glBindTexture(GL_TEXTURE_2D, glName_);
    applyParameters();
  }
}

GLuint Texture2D::getGLName() {
  if (glName_ || isEmpty() || uploadFailed_) return glName_;
  if (!hasCurrentContext()) return 0;
  if (renderable_) {
    // Zeroed storage: a render target starts fully transparent.
    const std::vector<uint8_t> zeros(static_cast<size_t>(pixelsWide_) * pixelsHigh_ * 4, 0);
    glGenTextures(1, &glName_);
    glBindTexture(GL_TEXTURE_2D, glName_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide_, pixelsHigh_, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    applyParameters();
    return glName_;
  }
  if (pending_.empty() && !name_.empty()) {
    // The pixels were dropped (logic-only start): decode the file again.
    auto bytes = FileUtils::getInstance().getDataFromFile(name_, TextureCache::kMaxFileSize);
    if (bytes) {
      Image decoded = decodePng(*bytes);
      if (decoded.width == pixelsWide_ && decoded.height == pixelsHigh_) pending_ = preparePicture(std::move(decoded), box_);
    }
  }
  if (pending_.empty() || pending_.width != box_.width || pending_.height != box_.height) {
    uploadFailed_ = true;
    log("texture \"%s\" has no pixels to upload", name_.c_str());
    return 0;
  }
  glGenTextures(1, &glName_);
  glBindTexture(GL_TEXTURE_2D, glName_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, box_.width, box_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pending_.pixels.data());
  applyParameters();
  if (!keepPixels_) pending_ = Image();
  return glName_;
}

}  // namespace stage
