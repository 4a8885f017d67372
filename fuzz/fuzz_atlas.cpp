// The text atlas from arbitrary bytes: parsing never crashes and every region
// belongs to a page that exists.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stage/log.h"
#include "stage/skeleton_animation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stage::setLogToStderr(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const stage::Atlas atlas = stage::parseAtlas(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const stage::AtlasRegion& region : atlas.regions) {
    if (region.page < 0 || static_cast<size_t>(region.page) >= atlas.pages.size()) std::abort();
    (void)atlas.findRegion(region.name);
  }
  return 0;
}
