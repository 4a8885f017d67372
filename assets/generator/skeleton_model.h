// SkeletonModel: the three children as bones, slots, region attachments and
// animations, plus the atlas that places every region on one page.
//
// Guarantees: the same character number always gives the same model; every
// attachment names a region of the atlas; every animation keys every bone and
// the face and instrument slots at its start, so one animation never leaves a
// pose or a face behind for the next. Bubble_1..Bubble_7 have their picture
// but alpha 0 in the setup pose and no colour timelines: the foam shows only
// where the game raises their alpha. It does not render or play animations.
#pragma once

#include "canvas.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace busyday::assets {

struct CharacterLook {
  int number = 1;
  Rgba skin, hair, shirt, trousers, shoes;
  int instrument = 1;  // 1 hand drum, 2 maracas, 3 guitar
};

struct AtlasRegion {
  std::string name;
  int x = 0, y = 0;  // top-left on the page, pixels
  int w = 0, h = 0;
};

struct SkeletonModel {
  CharacterLook look;
  std::string pageName;
  int pageWidth = 512, pageHeight = 512;
  std::vector<AtlasRegion> regions;
  nlohmann::ordered_json json;  // the skeleton file's content
};

// The model of child 1, 2 or 3 (other numbers give child 1).
SkeletonModel buildCharacter(int number);
std::string atlasText(const SkeletonModel& model);
// Draws every region of the model's atlas onto a page-sized canvas.
void paintAtlasPage(Canvas& canvas, const SkeletonModel& model);

}  // namespace busyday::assets
