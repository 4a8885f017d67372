// TextureCache: every picture file decoded once, shared by name.
//
// addImage(name) loads the file through FileUtils, decodes it, premultiplies it,
// trims its transparent border (Texture2D::createFromPicture) and keeps the texture under that name until removeUnusedTextures() finds no
// one else holds it (the director's scene-released observer calls that when a
// scene is replaced). A file that is missing or does not decode gives an empty
// texture (also cached, so it is reported only once) and one missing report.
//
// Pictures decode on worker threads (Texture2D::createDecoding): addImage()
// returns a texture of the picture's size at once. A picture is taken in (its
// pixels, boxes and GL texture ready) the first time anything needs them (it
// is drawn, measured or hit-tested), or else by takeInDecoded() once it has
// been decoding for kFramesAside frames (the director calls that once a
// frame), or earlier, one a frame, once it has decoded well; finishDecoding()
// takes in all of them at once. So the pictures of a scene that is not shown
// yet (the next one, behind the first half of a fade) do not hold up the
// frames before it is, nor all land in the frame that first shows it. A whole
// file whose image data does not decode is reported when it is taken in (at
// its fixed frame unless it is needed first); one cut short, at once. Both
// moments are counted in frames, never in time: a run reports the same
// pictures at the same frames whatever the machine's speed. Where the
// caller knows what comes next, prefetch() starts on the pictures of a scene
// before that scene is even made.
//
// Without a GL context (logic-only runs) only sizes matter: call
// setKeepPixels(false) and decoded pixels are dropped at once; a texture that
// is drawn later reloads its file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "stage/texture.h"

namespace stage {

class TextureCache {
 public:
  // Picture files larger than this are refused (bytes).
  static constexpr size_t kMaxFileSize = 32u << 20;
  // The decoded pixels all cached pictures may hold together (bytes, 4 a
  // pixel, as stored after trimming). A picture that would pass it is refused
  // like a broken file (one log line, a missing name), so that files which
  // claim huge sizes cannot take the game's memory; the game's own pictures
  // hold a small part of it at any time.
  static constexpr size_t kPixelBudget = 384u << 20;

  static TextureCache& getInstance();

  // The texture of a picture file; never null (empty when the file does not load).
  RefPtr<Texture2D> addImage(std::string_view name);
  // Caches a texture made elsewhere (embedded pictures) under a name; keeps an existing one.
  RefPtr<Texture2D> addTexture(std::string_view name, const RefPtr<Texture2D>& texture);
  // The cached texture of that name, or null.
  Texture2D* getTextureForKey(std::string_view name) const;
  // Drops textures nobody but the cache holds.
  void removeUnusedTextures();
  void removeTextureForKey(std::string_view name);
  // Forgets every picture: those cached, still decoding and prefetched (tests).
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }
  // The names of the cached textures, in no particular order.
  std::vector<std::string> getTextureNames() const;
  // The names of the pictures prefetched and not asked for yet (what
  // getHeldPixelBytes counts beside the cached ones).
  std::vector<std::string> getPrefetchedNames() const;
  // Bytes of decoded pixels the cached pictures hold (4 a stored pixel).
  size_t getHeldPixelBytes() const;
  // The budget above (tests set a small one).
  void setPixelBudget(size_t bytes) { pixelBudget_ = bytes; }
  size_t getPixelBudget() const { return pixelBudget_; }
  // Empty textures handed out since the last reset (missing or broken files).
  size_t getFailedLoadCount() const { return failedLoads_; }
  void resetFailedLoadCount() { failedLoads_ = 0; }

  // Whether decoded pixels stay in memory until the texture is drawn (default true).
  void setKeepPixels(bool keep) { keepPixels_ = keep; }
  // Waits for the pictures still decoding and takes them in.
  void finishDecoding();
  // Frames a picture may decode aside before takeInDecoded() takes it in.
  static constexpr uint64_t kFramesAside = 30;
  // One frame: takes in (waiting for them if need be) the pictures queued
  // kFramesAside frames ago or earlier that nothing has needed yet; when there
  // are none, takes in one picture that has already decoded well, if any.
  void takeInDecoded();
  // Whether pictures decode on worker threads where there are any (default
  // true); off, each decodes within addImage().
  void setDecodeAside(bool on) { decodeAside_ = on; }

  // Starts decoding, on the workers, the pictures a scene about to be shown
  // will load, so that they are decoded, and taken in by takeInDecoded()
  // (after the pictures already loaded), before that scene asks for them;
  // addImage() then hands out the same texture. Nothing is reported here and nothing changes what is: a file that is missing, cut
  // short or over the budget is left to addImage(), and one that does not
  // decode is taken in (and reported) only once addImage() has asked for it,
  // at the frame it would have been without this. One list at a time: the
  // pictures an earlier call named and this one does not are let go, and so
  // are all of them kFramesPrefetched frames after they were named unless
  // asked for. Does nothing where pictures do not decode aside or pixels are
  // not kept (no GL context).
  void prefetch(std::span<const std::string> names);
  static constexpr uint64_t kFramesPrefetched = 600;
  // In a frame with none of the loaded pictures to take in, prefetched ones
  // that have decoded well are taken in until they pass this many pixels
  // (one 1024 x 768 window: a millisecond or two of upload on a software GL).
  static constexpr size_t kPrefetchedPixelsAFrame = 1024 * 768;
  // The texture prefetched under that name and not asked for yet, or null (tests).
  Texture2D* getPrefetchedForKey(std::string_view name) const;

 private:
  // A picture that gives an empty texture: one missing report (and a log line
  // for a file that was read but does not decode).
  void reportFailedLoad(const std::string& name, bool undecodable);
  // Takes in the first `count` pictures queued aside (waiting for those still
  // decoding) and forgets them, and forgets those taken in since they were queued.
  void takeInFirst(size_t count);

  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
  size_t failedLoads_ = 0;
  bool keepPixels_ = true;
  bool decodeAside_ = true;
  // The pictures queued to decode aside, each with the frame it was queued in
  // (a count of takeInDecoded() calls), in that order. Held here until they
  // are taken in, so that a broken one is reported even if it is let go first.
  std::vector<std::pair<uint64_t, RefPtr<Texture2D>>> aside_;
  // The pictures prefetch() named, each with the frame it last did, until
  // addImage() asks for them.
  struct Prefetched {
    uint64_t frame;
    std::string name;
    RefPtr<Texture2D> texture;
  };
  std::vector<Prefetched> prefetched_;
  // The pictures prefetch() named that were loaded already, held until asked
  // for, let go or named no more, as the prefetched ones are.
  std::vector<Prefetched> keptForNext_;
  uint64_t frame_ = 0;
  size_t pixelBudget_ = kPixelBudget;
};

// Decodes a picture file's bytes into a premultiplied texture; empty on failure.
RefPtr<Texture2D> loadTextureFromBytes(std::span<const uint8_t> bytes, std::string name);

}  // namespace stage
