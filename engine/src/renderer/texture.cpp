#include "stage/texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <pthread.h>
#define STAGE_DECODE_ASIDE 1
#endif

#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/gl_context.h"
#include "stage/log.h"
#include "stage/texture_cache.h"

namespace stage {

namespace {
bool hasCurrentContext() { return currentGLContext() != nullptr; }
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
  // No file to decode again: the pixels stay, to be uploaded again after a
  // lost GL context.
  texture->keepPixels_ = true;
  return texture;
}

namespace {
// The visible box grown by one transparent pixel on each side (inside the
// picture): linear sampling reaches half a pixel past the visible pixels, and
// beyond that the whole picture would give transparent black, as this edge does.
PixelBox trimmedBox(PixelView image) {
  const PixelBox visible = visibleBounds(image);
  if (visible.empty()) return {0, 0, std::min(image.width, 1), std::min(image.height, 1)};
  const int x0 = std::max(visible.x - 1, 0), y0 = std::max(visible.y - 1, 0);
  const int x1 = std::min(visible.x + visible.width + 1, image.width);
  const int y1 = std::min(visible.y + visible.height + 1, image.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Premultiplies a decoded picture and cuts it to `box` (which lies inside it)
// in its own buffer: each row moves to an earlier place, so no second picture
// is ever held. The buffer keeps its capacity; `shrink` gives the rest back,
// for pixels that are kept until an upload.
Image preparePicture(Image image, const PixelBox& box, bool shrink) {
  premultiplyAlpha(image);
  if (box.width == image.width && box.height == image.height) return image;
  const size_t row = static_cast<size_t>(box.width) * 4;
  for (int y = 0; y < box.height; ++y)
    std::memmove(image.pixels.data() + static_cast<size_t>(y) * row,
                 image.pixels.data() + (static_cast<size_t>(box.y + y) * image.width + box.x) * 4, row);
  image.width = box.width;
  image.height = box.height;
  image.pixels.resize(row * static_cast<size_t>(box.height));
  if (shrink) image.pixels.shrink_to_fit();
  return image;
}

// Binds a texture for as long as it lives and then binds again the texture
// that was bound before: the renderer remembers what it bound last, and a
// texture uploaded or changed between its draws (a picture loaded in an update,
// a hit test drawn in an input handler) must not leave another one bound.
class TextureBinding {
 public:
  explicit TextureBinding(GLuint name) {
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous_);
    glBindTexture(GL_TEXTURE_2D, name);
  }
  ~TextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous_)); }
  TextureBinding(const TextureBinding&) = delete;
  TextureBinding& operator=(const TextureBinding&) = delete;

 private:
  GLint previous_ = 0;
};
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
  // With a GL context the pixels go to the GPU now and are let go at once;
  // kept until the first draw, every picture a scene loads would wait in
  // memory beside the driver's copies of those already drawn.
  const bool uploadNow = hasCurrentContext();
  texture->pending_ = preparePicture(std::move(image), texture->box_, !uploadNow);
  if (uploadNow) texture->getGLName();
  return texture;
}

// --- Decoding on worker threads ------------------------------------------------

// One picture's decoding: the file's bytes in, what createFromPicture works
// out from the pixels out. Whoever claims it first runs it: a worker, or the
// thread that needs the result before a worker got to it.
struct Texture2D::Decoding {
  std::vector<uint8_t> bytes;
  std::function<void(Texture2D&)> onFailure;
  // The process it was queued in (a child of fork() has none of its parent's workers).
  unsigned generation = 0;
  std::atomic<bool> claimed{false};
  std::atomic<bool> done{false};
  std::mutex mutex;
  std::condition_variable finished;
  // The result: the stored pixels (premultiplied, cut to the box), or failed.
  Image stored;
  PixelBox box;
  bool opaque = false;
  bool failed = false;

  void run() {
    // Most pictures are unfiltered in the inflated rows themselves, keeping
    // only their visible rows. Any other kind goes straight from the
    // whole-picture decoder's buffer into one of the stored size, with no
    // work on the border trimmed off.
    if (auto picture = decodeTrimmedPng(bytes)) {
      opaque = picture->opaque;
      box = picture->box;
      stored = std::move(picture->stored);
    } else {
      failed = !decodePngWith(bytes, [&](PixelView image) {
        opaque = isFullyOpaque(image);
        box = opaque ? PixelBox{0, 0, image.width, image.height} : trimmedBox(image);
        stored = premultipliedCrop(image, box);
      });
    }
    {
      std::lock_guard lock(mutex);
      done.store(true);
    }
    finished.notify_all();
  }
};

