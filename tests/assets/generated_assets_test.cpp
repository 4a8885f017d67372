// The generated asset folder: every manifest entry is there, decodes with the
// engine's loaders (or the library the engine loads it with) and matches what
// the manifest says about it.
#include "asset_test_support.h"

#include <stage/mp3_info.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

using namespace busyday::assets;
using namespace busyday::assets::testing;

namespace {

// The pointers refer to elements of manifest().entries, so they hold only while that container
// stays alive and unchanged. They keep the manifest's order. A kind with no entries gives an empty
// vector, and a test looping over it then checks nothing; the counts in
// ListsEveryKindOfAssetTheGameLoads catch that case.
std::vector<const AssetEntry*> entriesOf(AssetKind kind) {
  std::vector<const AssetEntry*> out;
  for (const auto& e : manifest().entries)
    if (e.kind == kind) out.push_back(&e);
  return out;
}

}  // namespace

TEST(AssetManifest, ListsEveryKindOfAssetTheGameLoads) {
  // Fatal, because with an empty manifest each count and lookup below would fail as well and bury
  // the cause.
  ASSERT_FALSE(manifest().entries.empty()) << "the manifest " << BUSYDAY_ASSET_MANIFEST << " did not load";
  std::map<AssetKind, int> count;
  for (const auto& e : manifest().entries) ++count[e.kind];
  // operator[] gives 0 for a kind that was never counted, so a missing kind shows up as a failed
  // comparison. Kinds checked with EXPECT_EQ must be updated here when an entry is added or
  // removed; those checked with EXPECT_GT only have a floor, here 701.
  EXPECT_GT(count[AssetKind::Picture], 700);
  EXPECT_EQ(count[AssetKind::Speech], 7);
  EXPECT_EQ(count[AssetKind::Skeleton], 3);
  EXPECT_EQ(count[AssetKind::Atlas], 3);
  EXPECT_EQ(count[AssetKind::Font], 1);
  EXPECT_EQ(count[AssetKind::Shader], 2);
  EXPECT_GT(count[AssetKind::Particle], 20);
  EXPECT_GT(count[AssetKind::Sound], 45);
  for (const char* name : {"LEVEL SCREEN MUSIC.mp3", "fonts/Marker Felt.ttf", "SolidColorShader.vsh", "Common_Tranferent.png",
                           "HV_Hole.png", "Character_3.json", "Character_3.atlas", "OCR_Thumb_2_6.png"})
    EXPECT_NE(manifest().find(name), nullptr) << name;
}

TEST(GeneratedAssets, EveryManifestEntryExistsAndIsNotEmpty) {
  for (const auto& e : manifest().entries) {
    // The error_code overload reports a missing file instead of throwing, so the loop goes on to
    // the next entry. On failure file_size returns the largest value of its type, so the size
    // check below passes and a missing file is reported once.
    std::error_code ec;
    const auto size = std::filesystem::file_size(assetPath(e.name), ec);
    EXPECT_FALSE(ec) << e.name << " was not generated";
    EXPECT_GT(size, 0u) << e.name;
  }
}

TEST(GeneratedAssets, EveryPictureDecodesWithTheEngineAtItsManifestSizeAndShowsSomething) {
  for (const auto* e : entriesOf(AssetKind::Picture)) {
    const stage::Image img = loadPicture(e->name);
    // Fatal, so that the pixel count below does not run on a picture that failed to decode.
    ASSERT_FALSE(img.empty()) << e->name << " does not decode";
    EXPECT_EQ(img.width, e->width) << e->name;
    EXPECT_EQ(img.height, e->height) << e->name;
    size_t visible = 0;
    // Pixels are four bytes each with alpha last, so starting at 3 and stepping by 4 visits the
    // alpha bytes alone. Each comparison adds 0 or 1 to the count.
    for (size_t i = 3; i < img.pixels.size(); i += 4) visible += img.pixels[i] > 0;
    // More than one pixel in 2000 must be visible: a 100 x 100 picture gives 10000 / 2000 = 5 and
    // so needs at least 6. Below 2000 pixels the division gives 0 and one visible pixel is enough.
    // The size_t cast makes the product unsigned and wide before it is multiplied.
    EXPECT_GT(visible, size_t(img.width) * img.height / 2000) << e->name << " is (almost) fully transparent";
  }
}

