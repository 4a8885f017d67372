// The drive: the family car crosses the country road from left to right by
// itself, then the arrival scene follows. Touches do nothing here.
#pragma once

#include "LevelScene.h"
#include "Shopping_Trip.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Shopping_Home_View2 : public LevelScene {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // Effects off, then the arrival scene behind a 0.5 s fade.
  void Replace_Next();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* background = nullptr;
  shopping::Car car;

 private:
  stage::Vec2 lastTouch_;
};

// The drive scene's panel (it has no hint layer).
extern CG_Setting_Panal* SHV2_stn;
