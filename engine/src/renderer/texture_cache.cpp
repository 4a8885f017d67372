#include "stage/texture_cache.h"

#include <algorithm>

#include "stage/file_utils.h"
#include "stage/log.h"

namespace stage {

TextureCache& TextureCache::getInstance() {
  static TextureCache cache;
  return cache;
}

RefPtr<Texture2D> loadTextureFromBytes(std::span<const uint8_t> bytes, std::string name) {
  Image image = decodePng(bytes);
  if (image.empty()) return Texture2D::createEmpty(std::move(name));
  return Texture2D::createFromPicture(std::move(image), std::move(name));
}

RefPtr<Texture2D> TextureCache::addImage(std::string_view name) {
  const std::string key(name);
  if (auto it = textures_.find(key); it != textures_.end()) {
    if (it->second->isEmpty()) ++failedLoads_;
    // Asked for: the next scene's list need hold it no more.
    std::erase_if(keptForNext_, [&](const Prefetched& e) { return e.name == key; });
    return it->second;
  }
  RefPtr<Texture2D> texture;
  // Prefetched: its decoding is under way or done. A broken one is queued
  // aside from now on, as if it had been loaded here, so that it is reported
  // at the same frame.
  if (auto p = std::find_if(prefetched_.begin(), prefetched_.end(), [&](const Prefetched& e) { return e.name == key; });
      p != prefetched_.end()) {
    texture = std::move(p->texture);
    prefetched_.erase(p);
    if (texture->isDecoding()) aside_.emplace_back(frame_, texture);
    texture->setContentScale(FileUtils::getInstance().contentScaleForFilename(key));
    if (!keepPixels_) texture->dropPixels();
    textures_.emplace(key, texture);
    return texture;
  }
  auto bytes = FileUtils::getInstance().getDataFromFile(key, kMaxFileSize);
  // The header says how much the picture will take before anything is decoded.
  int width = 0, height = 0;
  const bool sized = bytes && pngSize(*bytes, width, height);
  const auto tooMuch = [&] {
    return getHeldPixelBytes() + static_cast<size_t>(width) * static_cast<size_t>(height) * 4 > pixelBudget_;
  };
  // Pictures still decoding count whole: when that passes the budget, they are waited for and counted as stored.
  if (sized && tooMuch() && (finishDecoding(), tooMuch())) {
    log("picture \"%s\" (%dx%d) would pass the %zu MB that pictures may hold; it is not loaded", key.c_str(), width,
        height, pixelBudget_ >> 20);
    bytes.reset();
  }
  // A file cut short is refused at once, as before; one that is whole is
  // decoded on a worker while the scene goes on loading, and if its data then
  // does not decode it is reported when its pixels are first needed.
  if (bytes && sized && decodeAside_ && Texture2D::canDecodeAside() && pngChunksWhole(*bytes)) {
    texture = Texture2D::createDecoding(std::move(*bytes), key, width, height,
                                        [this](Texture2D& failed) { reportFailedLoad(failed.getName(), true); });
    aside_.emplace_back(frame_, texture);
  } else if (bytes) {
    texture = loadTextureFromBytes(*bytes, key);
  }
  if (!texture || texture->isEmpty()) {
    reportFailedLoad(key, bytes.has_value());
    texture = Texture2D::createEmpty(key);
  } else {
    // A picture keeps the design size of its set, whichever set it came from.
    texture->setContentScale(FileUtils::getInstance().contentScaleForFilename(key));
    if (!keepPixels_) texture->dropPixels();
  }
  textures_.emplace(key, texture);
  return texture;
}

RefPtr<Texture2D> TextureCache::addTexture(std::string_view name, const RefPtr<Texture2D>& texture) {
  const std::string key(name);
  if (auto it = textures_.find(key); it != textures_.end() && !it->second->isEmpty()) return it->second;
  if (texture) textures_[key] = texture;
  return texture;
}

Texture2D* TextureCache::getTextureForKey(std::string_view name) const {
  auto it = textures_.find(std::string(name));
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A picture still waiting to be taken in is held by the list of those too;
    // when nobody else holds it, it goes from both (what it decodes is let go).
    const auto aside = std::find_if(aside_.begin(), aside_.end(), [&](const auto& e) { return e.second == it->second; });
    const bool waiting = aside != aside_.end();
    if (it->second->getReferenceCount() != (waiting ? 2 : 1)) {
      ++it;
      continue;
    }
    if (waiting) aside_.erase(aside);
    it = textures_.erase(it);
  }
}

void TextureCache::prefetch(std::span<const std::string> names) {
  std::vector<Prefetched> kept;
  keptForNext_.clear();
  if (decodeAside_ && keepPixels_ && Texture2D::canDecodeAside()) {
    for (const std::string& name : names) {
      // Loaded already: held for the next scene too, so that letting go of
      // the scene that uses it now (removeUnusedTextures) does not drop it.
      if (auto it = textures_.find(name); it != textures_.end()) {
        if (!it->second->isEmpty()) keptForNext_.push_back({frame_, name, it->second});
        continue;
      }
      if (std::any_of(kept.begin(), kept.end(), [&](const Prefetched& e) { return e.name == name; })) continue;
      if (auto p = std::find_if(prefetched_.begin(), prefetched_.end(), [&](const Prefetched& e) { return e.name == name; });
          p != prefetched_.end()) {
        kept.push_back({frame_, name, std::move(p->texture)});
        prefetched_.erase(p);
        continue;
      }
      auto bytes = FileUtils::getInstance().getDataFromFile(name, kMaxFileSize);
      int width = 0, height = 0;
      if (!bytes || !pngSize(*bytes, width, height) || !pngChunksWhole(*bytes)) continue;
      size_t held = getHeldPixelBytes();
      for (const Prefetched& e : kept)
        held += static_cast<size_t>(e.texture->getPixelsWide()) * static_cast<size_t>(e.texture->getPixelsHigh()) * 4;
      if (held + static_cast<size_t>(width) * static_cast<size_t>(height) * 4 > pixelBudget_) continue;
      kept.push_back({frame_, name,
                      Texture2D::createDecoding(std::move(*bytes), name, width, height, [this](Texture2D& failed) {
                        reportFailedLoad(failed.getName(), true);
                      })});
    }
  }
  // What this list does not name is let go (a worker still decoding it finishes and drops it).
  prefetched_ = std::move(kept);
}

