// Texture2D: a picture on the GPU.
//
// A texture is decoded once and premultiplied by its alpha when it is made;
// it reaches the GPU the first time it is drawn, so textures can be made (and
// their sizes known) before there is any GL context, as logic-only runs do.
// An empty texture (a missing or broken file) has size zero and draws nothing.
// Sampling is linear with edges clamped; there are no mipmaps.
//
// A picture loaded from a file (createFromPicture) keeps only what can show:
// its fully transparent border is cut off, leaving one transparent pixel
// around the visible ones, so that the texture holds and uploads only that box
// (getStoredBox) while its size stays the picture's. Texture coordinates are
// always over the whole picture; the renderer maps them into the stored box
// (outside it, sampling gives the transparent edge, as the picture would).
// A picture whose every pixel is opaque says so (isOpaque), so that it can be
// drawn without blending. Every texture knows the box outside which all its
// pixels are fully transparent (getShownBox): a loaded picture's stored box,
// and for a render target the part drawn into since it was last cleared, so
// that sprites draw only that part.
//
// A picture file can also be decoded on a worker thread (createDecoding): its
// size, from the file's header, is known at once, and what depends on its
// pixels (its boxes, its opacity, its GL name) is waited for the first time it
// is asked for. The texture cache decodes the pictures a scene loads that way,
// so that they decode side by side while the scene is built, and takes each in
// when it is first needed, once it has decoded (one a frame) or a fixed number
// of frames later. A file whose header reads but whose image data does not
// decode becomes an empty texture then.
//
// When the GL context is lost (forgetGLContext), its GL name is dropped and
// the texture is uploaded again when next drawn: from the pixels it keeps, or
// its file decoded again; a render target comes back fully transparent.
#pragma once

#include <GLES2/gl2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // A picture file's decoded (not premultiplied) pixels, with its transparent
  // border trimmed and its opacity noted; `name` is the file it reloads from.
  static RefPtr<Texture2D> createFromPicture(Image image, std::string name);
  // A texture of the given pixel size to draw into (render targets), fully
  // transparent at first; its GPU storage is made when it is first used.
  static RefPtr<Texture2D> createRenderable(int pixelsWide, int pixelsHigh);
  // A picture file (its bytes) of the size its header gives, decoded on a
  // worker thread as createFromPicture would; `onFailure` runs on the thread
  // that first needs the pixels when they turn out not to decode (the texture
  // is empty from then on). Empty at once, without the call, for a size no
  // picture can have. Decodes at once where there are no worker threads.
  static RefPtr<Texture2D> createDecoding(std::vector<uint8_t> bytes, std::string name, int pixelsWide,
                                          int pixelsHigh, std::function<void(Texture2D&)> onFailure);
  // Whether pictures can be decoded on worker threads here.
  static bool canDecodeAside();
  // Waits until the decoding workers have nothing queued or under way, or
  // until `deadline`, whichever comes first; at once where there are none.
  // (A paced run gives the workers the rest of each frame's 1/60 s.)
  static void waitForDecodersIdle(std::chrono::steady_clock::time_point deadline);
  ~Texture2D() override;

  // Whether its pixels are still being decoded (nothing has needed them yet).
  bool isDecoding() const { return decoding_ != nullptr; }
  // Whether that decoding has finished, its result waiting to be taken in.
  bool isDecoded() const;
  // Whether it has finished and the picture decoded (taking it in reports nothing).
  bool isDecodedWell() const;
  // One picture's decoding under way (the engine's own, in texture.cpp).
  struct Decoding;
  // Waits for its decoding, if any, and takes in the result.
  void finishDecoding();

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
  // The part of the picture held, in pixels from its top-left corner (the whole
  // picture unless a transparent border was trimmed; empty for empty textures).
  const PixelBox& getStoredBox() const { return decoded().box_; }
  bool isTrimmed() const {
    const Texture2D& t = decoded();
    return t.box_.width != t.pixelsWide_ || t.box_.height != t.pixelsHigh_;
  }
  // The part of the picture outside which every pixel is fully transparent, in
  // pixels from its first row (its top for pictures, its bottom for render
  // targets); an empty box when every pixel is.
  const PixelBox& getShownBox() const { return decoded().shown_; }
  bool hasTransparentBorder() const {
    const Texture2D& t = decoded();
    return t.shown_.x != 0 || t.shown_.y != 0 || t.shown_.width != t.pixelsWide_ || t.shown_.height != t.pixelsHigh_;
  }
  // Render targets say which part they have drawn into (cut to the picture).
  void setShownBox(const PixelBox& box);
  // A render target's pixels read back (rows from the bottom, as GL keeps
  // them), to start from instead of transparent if the GL context is lost;
  // an empty image lets go of the copy.
  void keepForContextLoss(Image pixels);
  bool hasKeptPixels() const { return !kept_.empty(); }
  // Whether it is a render target's picture (drawn into by the renderer).
  bool isRenderable() const { return renderable_; }
  // Whether every pixel of the picture is fully opaque.
  bool isOpaque() const { return decoded().opaque_; }
  // Differs from every other texture's and from its own before each change of
  // its pixels or sampling (the renderer compares frames by it).
  uint64_t getContentId() const { return contentId_; }
  // Render targets call it when they are drawn into.
  void markContentChanged();
  // Bytes of pixels held in memory or on the GPU for this texture.
  size_t getStoredBytes() const {
    const Texture2D& t = decoded();
    return static_cast<size_t>(t.box_.width) * t.box_.height * 4;
  }
  // The file name it was loaded from (empty for made textures).
  const std::string& getName() const { return name_; }

  // The GL texture name, uploading the pixels first when needed; 0 when empty or
  // when no GL context is current. Call only with the context current.
  GLuint getGLName();
  bool isUploaded() const;
  // Nearest-pixel sampling (true) or linear (false, the default).
  void setAliasTexParameters(bool alias);

  // Keeps the pixels in memory after upload; default false for pictures from
  // files (decoded again when needed), true for made ones (createWithImage).
  void setKeepPixels(bool keep) { keepPixels_ = keep; }
  // Frees the decoded pixels that wait for upload (a texture without them is
  // reloaded from its file when it must be uploaded).
  void dropPixels();

  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;
  Texture2D() = default;

 private:
  void applyParameters();
  // Drops a GL name of a context that is gone (nothing to delete).
  void dropLostName();
  // This texture with its decoding finished (the accessors of what its pixels decide go through it).
  const Texture2D& decoded() const {
    if (decoding_) const_cast<Texture2D*>(this)->finishDecoding();
    return *this;
  }

  std::string name_;
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  float contentScale_ = 0;
  Image pending_;
  // A render target's copy for a lost context.
  Image kept_;
  PixelBox box_;
  PixelBox shown_;
  uint64_t contentId_ = nextContentId();
  static uint64_t nextContentId();
  bool opaque_ = false;
  GLuint glName_ = 0;
  // The context generation glName_ belongs to.
  uint32_t glGeneration_ = 0;
  bool keepPixels_ = false;
  bool alias_ = false;
  bool uploadFailed_ = false;
  bool renderable_ = false;
  // The decoding under way on a worker thread, and whether its pixels are
  // dropped once taken in (dropPixels() came while it ran).
  std::shared_ptr<Decoding> decoding_;
  bool dropWhenDecoded_ = false;
};

}  // namespace stage
