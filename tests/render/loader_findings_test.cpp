// Inputs that the picture, particle and skeleton loaders once mishandled,
// found by the fuzzers (and, for the skeleton, by reading the loop code).
// Each test says where its input came from; under the sanitizer build a regression
// shows as a sanitizer report, elsewhere as a wrong result.
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "render_fixture.h"
#include "stage/image.h"
#include "stage/log.h"
#include "stage/particle_system.h"
#include "stage/skeleton_animation.h"

using namespace stage;

namespace {

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  const auto put32 = [&png](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(v >> shift));
  };
  put32(static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png.insert(png.end(), typed.begin(), typed.end());
  put32(static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// A 2 x 1 RGBA picture whose IDAT chunks are `idat` in order, each either the
// compressed pixels (true) or empty (false).
std::vector<uint8_t> pngWithIdats(const std::vector<bool>& idat) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  appendChunk(png, "IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  const uint8_t row[] = {0, 255, 0, 0, 255, 0, 0, 255, 128};
  std::vector<uint8_t> packed(compressBound(sizeof row));
  uLongf size = packed.size();
  compress(packed.data(), &size, row, sizeof row);
  packed.resize(size);
  for (const bool full : idat) appendChunk(png, "IDAT", full ? packed : std::vector<uint8_t>{});
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace

// fuzz_png: a first IDAT chunk of length zero made the decoder copy zero bytes
// to a null buffer (undefined behaviour the sanitizers stop on).
TEST(DecodePng, SkipsEmptyImageDataChunks) {
  const Image plain = decodePng(pngWithIdats({true}));
  ASSERT_FALSE(plain.empty());
  for (const auto& chunks : {std::vector<bool>{false, true}, std::vector<bool>{false, false, true, false}}) {
    const Image image = decodePng(pngWithIdats(chunks));
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.pixels, plain.pixels);
  }
  EXPECT_TRUE(decodePng(pngWithIdats({false})).empty());
  EXPECT_TRUE(decodePng(pngWithIdats({})).empty());
}

// fuzz_png: a chunk claiming more bytes than the file holds made the decoder
// grow its image-data buffer to the claimed size (2 GB from a 44-byte file)
// before it refused the file. Such files are now refused before decoding (the
// fuzz target's allocation limit catches the growth); here: a file the decoder
// reads whole (up to the end chunk's type) still decodes, and no other does.
TEST(DecodePng, RefusesAFileCutShortBeforeDecodingAndKeepsWhatTheDecoderReadsWhole) {
  const std::vector<uint8_t> png = pngWithIdats({true});
  const Image whole = decodePng(png);
  ASSERT_FALSE(whole.empty());
  // The end chunk's CRC (its last 4 bytes) is never read.
  const size_t endChunkTypeEnds = png.size() - 4;
  for (size_t cut = 8; cut < png.size(); ++cut) {
    const Image image = decodePng(std::span(png.data(), cut));
    EXPECT_EQ(image.empty(), cut < endChunkTypeEnds) << "cut at " << cut << " of " << png.size();
  }
  std::vector<uint8_t> trailing = png;
  trailing.insert(trailing.end(), {0x7f, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T', 1, 2});
  EXPECT_EQ(decodePng(trailing).pixels, whole.pixels);
  // An image-data chunk that claims 1 GB in a file of a few dozen bytes.
  std::vector<uint8_t> claims(png.begin(), png.begin() + 33);
  claims.insert(claims.end(), {0x40, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 0x78, 0x9c, 0x01});
  EXPECT_TRUE(decodePng(claims).empty());
}

// fuzz_particles: a negative blend factor was converted to an unsigned GL enum
// (undefined behaviour); factors GL does not have now fall back to the defaults.
TEST(ParticlePlist, ReplacesBlendFactorsThatGlDoesNotHaveWithTheDefaults) {
  setLogToStderr(false);
  const auto parse = [](const std::string& source, const std::string& destination) {
    const std::string plist = "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>5</integer>"
                              "<key>blendFuncSource</key><integer>" + source + "</integer>"
                              "<key>blendFuncDestination</key><integer>" + destination + "</integer></dict></plist>";
    return parseParticlePlist(std::span(reinterpret_cast<const uint8_t*>(plist.data()), plist.size())).blend;
  };
  struct Case {
    const char* source;
    const char* destination;
    BlendFunc expected;
  };
  const Case cases[] = {
      {"770", "1", {GL_SRC_ALPHA, GL_ONE}},
      {"1", "771", {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
      {"0", "774", {GL_ZERO, GL_DST_COLOR}},
      {"-1", "-1", {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
      {"770.5", "4294967297", {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
      {"12345", "2", {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}},
  };
  for (const Case& c : cases) {
    const BlendFunc blend = parse(c.source, c.destination);
    EXPECT_EQ(blend.src, c.expected.src) << c.source << " " << c.destination;
    EXPECT_EQ(blend.dst, c.expected.dst) << c.source << " " << c.destination;
  }
  setLogToStderr(true);
}

// fuzz_png: a 16-bit PPM whose pixels are cut short made stb_image read past
// its buffer (a heap overflow). The game's pictures are all PNG, so the other
// formats stb_image knows are not decoded at all.
TEST(DecodePng, DecodesNothingButPng) {
  const std::string cutShortPpm("P6\n2 1\n510\xd4\n\xff\x00\x00\x00\xff\x00\x00\x00\xff", 21);
  const std::string wholePpm = "P6\n1 1\n255\n\xff\x00\x00";
  const std::string bmp1x1("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                           "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\0", 58);
  for (const std::string& bytes : {cutShortPpm, wholePpm, bmp1x1}) {
    const Image image = decodePng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(image.empty()) << bytes.substr(0, 2);
  }
  EXPECT_FALSE(decodePng(pngWithIdats({true})).empty());
}

namespace {
class SkeletonFindings : public stage::testing::RenderTest {};
}  // namespace

// Found by reading the loop code: a skeleton file whose looping animation
// lasts a billionth of a second made every frame report millions of loop
// ends; the game stood still, its memory grew by a gigabyte a second, and
// the loop count would overflow.
TEST_F(SkeletonFindings, AnAnimationFarShorterThanAFrameReportsABoundedNumberOfLoopEnds) {
  writeAsset("blink.atlas", std::string("blink.png\nsize: 4,4\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"));
  writeAsset("blink.json", std::string(R"({"bones": [{"name": "root"}], "animations": {"Blink": {"bones": {"root":
      {"rotate": [{"time": 0, "angle": 0}, {"time": 1e-9, "angle": 90}]}}}}})"));
  auto blink = SkeletonAnimation::createWithJsonFile("blink.json", "blink.atlas");
  ASSERT_NE(blink->getSkeletonData(), nullptr);
  int loopEnds = 0;
  blink->setCompleteListener([&](SkeletonAnimation::TrackEntry*) { ++loopEnds; });
  ASSERT_NE(blink->setAnimation(0, "Blink", true), nullptr);
  for (int frame = 0; frame < 60; ++frame) blink->update(1.0f / 60);
  EXPECT_GT(loopEnds, 60);
  EXPECT_LE(loopEnds, 60 * 16);
  // The count itself stays true to the time played, and inside an int however long it plays.
  EXPECT_GE(blink->getCurrent(0)->loopsDone, 990000000);
  for (int frame = 0; frame < 600; ++frame) blink->update(1.0f / 60);
  EXPECT_EQ(blink->getCurrent(0)->loopsDone, INT_MAX);
}
