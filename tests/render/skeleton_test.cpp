/*
 * Loads a small skeleton and its atlas from files written for each test, plays its animations and
 * checks poses by pixels, by reference pictures and by the state of bones and tracks. Time moves
 * only through frames(), where sixty frames make one second; drawFrame just draws the current
 * pose. The skeletons hang in a scene run by the director, which is how they get their updates.
 * The last tests feed the two parsers broken or multi-page text.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"

namespace stage {
namespace {

using testing::RenderTest;

// A two-bone arm: a red upper arm (20 x 6) and a green hand (6 x 6) at its end,
// with a bubble slot and animations that swing the arm and fade the bubble.
constexpr const char* kSkeleton = R"({
  "skeleton": {"width": 40, "height": 40},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "length": 20, "x": 0, "y": 0},
    {"name": "hand", "parent": "arm", "x": 20, "y": 0}
  ],
  "slots": [
    {"name": "arm", "bone": "arm", "attachment": "arm"},
    {"name": "hand", "bone": "hand", "color": "ffffffff", "attachment": "hand"},
    {"name": "Bubble_1", "bone": "root", "attachment": "bubble"}
  ],
  "skins": {"default": {
    "arm": {"arm": {"x": 10, "y": 0, "width": 20, "height": 6}},
    "hand": {"hand": {"width": 6, "height": 6}, "fist": {"name": "hand", "width": 4, "height": 4}},
    "Bubble_1": {"bubble": {"x": -10, "y": 10, "width": 6, "height": 6}}
  }},
  "animations": {
    "Wave": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
      "slots": {"hand": {"attachment": [{"time": 0.5, "name": "fist"}]}}
    },
    "Lift": {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 0.5, "x": 0, "y": 10}]}}},
    "Grow": {"bones": {"hand": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.5, "x": 2, "y": 2}]}}}
  }
})";

// One 16 x 8 page: red 8 x 8 on the left, green on the right.
constexpr const char* kAtlas = R"(
arm.png
size: 16,8
format: RGBA8888
filter: Linear,Linear
repeat: none
arm
  rotate: false
  xy: 0, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
hand
  rotate: false
  xy: 8, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
bubble
  rotate: false
  xy: 8, 0
  size: 8, 8
  orig: 8, 8
  offset: 0, 0
  index: -1
)";

class SkeletonTest : public RenderTest {
 protected:
  void SetUp() override {
    // Comes first, as it gives the director its view and renderer before the scene below starts to
    // run.
    RenderTest::SetUp();
    Image page{16, 8, {}};
    // Bytes are appended in picture order, row by row and red, green, blue, alpha within a pixel.
    // Column 7 gives 255, 0, 0, 255 and column 8 gives 0, 255, 0, 255.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        for (uint8_t c : {uint8_t(x < 8 ? 255 : 0), uint8_t(x < 8 ? 0 : 255), uint8_t(0), uint8_t(255)})
          page.pixels.push_back(c);
    writeAsset("arm.png", page);
    writeAsset("arm.json", std::string(kSkeleton));
    writeAsset("arm.atlas", std::string(kAtlas));
    scene = Scene::create();
    director()->runWithScene(scene);
  }
  // Puts the skeleton's origin at (20, 20), from which the probed points follow: at scale 1 the
  // bubble, offset by (-10, 10), is centred on (10, 30). The scale goes to the loader and does not
  // move the origin.
  RefPtr<SkeletonAnimation> make(float scale = 1) {
    auto s = SkeletonAnimation::createWithJsonFile("arm.json", "arm.atlas", scale);
    s->setPosition(20, 20);
    scene->addChild(s);
    return s;
  }
  RefPtr<Scene> scene;
};

TEST_F(SkeletonTest, DrawsTheSetupPoseAndAPoseAtAFixedTime) {
  auto arm = make();
  const Image setup = drawFrame(scene.get());
  // The arm runs right from the origin; the hand sits at its end.
  EXPECT_PIXEL(at(setup, 30, 20), 255, 0, 0, 255);
  // The hand bone sits 20 along the arm, so its centre is at x 20 + 20 = 40.
  EXPECT_PIXEL(at(setup, 40, 20), 0, 255, 0, 255);
  EXPECT_PIXEL(at(setup, 10, 30), 0, 255, 0, 255);
  ASSERT_NE(arm->setAnimation(0, "Wave", false), nullptr);
  // One second, the time of the last rotation key, so the arm reaches its full 90 degrees.
  frames(60);
  // A quarter turn anticlockwise: the arm points up, the hand became the smaller fist.
  const Image waved = drawFrame(scene.get());
  EXPECT_PIXEL(at(waved, 20, 30), 255, 0, 0, 255);
  EXPECT_PIXEL(at(waved, 20, 40), 0, 255, 0, 255);
  // The arm covered this point in the setup pose; now it must be empty.
  EXPECT_PIXEL(at(waved, 30, 20), 0, 0, 0, 255);
  expectMatchesGolden(waved, "skeleton_wave_1s.png");
  // Brings back the hand in place of the fist and drops the old track, so the second run does not
  // start from the end of the first.
  arm->setToSetupPose();
  arm->clearTracks();
  arm->setAnimation(0, "Wave", false);
  // Half a second: the arm is midway between its keys, at 45 degrees, and the time is that of the
  // fist key.
  frames(30);
  expectMatchesGolden(drawFrame(scene.get()), "skeleton_wave_half.png");
}

TEST_F(SkeletonTest, ScalesTheSkeletonAndHidesATransparentSlot) {
  auto big = make(2);
  // Changes the live slot, so the next draw sees it. At scale 2 the bubble would be centred on (0,
  // 40), the point checked for black below.
  big->findSlot("Bubble_1")->color.a = 0;
  const Image frame = drawFrame(scene.get());
  // At scale 2 the arm reaches from x 20 to 60, where the hand (12 x 12) is.
  EXPECT_PIXEL(at(frame, 50, 20), 255, 0, 0, 255);
  // The hand covers x 54 to 65 and y 14 to 25. At its unscaled size it would end below y 24, so
  // this point checks the size as well as the place.
  EXPECT_PIXEL(at(frame, 62, 24), 0, 255, 0, 255);
  EXPECT_PIXEL(at(frame, 0, 40), 0, 0, 0, 255);
  EXPECT_EQ(big->findSlot("nope"), nullptr);
}

TEST_F(SkeletonTest, QueuesAnimationsAndTellsWhenEachCompletes) {
  auto arm = make();
  std::vector<std::string> completed;
  arm->setCompleteListener([&](SkeletonAnimation::TrackEntry* e) { completed.push_back(e->getAnimationName()); });
  arm->setAnimation(0, "Lift", false);
  // Lift and Grow each last half a second, the time of their last key. Grow therefore starts at
  // frame 30 and, though it loops, gives way to Wave at frame 60.
  arm->addAnimation(0, "Grow", true);
  arm->addAnimation(0, "Wave", false);
  EXPECT_EQ(arm->getCurrent(0)->getAnimationName(), "Lift");
  frames(29);
  EXPECT_FLOAT_EQ(arm->findBone("root")->y, 0) << "stepped: no move before the second key";
  frames(1);
  EXPECT_EQ(completed, std::vector<std::string>{"Lift"});
  EXPECT_EQ(arm->getCurrent(0)->getAnimationName(), "Grow");
  frames(30);
  EXPECT_EQ(completed, (std::vector<std::string>{"Lift", "Grow"}));
  // Queued after a looping animation, Wave starts at the end of Grow's current loop.
  EXPECT_EQ(arm->getCurrent(0)->getAnimationName(), "Wave");
  // A positive delay counts from the start of the animation before.
  arm->addAnimation(0, "Lift", false, 0.25f);
  frames(14);
  EXPECT_EQ(arm->getCurrent(0)->getAnimationName(), "Wave");
  frames(1);
  EXPECT_EQ(arm->getCurrent(0)->getAnimationName(), "Lift");
  // An unknown name gives null and leaves the track as it was, for queueing and for setting alike.
  EXPECT_EQ(arm->addAnimation(0, "NoSuchAnimation", false), nullptr);
  EXPECT_EQ(arm->setAnimation(0, "NoSuchAnimation", true), nullptr);
  EXPECT_EQ(arm->getCurrent(0)->getAnimationName(), "Lift");
  arm->clearTracks();
  EXPECT_EQ(arm->getCurrent(0), nullptr);
  // Updating with no track left must also work.
  frames(5);
}

TEST_F(SkeletonTest, LoopingAnimationsCompleteAtEveryLoop) {
  auto arm = make();
  int loops = 0;
  arm->setCompleteListener([&](SkeletonAnimation::TrackEntry*) { ++loops; });
  arm->setAnimation(0, "Grow", true);
  // 1.5 seconds of a half-second loop, which ends exactly on the third completion.
  frames(90);
  EXPECT_EQ(loops, 3);
  // At the very end of a loop the pose is that of the last key, scale 2, not yet that of the
  // first, scale 1.
  EXPECT_NEAR(arm->findBone("hand")->scaleX, 2, 0.01);
}

TEST_F(SkeletonTest, MalformedFilesGiveAnEmptySkeletonThatDrawsNothing) {
  // In order: no text, text cut short, a list at the top, bones that are not a list, an unknown
  // parent, a name that is not a string, and a slot on an unknown bone.
  const std::string bad[] = {"", "{", "[]", R"({"bones": "x"})", R"({"bones": [{"name": "a", "parent": "b"}]})",
                             R"({"bones": [{"name": 5}]})",
                             R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "zz"}]})"};
  for (const std::string& text : bad) EXPECT_TRUE(parseSkeletonJson(text).empty()) << text;
  // Wrong value types are read as defaults instead of throwing.
  const SkeletonData odd = parseSkeletonJson(R"({"bones": [{"name": "a", "x": "far", "rotation": null}],
    "animations": {"A": {"bones": {"a": {"rotate": [{"time": "soon", "angle": [1]}]}}}, "B": 3}})");
  ASSERT_FALSE(odd.empty());
  EXPECT_EQ(odd.bones[0].x, 0);
  // A size with no page name before it, a page size that is not numeric, and a region whose
  // position is not. Either an empty atlas or one without regions is accepted.
  const std::string badAtlas[] = {"size: 3,3\n", "page.png\nsize: x,y\n", "page.png\nsize: 4,4\nr\n  xy: a, b\n"};
  for (const std::string& text : badAtlas) EXPECT_TRUE(parseAtlas(text).empty() || parseAtlas(text).regions.empty()) << text;
  writeAsset("broken.json", std::string("{ not json"));
  auto broken = SkeletonAnimation::createWithJsonFile("broken.json", "arm.atlas");
  auto missing = SkeletonAnimation::createWithJsonFile("none.json", "none.atlas");
  // Loading a bad file still gives a node, not null, so callers can add it to a scene and update
  // it; it just has no animations to play.
  EXPECT_EQ(broken->setAnimation(0, "Wave", true), nullptr);
  scene->addChild(broken);
  scene->addChild(missing);
  frames(3);
  EXPECT_PIXEL(at(drawFrame(scene.get()), 20, 20), 0, 0, 0, 255);
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 3u);
}

TEST_F(SkeletonTest, ReadsSeveralAtlasPages) {
  // A blank line ends a page, and the line after it names the next one.
  const Atlas atlas = parseAtlas("a.png\nsize: 4,4\none\n  xy: 1, 2\n  size: 3, 1\n\nb.png\nsize: 8,8\ntwo\n  rotate: true\n  xy: 0, 0\n  size: 2, 2\n");
  ASSERT_EQ(atlas.pages.size(), 2u);
  ASSERT_EQ(atlas.regions.size(), 2u);
  // Pages are numbered from 0 in file order, so the second page is 1.
  EXPECT_EQ(atlas.findRegion("two")->page, 1);
  EXPECT_TRUE(atlas.findRegion("two")->rotate);
  EXPECT_EQ(atlas.findRegion("one")->x, 1);
  // Region "one" has no orig line, so its original width is taken from its size, 3.
  EXPECT_EQ(atlas.findRegion("one")->originalWidth, 3);
}

}  // namespace
}  // namespace stage
