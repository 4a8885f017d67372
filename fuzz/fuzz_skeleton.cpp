// The JSON skeleton from arbitrary bytes: parsing never crashes, and what it
// returns is consistent (every index it holds points into its own tables).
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
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const stage::SkeletonData skeleton = stage::parseSkeletonJson(text, 0.5f);
  const int bones = static_cast<int>(skeleton.bones.size());
  const int slots = static_cast<int>(skeleton.slots.size());
  for (int i = 0; i < bones; ++i) {
    // A parent comes before its child, so walking up always ends.
    const int parent = skeleton.bones[static_cast<size_t>(i)].parent;
    if (parent >= i || parent < -1) std::abort();
  }
  for (const stage::SlotData& slot : skeleton.slots)
    if (slot.bone < 0 || slot.bone >= bones) std::abort();
  if (!skeleton.skin.empty() && static_cast<int>(skeleton.skin.size()) != slots) std::abort();
  for (const stage::AnimationData& animation : skeleton.animations) {
    for (const stage::BoneTimeline& timeline : animation.bones)
      if (timeline.bone < 0 || timeline.bone >= bones) std::abort();
    for (const stage::SlotTimeline& timeline : animation.slots)
      if (timeline.slot < 0 || timeline.slot >= slots) std::abort();
  }
  return 0;
}
