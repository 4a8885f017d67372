// The text atlas: pages (a picture file and its keys) each followed by regions
// (a name and indented keys); blank lines separate pages.
#include <charconv>
#include <cstdlib>

#include "stage/log.h"
#include "stage/skeleton_animation.h"
#include "stage/texture_cache.h"

namespace stage {

namespace {

// Also strips '\r', so files with Windows line ends parse alike. The result is a view into the
// caller's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "12, 34" (or one number) into up to two ints; false when not numbers.
bool readInts(std::string_view value, int& a, int& b) {
  const size_t comma = value.find(',');
  auto one = [](std::string_view s, int& out) {
    s = trim(s);
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
  };
  // A single number fills both: "7" gives a = 7 and b = 7. The comma expression copies a only
  // after it was read.
  if (comma == std::string_view::npos) return one(value, a) && ((b = a), true);
  return one(value.substr(0, comma), a) && one(value.substr(comma + 1), b);
}

}  // namespace

// The first region wins when several share a name; index is not considered.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

// The first line after a blank one names a page. After that, a line without a colon starts a
// region, and a line with one sets a key of the page or of the current region. A malformed line
// gives back an empty atlas, so a half-read one is never used.
Atlas parseAtlas(std::string_view text) {
  Atlas atlas;
  if (text.size() > kMaxSkeletonFileSize) {
    log("atlas is larger than %zu bytes; it is not read", kMaxSkeletonFileSize);
    return atlas;
  }
  bool expectPage = true;
  bool inRegions = false;
  AtlasRegion* region = nullptr;
  int lineNumber = 0;
  auto fail = [&](const char* why) {
    log("atlas line %d: %s; the atlas is not used", lineNumber, why);
    return Atlas();
  };
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // On a last line without a newline, end is npos and substr takes all that is left.
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNumber;
    const bool indented = !raw.empty() && (raw.front() == ' ' || raw.front() == '\t');
    const std::string_view line = trim(raw);
    if (line.empty()) {
      expectPage = true;
      region = nullptr;
      continue;
    }
    const size_t colon = line.find(':');
    if (expectPage) {
      if (colon != std::string_view::npos) return fail("a page picture name was expected");
      atlas.pages.push_back(AtlasPage{std::string(line), {}, {}});
      expectPage = false;
      inRegions = false;
      continue;
    }
    if (colon == std::string_view::npos) {
      if (atlas.pages.empty()) return fail("a region comes before any page");
      atlas.regions.push_back(AtlasRegion{std::string(line), static_cast<int>(atlas.pages.size()) - 1});
      // Taken anew after each push_back, which may move the regions.
      region = &atlas.regions.back();
      inRegions = true;
      continue;
    }
    const std::string_view key = trim(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    // Keys above a page's first region describe the page, and only its size is used.
    if (!inRegions || (!indented && !region)) {
      if (key == "size") {
        int w = 0, h = 0;
        if (!readInts(value, w, h) || w <= 0 || h <= 0) return fail("the page size is not two positive numbers");
        atlas.pages.back().size = Size(float(w), float(h));
      }
      continue;  // format, filter and repeat do not change how we draw
    }
    if (!region) return fail("a region key comes before any region name");
    int a = 0, b = 0;
    if (key == "rotate") {
      // Only a quarter turn is supported: "90" means the same as "true", and any other value means
      // not rotated.
      region->rotate = value == "true" || value == "90";
    } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
      if (!readInts(value, a, b)) return fail("a region value is not two numbers");
      if (key == "xy") region->x = a, region->y = b;
      else if (key == "size") region->width = a, region->height = b;
      else if (key == "orig") region->originalWidth = a, region->originalHeight = b;
      else region->offsetX = a, region->offsetY = b;
    } else if (key == "index") {
      // An unreadable index is ignored, whereas a bad position or size fails the whole atlas.
      if (readInts(value, a, b)) region->index = a;
    }
  }
  // A region without an original size counts as untrimmed, so its stored size is used. This waits
  // until the end because size and orig may come in either order.
  for (AtlasRegion& r : atlas.regions) {
    if (r.originalWidth <= 0) r.originalWidth = r.width;
    if (r.originalHeight <= 0) r.originalHeight = r.height;
    if (r.width < 0 || r.height < 0) return fail("a region has a negative size");
  }
  if (atlas.pages.empty()) log("atlas has no page");
  return atlas;
}

void loadAtlasTextures(Atlas& atlas) {
  for (AtlasPage& page : atlas.pages) {
    page.texture = TextureCache::getInstance().addImage(page.name);
    // A size from the atlas text wins, since region positions are given in its pixels; the
    // picture's own size only fills the gap.
    if (page.size.width <= 0 && !page.texture->isEmpty()) page.size = page.texture->getContentSizeInPixels();
  }
}

}  // namespace stage
