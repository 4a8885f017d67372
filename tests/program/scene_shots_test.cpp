// The --shots pictures: each scene is taken once it has settled, or as it is
// left when it is left sooner, on the exact 1/60 s frames of the runner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "scene_shots.h"
#include "stage/transition.h"

namespace stage::testing {
namespace {

struct Taken {
  std::string file;
  int frame;       // frames run when the picture was drawn
  Scene* running;  // what the director ran at that moment
};

class SceneShotsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    director()->setSceneObserver([this](Scene* s) { shots_.sceneStarted(s, now()); });
    director()->setSceneLeavingObserver([this](Scene* s) { shots_.sceneLeaving(s); });
  }
  // Frames as the headless runner runs them: the shots' check before each.
  void run(double s) {
    for (long i = std::lround(s * 60); i > 0; --i) {
      shots_.beforeFrame(now());
      frames(1);
    }
  }
  static RefPtr<Scene> scene() { return Scene::create(); }

  std::vector<Taken> taken_;
  SceneShots shots_{"out", [this](const std::string& file) {
                      taken_.push_back({file, frameCount(), director()->getRunningScene()});
                    }};
};

TEST_F(SceneShotsTest, ASceneIsTakenOnceItHasSettledAndOnlyOnce) {
  auto a = scene();
  director()->runWithScene(a);
  run(1.5);
  EXPECT_TRUE(taken_.empty()) << "taken before it settled";
  run(3);
  ASSERT_EQ(taken_.size(), 1u);
  EXPECT_EQ(taken_[0].frame, 90);
  EXPECT_EQ(taken_[0].running, a.get());
  EXPECT_EQ(taken_[0].file, "out/001-" + a->getTraceName() + ".png");
}

TEST_F(SceneShotsTest, AScenesSettlingStartsWhenItsTransitionInHasEnded) {
  auto a = scene(), b = scene();
  director()->runWithScene(a);
  run(2);
  director()->replaceScene(TransitionFade::create(1, b));
  run(1 + 1.5 + 1);
  ASSERT_EQ(taken_.size(), 2u);
  // The fade starts in frame 121 and ends 60 frames on; b has settled 90 frames later.
  EXPECT_EQ(taken_[1].frame, 121 + 60 + 90);
  EXPECT_EQ(taken_[1].running, b.get());
}

TEST_F(SceneShotsTest, ASceneLeftBeforeItSettlesIsTakenAsItStandsWhenLeft) {
  auto a = scene(), b = scene(), c = scene(), d = scene();
  director()->runWithScene(a);
  run(0.5);
  director()->replaceScene(b);  // plainly, in frame 31
  run(0.5);
  director()->replaceScene(TransitionFade::create(1, c));  // through a fade, from frame 61
  run(1.5);
  director()->pushScene(d);  // covered in frame 151, 0.5 s after the fade ended
  run(2);
  ASSERT_EQ(taken_.size(), 4u);
  const struct {
    Scene* scene;
    int frame;
  } expected[] = {{a.get(), 31}, {b.get(), 61}, {c.get(), 151}, {d.get(), 151 + 90}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken_[i].running, expected[i].scene);
    EXPECT_EQ(taken_[i].frame, expected[i].frame);
    EXPECT_EQ(taken_[i].file, "out/00" + std::to_string(i + 1) + "-" + expected[i].scene->getTraceName() + ".png");
  }
}

TEST_F(SceneShotsTest, TheSceneStillWaitingWhenTheRunEndsIsTaken) {
  auto a = scene();
  director()->runWithScene(a);
  run(0.3);
  shots_.finish();
  shots_.finish();
  ASSERT_EQ(taken_.size(), 1u);
  EXPECT_EQ(taken_[0].running, a.get());
}

}  // namespace
}  // namespace stage::testing