TEST(GeneratedAssets, FullScreenBackgroundsFillTheDesignScreen) {
  for (const char* name : {"CG_MS_BG.png", "LSN_bg.png", "GV_BG.png", "SV_Bg.png", "BV_Bg.png", "SHopView_Home_BG.png",
                           "TM_Bg.png", "HSV_Bg.png", "DV_Bg.png", "FV_BG.png", "HV_BG.png", "HV_BGFront.png", "TV_Bg.png",
                           "ICR_Bg.png", "OCR_Bg.png", "CGS_BG.png", "CV_BG.png", "Loading_Screen_Portrait_BG.png"}) {
    const stage::Image img = loadPicture(name);
    // The size is fixed here, apart from the manifest, so a background resized in both the
    // manifest and the generator still fails.
    ASSERT_EQ(img.width, 1024) << name;
    ASSERT_EQ(img.height, 768) << name;
    // Alpha is sampled on a grid of 21 rows and 25 columns, 525 points instead of all 786432
    // pixels. The first point that is not fully opaque ends the test and names its position.
    for (int y = 0; y < img.height; y += 37)
      for (int x = 0; x < img.width; x += 41) ASSERT_EQ(img.at(x, y)[3], 255) << name << " has a hole at " << x << "," << y;
  }
}

TEST(GeneratedAssets, SeeThroughPicturesAreSeeThroughWhereTheGameNeedsIt) {
  // The veil dims the whole screen without hiding it.
  const stage::Image veil = loadPicture("Common_Tranferent.png");
  for (int y = 0; y < veil.height; y += 64)
    for (int x = 0; x < veil.width; x += 64) {
      // Both bounds are strict, so alpha may be 61 to 229 at each sampled point.
      EXPECT_GT(veil.at(x, y)[3], 60);
      EXPECT_LT(veil.at(x, y)[3], 230);
    }
  // The lens mask is solid in the middle and clear at the corners.
  const stage::Image hole = loadPicture("HV_Hole.png");
  // Halving the size picks the middle pixel whatever the size of the mask, while the fixed
  // coordinates used for the pictures below tie those checks to the current artwork layout.
  EXPECT_EQ(hole.at(hole.width / 2, hole.height / 2)[3], 255);
  EXPECT_EQ(hole.at(0, 0)[3], 0);
  // Frames and the shop's doorway leave their middle open.
  EXPECT_EQ(loadPicture("Ad_frame_New.png").at(60, 60)[3], 0);
  EXPECT_EQ(loadPicture("HV_Ring.png").at(68, 68)[3], 0);
  EXPECT_EQ(loadPicture("CV_BGUP.png").at(512, 384)[3], 0);
  EXPECT_EQ(loadPicture("SHopView_Bg.png").at(900, 300)[3], 0);
  // The foreground of the guitar scene leaves the child visible.
  EXPECT_EQ(loadPicture("GV_BG_Up.png").at(300, 400)[3], 0);
  // The clock's face ring lies over the hands: clear inside the numbers, solid on its rim.
  const stage::Image ring = loadPicture("SV_Clock_2.png");
  // The same value serves as the centre on both axes, so the ring picture has to be square.
  const int mid = ring.width / 2;
  // Points are taken on circles of radius 0 to 60 in steps of 4, at 24 angles each. Whatever is
  // drawn within 60 pixels of the centre must therefore stay fully transparent at these points.
  for (int r = 0; r <= 60; r += 4)
    for (int deg = 0; deg < 360; deg += 15) {
      const double a = deg * 3.14159265358979 / 180;
      // Rounding to the nearest pixel treats offsets on both sides of the centre alike. For r = 4
      // and 15 degrees the offsets are 3.86 and 1.04, which gives the pixel (mid + 4, mid + 1).
      const int x = mid + int(std::lround(r * std::cos(a))), y = mid + int(std::lround(r * std::sin(a)));
      ASSERT_EQ(ring.at(x, y)[3], 0) << "SV_Clock_2.png hides the hands at " << x << "," << y;
    }
  // The rim is probed six pixels in from the top edge, then six in from the left edge.
  EXPECT_EQ(ring.at(mid, 6)[3], 255);
  EXPECT_EQ(ring.at(6, mid)[3], 255);
}

