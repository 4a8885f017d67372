// The colouring pictures: one region picture per region, transparent outside
// the region and carrying red wherever it is opaque (the pixel hit test finds
// a region by its red), with line art that runs along the region edges.
#include "asset_test_support.h"

#include <gtest/gtest.h>

using namespace busyday::assets::testing;

namespace {
// Region counts of pictures 1..11, as the colouring canvas creates them.
constexpr int kRegionCounts[11] = {10, 14, 3, 17, 23, 28, 21, 7, 17, 16, 17};
}  // namespace

TEST(ColouringRegions, EachPictureHasExactlyTheRegionsTheCanvasCreates) {
  for (int s = 1; s <= 11; ++s) {
    for (int k = 1; k <= kRegionCounts[s - 1]; ++k)
      EXPECT_NE(manifest().find("CV_Image_" + std::to_string(s) + "_" + std::to_string(k) + ".png"), nullptr) << s << "_" << k;
    EXPECT_EQ(manifest().find("CV_Image_" + std::to_string(s) + "_" + std::to_string(kRegionCounts[s - 1] + 1) + ".png"), nullptr)
        << "picture " << s << " has a region more than the canvas uses";
    EXPECT_NE(manifest().find("CV_Outline_" + std::to_string(s) + ".png"), nullptr);
  }
}

TEST(ColouringRegions, RegionsCarryRedWhereverOpaqueAndAreClearElsewhere) {
  for (int s = 1; s <= 11; ++s) {
    for (int k = 1; k <= kRegionCounts[s - 1]; ++k) {
      const std::string name = "CV_Image_" + std::to_string(s) + "_" + std::to_string(k) + ".png";
      const stage::Image img = loadPicture(name);
      ASSERT_FALSE(img.empty()) << name;
      size_t opaque = 0, clear = 0;
      for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
          const auto p = img.at(x, y);
          if (p[3] == 0) {
            ++clear;
            continue;
          }
          ++opaque;
          // Straight (not premultiplied) PNG colour: visible means red.
          ASSERT_GT(p[0], 0) << name << " has a visible pixel without red at " << x << "," << y;
        }
      EXPECT_GT(opaque, 50u) << name << " is empty";
      if (k > 1) {
        EXPECT_GT(clear, opaque / 4) << name << " is not transparent outside its region";
      }
    }
  }
}

TEST(ColouringRegions, OutlinesRunAlongTheRegionEdges) {
  for (int s = 1; s <= 11; ++s) {
    const stage::Image outline = loadPicture("CV_Outline_" + std::to_string(s) + ".png");
    ASSERT_FALSE(outline.empty());
    auto inked = [&](int x, int y) {
      for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
          if (outline.at(x + dx, y + dy)[3] > 100) return true;
      return false;
    };
    for (int k = 1; k <= kRegionCounts[s - 1]; ++k) {
      const std::string name = "CV_Image_" + std::to_string(s) + "_" + std::to_string(k) + ".png";
      const stage::Image img = loadPicture(name);
      size_t edges = 0, onLine = 0;
      for (int y = 1; y < img.height - 1; y += 2)
        for (int x = 1; x < img.width - 1; x += 2) {
          const bool in = img.at(x, y)[3] > 127;
          if (in == (img.at(x + 1, y)[3] > 127) && in == (img.at(x, y + 1)[3] > 127)) continue;
          ++edges;
          onLine += inked(x, y);
        }
      if (edges == 0) continue;  // a region that fills the whole frame has no inner edge
      EXPECT_GE(double(onLine) / double(edges), 0.95) << name << ": its edge is not drawn in the outline";
    }
  }
}

TEST(ColouringRegions, HigherRegionsLieOnTopAndEveryRegionShowsSomewhere) {
  // Tapping tests regions from the highest number down, so every region must
  // keep some pixels that no higher region covers, or it could never be coloured.
  for (int s = 1; s <= 11; ++s) {
    const int n = kRegionCounts[s - 1];
    std::vector<stage::Image> regions;
    for (int k = 1; k <= n; ++k) regions.push_back(loadPicture("CV_Image_" + std::to_string(s) + "_" + std::to_string(k) + ".png"));
    const int w = regions[0].width, h = regions[0].height;
    std::vector<int> top(size_t(w) * h, 0);
    for (int k = 1; k <= n; ++k)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (regions[size_t(k - 1)].at(x, y)[3] > 127) top[size_t(y) * w + x] = k;
    std::vector<int> shown(size_t(n) + 1, 0);
    for (int v : top) ++shown[size_t(v)];
    for (int k = 1; k <= n; ++k) EXPECT_GT(shown[size_t(k)], 60) << "picture " << s << " region " << k << " is hidden under others";
  }
}