Texture2D* TextureCache::getPrefetchedForKey(std::string_view name) const {
  const auto p = std::find_if(prefetched_.begin(), prefetched_.end(), [&](const Prefetched& e) { return e.name == name; });
  return p == prefetched_.end() ? nullptr : p->texture.get();
}

std::vector<std::string> TextureCache::getTextureNames() const {
  std::vector<std::string> names;
  names.reserve(textures_.size());
  for (const auto& entry : textures_) names.push_back(entry.first);
  return names;
}

std::vector<std::string> TextureCache::getPrefetchedNames() const {
  std::vector<std::string> names;
  names.reserve(prefetched_.size());
  for (const Prefetched& e : prefetched_) names.push_back(e.name);
  return names;
}

size_t TextureCache::getHeldPixelBytes() const {
  size_t held = 0;
  for (const auto& [name, texture] : textures_) {
    // A picture still decoding holds at most its whole size (its border is trimmed off later).
    if (texture->isDecoding()) {
      held += static_cast<size_t>(texture->getPixelsWide()) * static_cast<size_t>(texture->getPixelsHigh()) * 4;
      continue;
    }
    const PixelBox& box = texture->getStoredBox();
    held += static_cast<size_t>(std::max(box.width, 0)) * static_cast<size_t>(std::max(box.height, 0)) * 4;
  }
  for (const Prefetched& e : prefetched_) {
    const Texture2D& texture = *e.texture;
    const PixelBox box = texture.isDecoding() ? PixelBox{0, 0, texture.getPixelsWide(), texture.getPixelsHigh()}
                                              : texture.getStoredBox();
    held += static_cast<size_t>(std::max(box.width, 0)) * static_cast<size_t>(std::max(box.height, 0)) * 4;
  }
  return held;
}

void TextureCache::reportFailedLoad(const std::string& name, bool undecodable) {
  if (undecodable) log("picture \"%s\" does not decode as PNG", name.c_str());
  FileUtils::getInstance().reportMissing(name);
  ++failedLoads_;
}

void TextureCache::takeInFirst(size_t count) {
  std::vector<RefPtr<Texture2D>> waiting;
  for (size_t i = 0; i < count; ++i)
    if (aside_[i].second->isDecoding()) waiting.push_back(std::move(aside_[i].second));
  aside_.erase(aside_.begin(), aside_.begin() + static_cast<std::ptrdiff_t>(count));
  // The ones needed since they were queued are in already: nothing to keep them for.
  std::erase_if(aside_, [](const auto& entry) { return !entry.second->isDecoding(); });
  // By name, so that the order in which failures are reported does not depend
  // on the order the pictures were loaded in.
  std::sort(waiting.begin(), waiting.end(), [](const RefPtr<Texture2D>& a, const RefPtr<Texture2D>& b) {
    return a->getName() < b->getName();
  });
  for (const auto& texture : waiting) texture->finishDecoding();
}

void TextureCache::finishDecoding() { takeInFirst(aside_.size()); }

void TextureCache::takeInDecoded() {
  ++frame_;
  // Queued in frame order: the ones due are at the front.
  size_t due = 0;
  while (due < aside_.size() && frame_ - aside_[due].first > kFramesAside) ++due;
  if (due > 0) {
    takeInFirst(due);
    return;
  }
  // In a frame with none due, one picture that has already decoded well goes
  // in ahead of time: the pictures of a scene not shown yet reach the GPU one
  // a frame, instead of all in the frame that first draws them. Broken ones
  // wait for their frame, so that they are still reported when they are due.
  const auto ready = std::find_if(aside_.begin(), aside_.end(), [](const auto& e) { return e.second->isDecodedWell(); });
  if (ready != aside_.end()) {
    ready->second->finishDecoding();
    aside_.erase(ready);
    return;
  }
  // Then the next scene's, prefetched, up to a share of pixels a frame (a
  // scene may be asked for soon after it is named); those not asked for in
  // time are let go.
  const auto expired = [this](const Prefetched& e) { return frame_ - e.frame > kFramesPrefetched; };
  std::erase_if(prefetched_, expired);
  std::erase_if(keptForNext_, expired);
  size_t taken = 0;
  for (Prefetched& e : prefetched_) {
    if (taken >= kPrefetchedPixelsAFrame) break;
    if (!e.texture->isDecodedWell()) continue;
    e.texture->finishDecoding();
    const PixelBox& box = e.texture->getStoredBox();
    taken += static_cast<size_t>(box.width) * static_cast<size_t>(box.height);
  }
}

void TextureCache::removeTextureForKey(std::string_view name) { textures_.erase(std::string(name)); }

void TextureCache::removeAllTextures() {
  // Those still decoding go from the queue too: a texture someone still holds
  // takes itself in when it is first needed, as any does.
  aside_.clear();
  keptForNext_.clear();
  textures_.clear();
  prefetched_.clear();
}

}  // namespace stage