TEST(GeneratedAssets, EverySoundIsAnMp3OfItsManifestLength) {
  for (const auto* e : entriesOf(AssetKind::Sound)) {
    auto bytes = readBytes(assetPath(e->name));
    ASSERT_TRUE(bytes) << e->name;
    auto info = stage::parseMp3(*bytes);
    ASSERT_TRUE(info) << e->name << " is not an MP3";
    // An MP3 frame holds a fixed number of samples, so a bare frame count gives only a rounded
    // length. The header carries what is needed for the exact length compared below.
    EXPECT_TRUE(info->hasLengthHeader) << e->name << " lacks the Info tag that gives gapless length";
    EXPECT_EQ(info->channels, 1) << e->name;
    // The tolerance is 2 ms either way: a manifest value of 0.5 accepts 0.498 to 0.502. An entry
    // without a seconds parameter falls back to 0 and fails for any sound longer than the
    // tolerance.
    EXPECT_NEAR(info->durationSeconds(), e->numberParam("seconds", 0), 0.002) << e->name;
  }
}

// Speech lengths are held to a plausible range instead of a manifest value, so the voice may
// change its timing a little without breaking this test.
TEST(GeneratedAssets, SpokenPraiseIsShortSpeech) {
  for (const auto* e : entriesOf(AssetKind::Speech)) {
    auto bytes = readBytes(assetPath(e->name));
    ASSERT_TRUE(bytes) << e->name;
    auto info = stage::parseMp3(*bytes);
    ASSERT_TRUE(info) << e->name;
    EXPECT_GT(info->durationSeconds(), 0.35) << e->name;
    EXPECT_LT(info->durationSeconds(), 3.5) << e->name;
  }
  // The longest phrase takes longer to say than the shortest.
  auto seconds = [](const char* name) {
    return stage::mp3DurationSeconds(*readBytes(assetPath(name)));
  };
  EXPECT_GT(seconds("Appriciation_New_owsomegreat_look.mp3"), seconds("Appriciation_New_perfect.mp3"));
}

