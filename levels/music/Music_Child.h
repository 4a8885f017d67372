// What the three scenes of the music level share: the child's skeleton with
// its seven foam bubbles.
#pragma once

#include "Globals.h"
#include "stage/skeleton_animation.h"

namespace music {

inline constexpr const char* kChildSkeleton = "Character_3.json";
inline constexpr const char* kChildAtlas = "Character_3.atlas";
inline constexpr int kBubbleSlots = 7;

// The colour alpha of the slots "Bubble_1".."Bubble_7": 0 hides the foam, 1 shows it whole.
inline void setBubbleAlpha(stage::SkeletonAnimation* child, float alpha) {
  for (int i = 1; i <= kBubbleSlots; ++i)
    if (auto* slot = child->findSlot("Bubble_" + std::to_string(i))) slot->color.a = alpha;
}

// The child at a window point, at a skeleton scale, with its foam hidden.
inline stage::RefPtr<stage::SkeletonAnimation> createChild(stage::Vec2 position, float scale) {
  auto child = stage::SkeletonAnimation::createWithJsonFile(kChildSkeleton, kChildAtlas, 1);
  child->setPosition(position);
  child->setScale(scale);
  setBubbleAlpha(child.get(), 0);
  return child;
}

}  // namespace music
