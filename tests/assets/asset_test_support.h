// Shared helpers of the asset tests: the manifest, reading generated files,
// decoding pictures with the engine's codec.
#pragma once

#include "manifest.h"

#include <stage/image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace busyday::assets::testing {

// Loaded once, on first use, and shared by the tests of the program. A failed load gives an empty
// manifest, so lookups then find nothing.
inline const Manifest& manifest() {
  static const Manifest m = [] {
    std::string error;
    auto loaded = loadManifest(BUSYDAY_ASSET_MANIFEST, error);
    return loaded ? *loaded : Manifest{};
  }();
  return m;
}

inline std::filesystem::path assetPath(const std::string& name) { return std::filesystem::path(BUSYDAY_ASSET_DIR) / name; }

// Empty only when the file cannot be opened; a file of zero bytes gives an empty vector. Binary
// mode keeps line ends untouched.
inline std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::optional<std::string> readText(const std::filesystem::path& path) {
  auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// A file that cannot be opened gives a default picture, not an error, so check empty() before
// reading pixels.
inline stage::Image loadPicture(const std::string& name) {
  auto bytes = readBytes(assetPath(name));
  if (!bytes) return {};
  return stage::decodePng(*bytes);
}

}  // namespace busyday::assets::testing