TEST(GeneratedAssets, FontLoadsWithFreeTypeAndHasTheLabelsGlyphs) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, assetPath("fonts/Marker Felt.ttf").c_str(), 0, &face), 0);
  // A width of 0 tells FreeType to use the height for both, so glyphs are set at 40 pixels.
  EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
  for (char ch : std::string("Loading.0123456789% ")) {
    // Index 0 means the font has no glyph for the character. The load below cannot show this by
    // itself, because FreeType then loads the font's missing-glyph shape and can still succeed.
    // The load in turn catches a glyph that is mapped but cannot be rendered. The text is plain
    // ASCII, so each char converts directly to its character code.
    EXPECT_NE(FT_Get_Char_Index(face, FT_ULong(ch)), 0u) << "no glyph for '" << ch << "'";
    EXPECT_EQ(FT_Load_Char(face, FT_ULong(ch), FT_LOAD_RENDER), 0);
  }
  // The face goes first, because closing the library also destroys the faces that belong to it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST(GeneratedAssets, ParticleFilesCarryTheEmitterKeysAndATextureThatDecodes) {
  // Each key must be present with exactly this element type: a duration written as an integer
  // element fails even if its number is right. A key that the generator starts to write is not
  // checked until it is added here.
  const std::map<std::string, std::string> keyTypes = {
      {"maxParticles", "integer"}, {"angle", "real"}, {"angleVariance", "real"}, {"duration", "real"},
      {"blendFuncSource", "integer"}, {"blendFuncDestination", "integer"}, {"startColorRed", "real"},
      {"startColorAlpha", "real"}, {"startColorVarianceRed", "real"}, {"finishColorRed", "real"},
      {"finishColorAlpha", "real"}, {"finishColorVarianceBlue", "real"}, {"startParticleSize", "real"},
      {"startParticleSizeVariance", "real"}, {"finishParticleSize", "real"}, {"finishParticleSizeVariance", "real"},
      {"sourcePositionx", "real"}, {"sourcePositiony", "real"}, {"sourcePositionVariancex", "real"},
      {"sourcePositionVariancey", "real"}, {"rotationStart", "real"}, {"rotationStartVariance", "real"},
      {"rotationEnd", "real"}, {"rotationEndVariance", "real"}, {"emitterType", "integer"}, {"gravityx", "real"},
      {"gravityy", "real"}, {"speed", "real"}, {"speedVariance", "real"}, {"radialAcceleration", "real"},
      {"radialAccelVariance", "real"}, {"tangentialAcceleration", "real"}, {"tangentialAccelVariance", "real"},
      {"maxRadius", "real"}, {"maxRadiusVariance", "real"}, {"minRadius", "real"}, {"minRadiusVariance", "real"},
      {"rotatePerSecond", "real"}, {"rotatePerSecondVariance", "real"}, {"particleLifespan", "real"},
      {"particleLifespanVariance", "real"}, {"textureFileName", "string"}};
  for (const auto* e : entriesOf(AssetKind::Particle)) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(assetPath(e->name).c_str())) << e->name;
    const pugi::xml_node dict = doc.child("plist").child("dict");
    ASSERT_TRUE(dict) << e->name;
    std::map<std::string, pugi::xml_node> values;
    // In a plist dict, keys and values are siblings that take turns. next_sibling() without a name
    // steps from a key to its value, and next_sibling("key") skips over that value to the next
    // key. A key with nothing after it maps to a null node, whose empty name fails the type check
    // below.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
      values[key.text().get()] = key.next_sibling();
    for (const auto& [key, type] : keyTypes) {
      // This has to come before values[key], which would insert a null node for a key that is
      // absent.
      ASSERT_TRUE(values.count(key)) << e->name << " lacks " << key;
      EXPECT_STREQ(values[key].name(), type.c_str()) << e->name << " " << key;
    }
    // Text that is not a number reads as 0, so it fails this check and the lifespan check below.
    EXPECT_GT(values["maxParticles"].text().as_int(), 0) << e->name;
    EXPECT_GT(values["particleLifespan"].text().as_double(), 0) << e->name;
    const double duration = values["duration"].text().as_double();
    EXPECT_TRUE(duration == -1 || duration > 0) << e->name;
    const int type = values["emitterType"].text().as_int();
    EXPECT_TRUE(type == 0 || type == 1) << e->name;
    for (const char* blend : {"blendFuncSource", "blendFuncDestination"}) {
      const int v = values[blend].text().as_int();
      EXPECT_TRUE(v == 0 || v == 1 || v == 770 || v == 771) << e->name << " " << blend << " " << v;
    }
    const std::string texture = values["textureFileName"].text().get();
    // The lookup and the decode are separate conditions: a picture lying in the folder without
    // being listed passes the second but fails this one.
    EXPECT_NE(manifest().find(texture), nullptr) << e->name << " uses " << texture << ", which the manifest lacks";
    EXPECT_FALSE(loadPicture(texture).empty()) << texture;
  }
}

