#include "stage/texture.h"

#include <EGL/egl.h>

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
  texture->pending_ = std::move(image);
  return texture;
}

RefPtr<Texture2D> Texture2D::createRenderable(int pixelsWide, int pixelsHigh) {
  auto texture = makeRef<Texture2D>();
  if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxImageDimension || pixelsHigh > kMaxImageDimension)
    return texture;
  texture->pixelsWide_ = pixelsWide;
  texture->pixelsHigh_ = pixelsHigh;
  texture->renderable_ = true;
  return texture;
}

Texture2D::~Texture2D() {
  if (glName_ && hasCurrentContext()) glDeleteTextures(1, &glName_);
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
      pending_ = decodePng(*bytes);
      premultiplyAlpha(pending_);
    }
  }
  if (pending_.empty() || pending_.width != pixelsWide_ || pending_.height != pixelsHigh_) {
    uploadFailed_ = true;
    log("texture \"%s\" has no pixels to upload", name_.c_str());
    return 0;
  }
  glGenTextures(1, &glName_);
  glBindTexture(GL_TEXTURE_2D, glName_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide_, pixelsHigh_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pending_.pixels.data());
  applyParameters();
  if (!keepPixels_) pending_ = Image();
  return glName_;
}

}  // namespace stage
