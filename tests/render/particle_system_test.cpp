/*
 * Checks particle systems from plist text to drawn pixels. Each test builds its plist in memory,
 * most by editing the entries of one small burst, then stores it as an asset and creates a system
 * from it. Systems added to the running scene age as frames() advances the director by sixtieths
 * of a second, so particle counts follow from rate times time. The random generator is seeded
 * before each test, which keeps the reference picture repeatable.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "render_fixture.h"
#include "stage/particle_system.h"
#include "stage/random.h"
#include "stage/scene.h"

namespace stage {
namespace {

using testing::RenderTest;

// Values go in as they are, without escaping, so they must already be typed elements from real(),
// integer() or str(). Entries keep their order, and a repeated key is written twice.
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>\n";
  for (const auto& [key, value] : entries) out += "<key>" + key + "</key>" + value + "\n";
  return out + "</dict></plist>\n";
}
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
std::string integer(int v) { return "<integer>" + std::to_string(v) + "</integer>"; }
std::string str(const std::string& v) { return "<string>" + v + "</string>"; }

// A small burst: gravity mode, 40 particles a second for 0.5 s, 1 s lives, red fading to blue.
std::vector<std::pair<std::string, std::string>> burst() {
  // Emission yields 40 x 0.5 = 20 particles, below the limit of 40, so the limit does not cut the
  // burst short. Lives range from 0.8 s to 1.2 s, so no particle dies while the burst is still
  // emitting.
  return {{"maxParticles", integer(40)},        {"duration", real(0.5)},
          {"particleLifespan", real(1)},         {"particleLifespanVariance", real(0.2)},
          {"emissionRate", real(40)},            {"angle", real(90)},
          {"angleVariance", real(30)},           {"speed", real(30)},
          {"speedVariance", real(5)},            {"gravityx", real(0)},
          {"gravityy", real(-20)},               {"startParticleSize", real(6)},
          {"startParticleSizeVariance", real(2)}, {"finishParticleSize", real(2)},
          {"startColorRed", real(1)},            {"startColorGreen", real(0)},
          {"startColorBlue", real(0)},           {"startColorAlpha", real(1)},
          {"finishColorRed", real(0)},           {"finishColorGreen", real(0)},
          {"finishColorBlue", real(1)},          {"finishColorAlpha", real(0.5)},
          {"sourcePositionVariancex", real(4)},  {"sourcePositionVariancey", real(0)},
          {"blendFuncSource", integer(770)},     {"blendFuncDestination", integer(1)},
          {"emitterType", integer(0)},           {"textureFileName", str("dot.png")}};
}

// Packs bytes the way textureImageData carries a picture: gzip first, then base64 text broken into
// lines.
std::string gzipBase64(const std::vector<uint8_t>& data) {
  z_stream s{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own.
  deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The spare 1024 bytes hold the gzip wrapper and any growth of data that does not compress, so
  // for a small picture a single deflate call with Z_FINISH completes the stream.
  std::vector<uint8_t> out(data.size() + 1024);
  s.next_in = const_cast<Bytef*>(data.data());
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (size_t i = 0; i < out.size(); i += 3) {
    // Three bytes form a 24-bit number that is cut into four 6-bit indexes. Bytes past the end
    // count as zero and their characters become '='. A lone last byte 0x4D gives n = 0x4D0000,
    // indexes 19 and 16, and so "TQ==".
    uint32_t n = out[i] << 16 | (i + 1 < out.size() ? out[i + 1] << 8 : 0) | (i + 2 < out.size() ? out[i + 2] : 0);
    b64 += abc[(n >> 18) & 63];
    b64 += abc[(n >> 12) & 63];
    b64 += i + 1 < out.size() ? abc[(n >> 6) & 63] : '=';
    b64 += i + 2 < out.size() ? abc[n & 63] : '=';
    // Since i moves in threes, this is true after each 57 input bytes, which is 19 groups or 76
    // characters. The reader of the text has to cope with line breaks.
    if (i % 57 == 54) b64 += '\n';
  }
  return b64;
}

class ParticleSystemTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    dot = solidImage(4, 4);
    scene = Scene::create();
    // The scene has to be running before the tests call frames(), since the systems are updated as
    // part of it.
    director()->runWithScene(scene);
    Random::getInstance().seed(20240601);
  }
  static Image solidImage(int w, int h) {
    Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
    return image;
  }
  // The file is written before the system is created, because create() looks it up by name.
  RefPtr<ParticleSystem> load(const std::string& name, const std::string& text) {
    writeAsset(name, text);
    return ParticleSystem::create(name);
  }
  Image dot;
  RefPtr<Scene> scene;
};

TEST_F(ParticleSystemTest, DrawsTheSamePictureAfterAFixedTimeWithAFixedSeed) {
  writeAsset("dot.png", dot);
  auto system = load("burst.plist", plist(burst()));
  ASSERT_TRUE(system->getConfig().valid);
  system->setPosition(32, 24);
  scene->addChild(system);
  // Thirty frames are 0.5 s, so 40 a second gives exactly 20 particles. Emission is still on at
  // this frame; the next test finds it off one frame later.
  frames(30);
  EXPECT_EQ(system->getParticleCount(), 20u);
  EXPECT_TRUE(system->isActive());
  const Image frame = drawFrame(scene.get());
  expectMatchesGolden(frame, "particles.png");
}

TEST_F(ParticleSystemTest, EmitsForItsDurationThenLetsTheParticlesDie) {
  writeAsset("dot.png", dot);
  auto system = load("burst.plist", plist(burst()));
  scene->addChild(system);
  frames(31);
  EXPECT_FALSE(system->isActive());
  const size_t alive = system->getParticleCount();
  // Even the shortest life, 0.8 s, outlasts these 31 frames, so the whole burst should be alive.
  // The bound leaves room for one particle less than 20.
  EXPECT_GE(alive, 19u);
  frames(6);
  EXPECT_LE(system->getParticleCount(), alive);
  // Lives are at most 1.2 s: 1.3 s after emission ended nothing is left.
  frames(78);
  EXPECT_TRUE(system->isFinished());

  // A reset drops what is left and starts emission again from zero: six frames are 0.1 s, which
  // gives 4 particles.
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 0u);
  frames(6);
  EXPECT_EQ(system->getParticleCount(), 4u);
  system->stopSystem();
  // Stopping ends emission but leaves living particles alone. At 0.2 s none has reached the end of
  // its life, so the count stays at 4.
  frames(6);
  EXPECT_EQ(system->getParticleCount(), 4u);
}

TEST_F(ParticleSystemTest, RunsForEverWithDurationMinusOneAndRotatesInRadiusMode) {
  writeAsset("dot.png", dot);
  auto entries = burst();
  entries.push_back({"emitterType", integer(1)});
  // The burst already has an emitterType, so the list now holds the key twice. Both copies are set
  // to 1, and the result does not depend on which one the parser keeps.
  for (auto& [k, v] : entries) {
    if (k == "duration") v = real(-1);
    if (k == "emitterType") v = integer(1);
  }
  entries.push_back({"maxRadius", real(20)});
  entries.push_back({"minRadius", real(0)});
  entries.push_back({"rotatePerSecond", real(180)});
  auto system = load("ring.plist", plist(entries));
  EXPECT_EQ(system->getConfig().mode, ParticleSystemConfig::Mode::Radius);
  scene->addChild(system);
  // Ten seconds is twenty times the burst's own duration. With 40 new particles a second living
  // about one second each, roughly 40 are alive at any moment, so more than 30 is a loose bound.
  frames(600);
  EXPECT_TRUE(system->isActive());
  EXPECT_GT(system->getParticleCount(), 30u);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindAMovingEmitterAndGroupedOnesFollowIt) {
  writeAsset("dot.png", dot);
  auto entries = burst();
  // Without speed, gravity or spread, a particle stays exactly where it was emitted, so one pixel
  // is enough to find it.
  for (auto& [k, v] : entries)
    if (k == "speed" || k == "speedVariance" || k == "gravityy" || k == "sourcePositionVariancex") v = real(0);
  auto free = load("still.plist", plist(entries));
  free->setPosition(16, 32);
  scene->addChild(free);
  // Taking the first system's configuration leaves the position type as the difference under test.
  auto grouped = ParticleSystem::createWithConfig(free->getConfig());
  grouped->setPositionType(ParticleSystem::PositionType::GROUPED);
  grouped->setPosition(16, 32);
  scene->addChild(grouped);
  frames(3);
  // Both emitters move after three frames, by which time each has emitted 0.05 x 40 = 2 particles
  // at x 16.
  free->setPosition(48, 32);
  grouped->setPosition(48, 32);
  const Image frame = drawFrame(scene.get());
  // Free particles were emitted at x 16 and stay there; grouped ones moved to 48.
  EXPECT_GT(at(frame, 16, 32)[0], 100);
  EXPECT_GT(at(frame, 48, 32)[0], 100);
  // With the free system hidden, x 16 must go black. This shows that the light there was its own
  // and that the grouped particles left nothing behind.
  free->setVisible(false);
  EXPECT_EQ(at(drawFrame(scene.get()), 16, 32)[0], 0);
}

TEST_F(ParticleSystemTest, UsesTheEmbeddedPictureWhenTheFileNameDoesNotLoad) {
  auto entries = burst();
  for (auto& [k, v] : entries)
    if (k == "textureFileName") v = str("not_shipped.png");
  // No dot.png is written in this test, so a texture 4 pixels wide can come from this entry alone.
  // Falling back to it must not count the named file as missing.
  entries.push_back({"textureImageData", str(gzipBase64(encodePng(dot)))});
  auto system = load("embedded.plist", plist(entries));
  ASSERT_NE(system->getTexture(), nullptr);
  EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u);
}

TEST_F(ParticleSystemTest, AMalformedOrMissingFileGivesAnEmptySystem) {
  // In turn: an empty file, text that is not XML, a dictionary without maxParticles, a root that
  // is not a dictionary, and a word where a number belongs.
  const std::string bad[] = {"", "not xml at all <<<", "<plist><dict><key>angle</key><real>3</real></dict></plist>",
                             "<plist><array/></plist>", plist({{"maxParticles", str("many")}})};
  int n = 0;
  for (const std::string& text : bad) {
    auto system = load("bad" + std::to_string(n++) + ".plist", text);
    scene->addChild(system);
    frames(2);
    EXPECT_EQ(system->getParticleCount(), 0u) << text;
  }
  auto missing = ParticleSystem::create("nowhere.plist");
  scene->addChild(missing);
  frames(2);
  EXPECT_EQ(missing->getParticleCount(), 0u);
  EXPECT_FALSE(missing->isActive());
  drawFrame(scene.get());
  // A huge maxParticles is capped.
  auto huge = load("huge.plist", plist({{"maxParticles", integer(99999999)}, {"particleLifespan", real(1)}}));
  EXPECT_EQ(huge->getTotalParticles(), kMaxParticlesPerSystem);
}

// Whatever a file says, a frame draws a bounded area of particles: sizes are
// capped, and one system covers at most a few screens a frame.
TEST_F(ParticleSystemTest, AFileOfHugeParticlesCostsABoundedFrame) {
  writeAsset("dot.png", dot);
  auto bomb = load("bomb.plist", plist({{"textureFileName", str("dot.png")}, {"maxParticles", integer(99999999)},
                                         {"particleLifespan", real(5)},
                                         {"startParticleSize", real(1e30)}, {"finishParticleSize", real(1e30)},
                                         {"duration", real(-1)}}));
  scene->addChild(bomb);
  frames(60);
  drawFrame(scene.get());
  EXPECT_LE(bomb->getParticleCount(), static_cast<size_t>(kMaxParticlesPerSystem));
  EXPECT_GT(bomb->getParticleCount(), 100u);
  // Converts the drawn count to screens of 1024 x 768, taking each particle at the largest allowed
  // size. If that side were 512, three particles would make one screen.
  const float screens = bomb->getDrawnParticleCount() * kMaxParticleSize * kMaxParticleSize / (1024.0f * 768);
  EXPECT_LE(screens, kMaxParticleScreensPerFrame);
  // Drawing nothing would also meet the upper bound, so at least one particle must show.
  EXPECT_GE(bomb->getDrawnParticleCount(), 1u);

  // The game's own bursts are far inside the bound: every particle shows.
  auto burst = load("burst.plist", plist({{"textureFileName", str("dot.png")}, {"maxParticles", integer(240)},
                                          {"particleLifespan", real(5)},
                                          {"startParticleSize", real(48)}, {"duration", real(-1)}}));
  scene->addChild(burst);
  frames(60);
  drawFrame(scene.get());
  // Even all 240 particles at 48 x 48 cover about 0.7 of a screen. The huge system is still in the
  // scene, so its load must not reduce what this one draws.
  EXPECT_EQ(burst->getDrawnParticleCount(), burst->getParticleCount());
  EXPECT_GT(burst->getParticleCount(), 0u);
}

}  // namespace
}  // namespace stage