namespace {

// The parts of an atlas file that these tests compare. A width of 0 means that no page size has
// been read yet, and a region left at zeros means that its lines were not found.
struct AtlasFile {
  std::string page;
  int width = 0, height = 0;
  struct Region {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::map<std::string, Region> regions;
};

// Lines are sorted by shape. An unindented line with a colon is a page property, the first
// unindented line without one is the page name, and later ones start a region. Indented lines
// belong to the region started last. So "head" followed by "  xy: 2, 4" and "  size: 40, 30" gives
// head x 2, y 4, w 40 and h 30.
AtlasFile parseAtlas(const std::string& text) {
  AtlasFile atlas;
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    // A blank line has to be dropped here, or it would pass as an unindented line and be taken for
    // a name.
    if (line.empty()) continue;
    if (line[0] != ' ') {
      if (line.find(':') != std::string::npos) {
        // rfind with position 0 is a test for a prefix. Only the first page size is kept, because
        // later ones find the width already set.
        if (line.rfind("size:", 0) == 0 && atlas.width == 0) std::sscanf(line.c_str(), "size: %d,%d", &atlas.width, &atlas.height);
        continue;
      }
      if (atlas.page.empty()) atlas.page = line;
      else atlas.regions[current = line] = {};
      continue;
    }
    auto& r = atlas.regions[current];
    // Each indented line is tried against both patterns. sscanf leaves its targets alone when the
    // text before the numbers does not match, so a size line cannot disturb x and y, and other
    // properties change nothing.
    std::sscanf(line.c_str(), "  xy: %d, %d", &r.x, &r.y);
    std::sscanf(line.c_str(), "  size: %d, %d", &r.w, &r.h);
  }
  return atlas;
}

}  // namespace

TEST(GeneratedAssets, AtlasesPlaceEveryRegionInsideTheirPage) {
  for (const auto* e : entriesOf(AssetKind::Atlas)) {
    auto text = readText(assetPath(e->name));
    ASSERT_TRUE(text) << e->name;
    const AtlasFile atlas = parseAtlas(*text);
    ASSERT_EQ(atlas.page, e->stringParam("page", "")) << e->name;
    const stage::Image page = loadPicture(atlas.page);
    ASSERT_FALSE(page.empty()) << atlas.page;
    // The size written in the atlas text must match the decoded picture, since the region bounds
    // below are checked against the text's numbers.
    EXPECT_EQ(page.width, atlas.width);
    EXPECT_EQ(page.height, atlas.height);
    ASSERT_GT(atlas.regions.size(), 10u) << e->name;
    for (const auto& [name, r] : atlas.regions) {
      EXPECT_GT(r.w, 0) << name;
      EXPECT_GT(r.h, 0) << name;
      // A region may touch the edge: on a page 1024 wide, x 1000 with w 24 passes and w 25 fails.
      EXPECT_LE(r.x + r.w, atlas.width) << name;
      EXPECT_LE(r.y + r.h, atlas.height) << name;
    }
  }
}

