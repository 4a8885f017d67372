// Outputs: the non-picture asset writers (sounds, speech, particle files,
// skeletons and atlases) and the contact sheet.
//
// Guarantees: each writer returns the complete bytes of one file, the same
// bytes for the same entry; failures return nothing and set a message.
// They do not touch the file system except the contact sheet, which reads
// the generated pictures and writes one PNG.
#pragma once

#include "manifest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace busyday::assets {

using Bytes = std::vector<uint8_t>;

std::optional<Bytes> makeSound(const AssetEntry& entry, std::string& error);
std::optional<Bytes> makeSpeech(const AssetEntry& entry, std::string& error);
std::optional<Bytes> makeParticle(const AssetEntry& entry, std::string& error);
std::optional<Bytes> makeSkeletonJson(const AssetEntry& entry, std::string& error);
std::optional<Bytes> makeAtlas(const AssetEntry& entry, std::string& error);

// Writes one PNG page per group of the manifest (only `group` when it is not
// empty), each picture large enough to judge and labelled with its name and
// size; the pages are named as contactSheetPage says.
// The page of `group` for a sheet path: "out/sheet.png" -> "out/sheet-level7.png".
std::string contactSheetPage(const std::string& sheetPath, const std::string& group);
bool writeContactSheet(const Manifest& manifest, const std::string& assetDir, const std::string& sheetPath,
                       const std::string& group, std::string& error);

}  // namespace busyday::assets
