#include "stage/texture_cache.h"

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
  return Texture2D::createWithImage(std::move(image), false, std::move(name));
}

RefPtr<Texture2D> TextureCache::addImage(std::string_view name) {
  const std::string key(name);
  if (auto it = textures_.find(key); it != textures_.end()) {
    if (it->second->isEmpty()) ++failedLoads_;
    return it->second;
  }
  RefPtr<Texture2D> texture;
  auto bytes = FileUtils::getInstance().getDataFromFile(key, kMaxFileSize);
  if (bytes) texture = loadTextureFromBytes(*bytes, key);
  if (!texture || texture->isEmpty()) {
    if (bytes) log("picture \"%s\" does not decode as PNG", key.c_str());
    FileUtils::getInstance().reportMissing(key);
    texture = Texture2D::createEmpty(key);
    ++failedLoads_;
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
    if (it->second->getReferenceCount() == 1) it = textures_.erase(it);
    else ++it;
  }
}

void TextureCache::removeTextureForKey(std::string_view name) { textures_.erase(std::string(name)); }

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace stage