TEST(GeneratedAssets, SkeletonsHaveTheFoamSlotsAndEveryAnimationTheGamePlays) {
  const std::vector<std::string> played = {"Instrument", "Instrument_Happy", "Instruent_Idal", "Setting_Happy",
                                           "Setting_Idal", "Idal", "Bath_Walk", "Bath_Idal", "Bath_Mouth_Open",
                                           "Bath_Mouth_With_Dirt_Clean", "Bath_Water"};
  for (const auto* e : entriesOf(AssetKind::Skeleton)) {
    const auto text = readText(assetPath(e->name));
    ASSERT_TRUE(text) << e->name;
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
    // turns into a readable failure.
    const auto j = nlohmann::json::parse(*text, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << e->name;
    const AtlasFile atlas = parseAtlas(*readText(assetPath(e->stringParam("atlas", ""))));

    std::set<std::string> bones;
    for (const auto& b : j["bones"]) {
      if (b.contains("parent")) {
        // A bone's name is added only after its own check, so parents must be listed before their
        // children and no bone can name itself as parent.
        EXPECT_TRUE(bones.count(b["parent"].get<std::string>())) << "bone " << b["name"] << " before its parent";
      }
      bones.insert(b["name"].get<std::string>());
    }
    std::set<std::string> slots;
    for (const auto& s : j["slots"]) {
      EXPECT_TRUE(bones.count(s["bone"].get<std::string>())) << s["name"];
      // Only the length of the colour is checked, as in "ffffffff", not its digits.
      EXPECT_EQ(s["color"].get<std::string>().size(), 8u);
      slots.insert(s["name"].get<std::string>());
    }
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(slots.count("Bubble_" + std::to_string(i))) << e->name;
    for (const auto& [slot, attachments] : j["skins"]["default"].items()) {
      EXPECT_TRUE(slots.count(slot)) << slot;
      for (const auto& [name, a] : attachments.items()) {
        EXPECT_EQ(a["type"], "region");
        // An attachment's key and its region name are separate: the key is what animations refer
        // to, while the name field picks the region in the atlas.
        const std::string region = a["name"].get<std::string>();
        ASSERT_TRUE(atlas.regions.count(region)) << e->name << " attachment " << name << " names missing region " << region;
        // The skeleton repeats the region's size, so a part that is resized has to change in both
        // files.
        EXPECT_EQ(a["width"].get<int>(), atlas.regions.at(region).w);
        EXPECT_EQ(a["height"].get<int>(), atlas.regions.at(region).h);
      }
    }
    std::set<std::string> bodies;
    for (const auto& name : played) {
      // j is const, and operator[] on a const JSON object requires the key to exist, so this check
      // has to come before the lookup.
      ASSERT_TRUE(j["animations"].contains(name)) << e->name << " lacks animation " << name;
      const auto& anim = j["animations"][name];
      for (const auto& [bone, timelines] : anim["bones"].items()) EXPECT_TRUE(bones.count(bone)) << name << " " << bone;
      for (const auto& [slot, timelines] : anim["slots"].items()) {
        EXPECT_TRUE(slots.count(slot)) << name << " " << slot;
        // rfind gives 0 exactly when the slot's name starts with the prefix, so any other result
        // passes.
        EXPECT_NE(slot.rfind("Bubble_", 0), 0u) << name << " must leave the foam slots to the game";
        for (const auto& key : timelines["attachment"])
          if (!key["name"].is_null()) {
            EXPECT_TRUE(j["skins"]["default"][slot].contains(key["name"].get<std::string>())) << name << " " << slot;
          }
      }
      // The whole animation goes in as text, so two animations with equal content collapse into
      // one element. With 11 names played, the set must end up with 11 members.
      bodies.insert(anim.dump());
    }
    EXPECT_EQ(bodies.size(), played.size()) << e->name << ": two animations are identical";

    // Walking swings the legs; the open mouth opens the mouth.
    auto angles = [&](const std::string& anim, const std::string& bone) {
      std::set<double> out;
      for (const auto& key : j["animations"][anim]["bones"][bone]["rotate"]) out.insert(key["angle"].get<double>());
      return out;
    };
    EXPECT_GT(angles("Bath_Walk", "thigh_left").size(), 2u);
    EXPECT_EQ(angles("Bath_Idal", "thigh_left").size(), 1u);
    // Looks only at the first attachment key, the mouth shown as the animation begins.
    auto mouth = [&](const std::string& anim) {
      return j["animations"][anim]["slots"]["mouth"]["attachment"][0]["name"].get<std::string>();
    };
    EXPECT_EQ(mouth("Bath_Mouth_Open"), "mouth_open");
    EXPECT_EQ(mouth("Bath_Idal"), "mouth_smile");
  }
}

TEST(GeneratedAssets, HitTestShadersHaveTheSpriteProgramsNamesAndTheColourUniforms) {
  const auto vsh = readText(assetPath("SolidColorShader.vsh"));
  const auto fsh = readText(assetPath("SolidColorShader.fsh"));
  ASSERT_TRUE(vsh && fsh);
  // These are plain text searches, so the spelling and spacing of each declaration must match
  // exactly. Whether the sources compile and link is left to the HitTestShader test.
  for (const char* needle : {"attribute vec4 a_position", "attribute vec2 a_texCoord", "attribute vec4 a_color", "uniform mat4 u_projection"})
    EXPECT_NE(vsh->find(needle), std::string::npos) << needle;
  for (const char* needle : {"uniform sampler2D u_texture", "uniform int u_color_red", "uniform int u_color_blue"})
    EXPECT_NE(fsh->find(needle), std::string::npos) << needle;
}