namespace {

#ifdef STAGE_DECODE_ASIDE
// Bumped in the child of a fork(): decodings queued before it are run by whoever waits for them.
std::atomic<unsigned> processGeneration{0};

// A few threads that decode pictures, started with the first one. Used from
// the thread that loads pictures only.
class DecodeWorkers {
 public:
  static DecodeWorkers& get() {
    static std::once_flag once;
    std::call_once(once, [] {
      // The child of a fork() has none of its parent's threads: it starts workers of its own.
      pthread_atfork(nullptr, nullptr, [] {
        processGeneration.fetch_add(1);
        current = nullptr;
      });
    });
    // Never destroyed: workers may still be decoding while the program exits.
    if (!current) current = new DecodeWorkers();
    return *current;
  }
  void queue(std::shared_ptr<Texture2D::Decoding> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }
  // The workers of this process, or null before the first picture is queued.
  static DecodeWorkers* running() { return current; }
  void waitIdle(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    idle_.wait_until(lock, deadline, [this] { return jobs_.empty() && busy_ == 0; });
  }

 private:
  DecodeWorkers() {
    // Leaves a core to the thread that builds the scene; at most 4 (pictures are few and small).
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned count = std::clamp(cores - 1, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) std::thread([this] { work(); }).detach();
  }
  void work() {
    for (;;) {
      std::shared_ptr<Texture2D::Decoding> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
      }
      if (!job->claimed.exchange(true)) job->run();
      job.reset();  // its buffers go before the workers count as idle
      bool idle = false;
      {
        std::lock_guard lock(mutex_);
        idle = --busy_ == 0 && jobs_.empty();
      }
      if (idle) idle_.notify_all();
    }
  }

  static inline DecodeWorkers* current = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;  // told when the last job under way ends with none queued
  unsigned busy_ = 0;             // jobs taken from the queue and not yet done
  std::deque<std::shared_ptr<Texture2D::Decoding>> jobs_;
};
#endif

}  // namespace

bool Texture2D::canDecodeAside() {
#ifdef STAGE_DECODE_ASIDE
  return true;
#else
  return false;
#endif
}

void Texture2D::waitForDecodersIdle(std::chrono::steady_clock::time_point deadline) {
#ifdef STAGE_DECODE_ASIDE
  if (DecodeWorkers* workers = DecodeWorkers::running()) workers->waitIdle(deadline);
#else
  (void)deadline;
#endif
}

RefPtr<Texture2D> Texture2D::createDecoding(std::vector<uint8_t> bytes, std::string name, int pixelsWide,
                                            int pixelsHigh, std::function<void(Texture2D&)> onFailure) {
  auto texture = makeRef<Texture2D>();
  texture->name_ = std::move(name);
  if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > kMaxImageDimension || pixelsHigh > kMaxImageDimension)
    return texture;
  texture->pixelsWide_ = pixelsWide;
  texture->pixelsHigh_ = pixelsHigh;
  texture->box_ = texture->shown_ = {0, 0, pixelsWide, pixelsHigh};
  auto job = std::make_shared<Decoding>();
  job->bytes = std::move(bytes);
  job->onFailure = std::move(onFailure);
  texture->decoding_ = job;
#ifdef STAGE_DECODE_ASIDE
  job->generation = processGeneration.load();
  DecodeWorkers::get().queue(std::move(job));
#else
  texture->finishDecoding();
#endif
  return texture;
}

bool Texture2D::isDecoded() const { return decoding_ && decoding_->done.load(); }
// The worker sets `failed` before it sets `done`.
bool Texture2D::isDecodedWell() const { return isDecoded() && !decoding_->failed; }

void Texture2D::finishDecoding() {
  if (!decoding_) return;
  const std::shared_ptr<Decoding> job = std::move(decoding_);
  decoding_ = nullptr;
  bool mine = !job->claimed.exchange(true);
#ifdef STAGE_DECODE_ASIDE
  // Queued before a fork(): no worker of this process will finish it.
  if (!mine && job->generation != processGeneration.load()) mine = !job->done.load();
#endif
  if (mine) {
    job->run();
  } else {
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done.load(); });
  }
  if (job->failed) {
    pixelsWide_ = pixelsHigh_ = 0;
    box_ = shown_ = {};
    markContentChanged();
    if (job->onFailure) job->onFailure(*this);
    return;
  }
  opaque_ = job->opaque;
  box_ = shown_ = job->box;
  pending_ = std::move(job->stored);
  // As a picture made here: to the GPU at once when there is a context.
  if (hasCurrentContext()) getGLName();
  if (dropWhenDecoded_) pending_ = Image();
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
  // Nobody else can wait for a picture let go before it was taken in: a
  // worker that has not started on it yet passes it by.
  if (decoding_) decoding_->claimed.store(true);
  if (glName_ && glGeneration_ == glContextGeneration() && hasCurrentContext()) glDeleteTextures(1, &glName_);
}

