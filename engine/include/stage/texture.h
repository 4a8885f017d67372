// Texture2D: a picture on the GPU.
//
// A texture is decoded once and premultiplied by its alpha when it is made;
// it reaches the GPU the first time it is drawn, so textures can be made (and
// their sizes known) before there is any GL context, as logic-only runs do.
// An empty texture (a missing or broken file) has size zero and draws nothing.
// Sampling is linear with edges clamped; there are no mipmaps.
//
// It does not reload itself when a GL context is lost.
#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "stage/image.h"
#include "stage/math.h"
#include "stage/ref.h"

namespace stage {

class Texture2D : public Ref {
 public:
  // A texture with no pixels: size zero, draws nothing.
  static RefPtr<Texture2D> createEmpty(std::string name = {});
  // Takes the pixels; premultiplies them unless `premultiplied` says they are already.
  static RefPtr<Texture2D> createWithImage(Image image, bool premultiplied, std::string name = {});
  // A texture of the given pixel size to draw into (render targets), fully
  // transparent at first; its GPU storage is made when it is first used.
  static RefPtr<Texture2D> createRenderable(int pixelsWide, int pixelsHigh);
  ~Texture2D() override;

  bool isEmpty() const { return pixelsWide_ <= 0 || pixelsHigh_ <= 0; }
  int getPixelsWide() const { return pixelsWide_; }
  int getPixelsHigh() const { return pixelsHigh_; }
  // Size in design points: pixels divided by the texture's content scale, or
  // by the director's content scale factor when it has none of its own.
  Size getContentSize() const;
  // Pixels a design point of this texture (a picture from the sharper set: 2);
  // 0 follows the director's content scale factor (made textures).
  void setContentScale(float scale) { contentScale_ = scale > 0 ? scale : 0; }
  float getContentScale() const { return contentScale_; }
  Size getContentSizeInPixels() const { return {float(pixelsWide_), float(pixelsHigh_)}; }
  bool hasPremultipliedAlpha() const { return true; }
  // The file name it was loaded from (empty for made textures).
  const std::string& getName() const { return name_; }

  // The GL texture name, uploading the pixels first when needed; 0 when empty or
  // when no GL context is current. Call only with the context current.
  GLuint getGLName();
  bool isUploaded() const { return glName_ != 0; }
  // Nearest-pixel sampling (true) or linear (false, the default).
  void setAliasTexParameters(bool alias);

  // Keeps the pixels in memory after upload (for tests); default false.
  void setKeepPixels(bool keep) { keepPixels_ = keep; }
  // Frees the decoded pixels that wait for upload (a texture without them is
  // reloaded from its file when it must be uploaded).
  void dropPixels();

  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;
  Texture2D() = default;

 private:
  void applyParameters();

  std::string name_;
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  float contentScale_ = 0;
  Image pending_;
  GLuint glName_ = 0;
  bool keepPixels_ = false;
  bool alias_ = false;
  bool uploadFailed_ = false;
  bool renderable_ = false;
};

}  // namespace stage
