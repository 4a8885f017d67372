// The bedtime scene of the music level, pushed over the guitar scene. The child
// lies in bed and blinks; tapping the lamp puts the light out and the child to
// sleep, an alarm clock drops in and ticks, and tapping the clock wakes the
// child, brings the morning back and pops this scene.
//
// State: the lamp's opacity (255 until tapped, then 254), the clock's opacity
// (255 until tapped, then 254) and the night overlay's tag (0 at first, 1 once
// the clock may be tapped, 2 after it was).
#pragma once

#include <string>
#include <vector>

#include "LevelScene.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Sleep_View : public LevelScene {
 public:
  static constexpr int kNightFalling = 0;
  static constexpr int kClockReady = 1;
  static constexpr int kMorning = 2;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made, for the scene before it
  // to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // The lamp tapped: night falls and, 5 s later, the alarm clock drops in.
  void Light_Off();
  // The clock tapped: the child wakes, the room lightens, the scene pops.
  void Wake_Up();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* background = nullptr;
  stage::Sprite* childInBed = nullptr;
  stage::Sprite* closedEyes = nullptr;
  stage::ParticleSystem* sleepParticles = nullptr;
  stage::Sprite* blanket = nullptr;
  stage::Sprite* lamp = nullptr;
  stage::Sprite* lightRays = nullptr;
  stage::Sprite* nightOverlay = nullptr;
  stage::Sprite* alarmClock = nullptr;
  stage::Sprite* clockHand = nullptr;

 private:
  void startBlinking();

  stage::Vec2 lastTouch_;
};

// The bedtime scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* SV_Hand;
extern CG_Setting_Panal* SV_Setting;
