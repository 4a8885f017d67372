/*
 * Turns the manifest's JSON text into typed entries, refusing the whole file at the first asset
 * that breaks a rule, so a caller gets a complete Manifest or none. Loading runs in stages: read
 * and parse the text, note the folder, collect the groups, then check and copy each asset in file
 * order. An entry keeps its source JSON object in params, and the typed getters read from that
 * later, falling back when a key is missing or has the wrong type. Lookup by name scans the loaded
 * entries.
 */
#include "manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace busyday::assets {

namespace {

// Compares the text exactly, so "Picture" with a capital matches nothing and gives an empty
// result. A new kind needs a row here and a case in kindName with the same spelling.
std::optional<AssetKind> parseKind(const std::string& text) {
  static const std::pair<const char*, AssetKind> kKinds[] = {
      {"picture", AssetKind::Picture}, {"sound", AssetKind::Sound},       {"speech", AssetKind::Speech},
      {"particle", AssetKind::Particle}, {"skeleton", AssetKind::Skeleton}, {"atlas", AssetKind::Atlas},
      {"font", AssetKind::Font},       {"shader", AssetKind::Shader}};
  for (const auto& [name, kind] : kKinds)
    if (text == name) return kind;
  return std::nullopt;
}

}  // namespace

const char* kindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Picture: return "picture";
    case AssetKind::Sound: return "sound";
    case AssetKind::Speech: return "speech";
    case AssetKind::Particle: return "particle";
    case AssetKind::Skeleton: return "skeleton";
    case AssetKind::Atlas: return "atlas";
    case AssetKind::Font: return "font";
    case AssetKind::Shader: return "shader";
  }
  // Reached for a value outside the enumerators. With no default in the switch, compilers can warn
  // when a new kind has no case.
  return "?";
}

int AssetEntry::intParam(const char* key, int fallback) const {
  auto it = params.find(key);
  // is_number also accepts fractions, and the conversion to int cuts them off: 2.7 becomes 2.
  return (it != params.end() && it->is_number()) ? it->get<int>() : fallback;
}

double AssetEntry::numberParam(const char* key, double fallback) const {
  auto it = params.find(key);
  return (it != params.end() && it->is_number()) ? it->get<double>() : fallback;
}

std::string AssetEntry::stringParam(const char* key, const std::string& fallback) const {
  auto it = params.find(key);
  return (it != params.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

// The pointer refers to an element of entries, so it becomes invalid when the vector reallocates
// or the Manifest is destroyed.
const AssetEntry* Manifest::find(const std::string& name) const {
  for (const auto& entry : entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

std::optional<Manifest> loadManifest(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open manifest '" + path + "': pass --manifest with the path of assets/manifest.json";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The false argument turns parse exceptions off. Bad JSON then comes back as a discarded value,
  // which the next test must check first.
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
    error = "manifest '" + path + "' is not JSON with an \"assets\" array";
    return std::nullopt;
  }
  Manifest manifest;
  const auto slash = path.find_last_of('/');
  // "assets/manifest.json" gives "assets"; a bare file name gives ".".
  manifest.directory = slash == std::string::npos ? "." : path.substr(0, slash);
  if (doc.contains("groups") && doc["groups"].is_array()) {
    for (const auto& g : doc["groups"]) {
      if (!g.is_object()) continue;
      manifest.groups.push_back({g.value("id", ""), g.value("title", "")});
    }
  }
  std::set<std::string> seen;
  size_t index = 0;
  for (const auto& item : doc["assets"]) {
    // Raised before any check, so messages count entries from 1.
    ++index;
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("kind") ||
        !item["kind"].is_string()) {
      error = "manifest entry " + std::to_string(index) + " needs a string \"name\" and \"kind\"";
      return std::nullopt;
    }
    AssetEntry entry;
    entry.name = item["name"].get<std::string>();
    auto kind = parseKind(item["kind"].get<std::string>());
    if (!kind) {
      error = "manifest entry '" + entry.name + "' has an unknown kind '" + item["kind"].get<std::string>() + "'";
      return std::nullopt;
    }
    // The ".." test looks anywhere in the name, so "a..b.png" is refused too.
    if (entry.name.empty() || entry.name.front() == '/' || entry.name.find("..") != std::string::npos) {
      error = "manifest entry '" + entry.name + "' must be a relative name inside the asset folder";
      return std::nullopt;
    }
    if (!seen.insert(entry.name).second) {
      error = "manifest lists '" + entry.name + "' twice; keep one entry per file";
      return std::nullopt;
    }
    entry.kind = *kind;
    entry.group = item.value("group", "");
    entry.shows = item.value("shows", "");
    if (entry.kind == AssetKind::Picture) {
      // A missing size becomes a null value, which fails is_array below. The const reference keeps
      // this temporary alive to the end of the block.
      const auto& size = item.contains("size") ? item["size"] : nlohmann::json();
      if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() || !size[1].is_number_integer() ||
          size[0].get<int>() <= 0 || size[1].get<int>() <= 0) {
        error = "picture '" + entry.name + "' needs \"size\": [width, height] in pixels";
        return std::nullopt;
      }
      entry.width = size[0].get<int>();
      entry.height = size[1].get<int>();
    }
    entry.params = item;
    manifest.entries.push_back(std::move(entry));
  }
  return manifest;
}

}  // namespace busyday::assets
