// Manifest: the list of every asset file the game loads, as the generator and
// the asset tests read it from assets/manifest.json.
//
// Guarantees: a manifest that loads has unique names, a known kind for every
// entry and a positive pixel size for every picture. Each entry keeps its raw
// JSON object, so painters and recipes read their own drawing parameters.
// It does not check that painters or recipes exist; the generator does.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace busyday::assets {

enum class AssetKind { Picture, Sound, Speech, Particle, Skeleton, Atlas, Font, Shader };

struct AssetEntry {
  std::string name;   // file name under the asset folder, exactly as the game loads it
  AssetKind kind = AssetKind::Picture;
  std::string group;  // contact-sheet section ("shell", "level3", ...)
  int width = 0;      // pictures only, pixels
  int height = 0;
  std::string shows;  // what the asset is meant to show or sound like
  nlohmann::json params;  // the whole entry, for kind-specific parameters

  // A parameter of the entry, or the fallback when it is absent or of another type.
  int intParam(const char* key, int fallback) const;
  double numberParam(const char* key, double fallback) const;
  std::string stringParam(const char* key, const std::string& fallback) const;
};

struct AssetGroup {
  std::string id;
  std::string title;
};

struct Manifest {
  std::string directory;  // folder of the manifest file; "source" paths are relative to it
  std::vector<AssetGroup> groups;
  std::vector<AssetEntry> entries;

  const AssetEntry* find(const std::string& name) const;
};

// Reads a manifest file; on failure returns nothing and sets error to a message naming the fix.
std::optional<Manifest> loadManifest(const std::string& path, std::string& error);

const char* kindName(AssetKind kind);

}  // namespace busyday::assets