bool Texture2D::isUploaded() const { return glName_ != 0 && glGeneration_ == glContextGeneration(); }

void Texture2D::dropLostName() {
  if (!glName_ || glGeneration_ == glContextGeneration()) return;
  glName_ = 0;
  uploadFailed_ = false;
  if (renderable_) {
    // What was drawn into it went with the context: it starts from the copy
    // kept for that, if any, else transparent. Its shown box stays: it holds
    // what is drawn into it in this frame, and the part the copy covers
    // (a copy goes when the target is cleared; the box only grows until then).
    if (!kept_.empty()) pending_ = kept_;
    markContentChanged();
  }
}

void Texture2D::keepForContextLoss(Image pixels) {
  if (!renderable_ || pixels.width != pixelsWide_ || pixels.height != pixelsHigh_) {
    kept_ = Image();
    return;
  }
  kept_ = std::move(pixels);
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
  if (decoding_) dropWhenDecoded_ = true;
  pending_ = Image();
}

// Set before the first glTexImage2D: a driver sizes a texture's storage by the
// filter it has then, and with GL's default minifying filter (which uses
// mipmaps) Mesa makes room for a whole mipmap chain, a third more than the
// picture, that nothing ever fills or samples.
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
  dropLostName();
  if (glName_ && hasCurrentContext()) {
    const TextureBinding binding(glName_);
    applyParameters();
  }
}

GLuint Texture2D::getGLName() {
  finishDecoding();
  dropLostName();
  if (glName_ || isEmpty() || uploadFailed_) return glName_;
  if (!hasCurrentContext()) return 0;
  if (renderable_) {
    // A render target starts fully transparent (or from the copy kept for a
    // lost context).
    const size_t rowBytes = static_cast<size_t>(pixelsWide_) * 4;
    const bool restored = pending_.pixels.size() == rowBytes * static_cast<size_t>(pixelsHigh_);
    glGenTextures(1, &glName_);
    glGeneration_ = glContextGeneration();
    const TextureBinding binding(glName_);
    applyParameters();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixelsWide_, pixelsHigh_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 restored ? pending_.pixels.data() : nullptr);
    if (!restored) {
      // GL leaves new storage undefined. It is zeroed a band of rows at a
      // time from one small buffer, rather than from a window-sized one made
      // for each target.
      constexpr size_t kZeroBandBytes = 64u << 10;
      const int rows = static_cast<int>(std::clamp<size_t>(kZeroBandBytes / rowBytes, 1, size_t(pixelsHigh_)));
      const std::vector<uint8_t> zeros(rowBytes * static_cast<size_t>(rows), 0);
      for (int y = 0; y < pixelsHigh_; y += rows)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, pixelsWide_, std::min(rows, pixelsHigh_ - y), GL_RGBA,
                        GL_UNSIGNED_BYTE, zeros.data());
    }
    pending_ = Image();
    return glName_;
  }
  if (pending_.empty() && !name_.empty()) {
    // The pixels were dropped (logic-only start): decode the file again.
    auto bytes = FileUtils::getInstance().getDataFromFile(name_, TextureCache::kMaxFileSize);
    if (bytes) {
      Image decoded = decodePng(*bytes);
      if (decoded.width == pixelsWide_ && decoded.height == pixelsHigh_)
        pending_ = preparePicture(std::move(decoded), box_, false);
    }
  }
  if (pending_.empty() || pending_.width != box_.width || pending_.height != box_.height) {
    uploadFailed_ = true;
    log("texture \"%s\" has no pixels to upload", name_.c_str());
    return 0;
  }
  glGenTextures(1, &glName_);
  glGeneration_ = glContextGeneration();
  {
    const TextureBinding binding(glName_);
    applyParameters();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, box_.width, box_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pending_.pixels.data());
  }
  if (!keepPixels_) pending_ = Image();
  return glName_;
}

}  // namespace stage
