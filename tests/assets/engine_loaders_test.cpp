// The generated particle files, skeletons and atlases read by the engine's
// own loaders, as the game reads them.
#include "asset_test_support.h"

#include <stage/particle_system.h>
#include <stage/skeleton_animation.h>

#include <gtest/gtest.h>

using namespace busyday::assets;
using namespace busyday::assets::testing;

// Every particle entry in the manifest is read from disk and parsed. The ASSERTs on the bytes and
// on config.valid come first because the field checks mean nothing for a config that did not
// parse. An ASSERT ends the test at the first bad file, while a failed EXPECT lets the remaining
// files be checked.
TEST(EngineLoaders, ReadEveryParticleFileAsAnEmitterWithATexture) {
  int files = 0;
  for (const auto& e : manifest().entries) {
    if (e.kind != AssetKind::Particle) continue;
    ++files;
    const auto bytes = readBytes(assetPath(e.name));
    ASSERT_TRUE(bytes) << e.name;
    const stage::ParticleSystemConfig config = stage::parseParticlePlist(*bytes, e.name);
    ASSERT_TRUE(config.valid) << e.name;
    EXPECT_GT(config.maxParticles, 0) << e.name;
    EXPECT_GT(config.life, 0) << e.name;
    EXPECT_EQ(config.textureFileName, e.stringParam("texture", "")) << e.name;
    // A burst emits all its particles within its duration; a stream keeps going.
    if (config.duration > 0) {
      // Half of maxParticles is the least a burst may emit: with 100 particles and a duration of
      // 0.5, an emissionRate of 100 gives 50 and passes, while 90 gives 45 and fails.
      EXPECT_GE(config.emissionRate * config.duration, config.maxParticles * 0.5) << e.name << " emits too little";
    } else {
      // Of the durations that are not positive, -1 alone is accepted, so 0 fails here.
      EXPECT_EQ(config.duration, -1) << e.name;
    }
  }
  // Without this count the test would pass on a manifest with no particle entries, since the loop
  // would check nothing.
  EXPECT_GT(files, 20);
}

TEST(EngineLoaders, ReadEverySkeletonWithItsAtlasAndFindWhatTheGameAsksFor) {
  const char* animations[] = {"Instrument", "Instrument_Happy", "Instruent_Idal", "Setting_Happy", "Setting_Idal", "Idal",
                              "Bath_Walk", "Bath_Idal", "Bath_Mouth_Open", "Bath_Mouth_With_Dirt_Clean", "Bath_Water"};
  for (int c = 1; c <= 3; ++c) {
    const std::string n = std::to_string(c);
    const auto json = readText(assetPath("Character_" + n + ".json"));
    const auto atlasText = readText(assetPath("Character_" + n + ".atlas"));
    ASSERT_TRUE(json && atlasText);
    const stage::SkeletonData data = stage::parseSkeletonJson(*json);
    const stage::Atlas atlas = stage::parseAtlas(*atlasText);
    ASSERT_FALSE(data.empty()) << "Character_" << n << ".json";
    ASSERT_FALSE(atlas.empty()) << "Character_" << n << ".atlas";
    ASSERT_EQ(atlas.pages.size(), 1u);
    EXPECT_EQ(atlas.pages[0].name, "Character_" + n + ".png");
    // findSlot gives an index, so 0 is a hit and a negative value a miss.
    for (int b = 1; b <= 7; ++b) EXPECT_GE(data.findSlot("Bubble_" + std::to_string(b)), 0) << c << " Bubble_" << b;
    for (const auto& slotAttachments : data.skin)
      for (const auto& a : slotAttachments) EXPECT_NE(atlas.findRegion(a.region), nullptr) << c << " " << a.region;
    for (const char* name : animations) {
      const stage::AnimationData* anim = data.findAnimation(name);
      ASSERT_NE(anim, nullptr) << "Character_" << n << " lacks " << name;
      EXPECT_GT(anim->duration, 0.1f) << name;
    }
    // The walk swings the thighs: its rotate keys for them are not all the same.
    const stage::AnimationData* walk = data.findAnimation("Bath_Walk");
    const int thigh = data.findBone("thigh_left");
    // One rotate key beyond 10 in either direction is enough: -12 counts, exactly 10 does not.
    bool swings = false;
    for (const auto& tl : walk->bones)
      if (tl.bone == thigh && tl.kind == stage::BoneTimeline::Kind::Rotate)
        for (const auto& k : tl.keys) swings = swings || std::abs(k.x) > 10;
    EXPECT_TRUE(swings);
  }
}
