// The arrival: the family car drives in and stops in front of the shop. A tap
// on the car door opens it and the child gets out; two seconds later the shop
// scene opens.
//
// The door spot's visibility is the scene's state: hidden while the car is
// still driving in, shown once it stands, hidden again after the door tap.
#pragma once

#include "LevelScene.h"
#include "Shopping_Trip.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class Shopping_Home_View3 : public LevelScene {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // The car stands in front of the shop: engine off, wheels still, the door may be tapped.
  void Car_Stop();
  // Effects off, then the shop scene behind a 0.5 s fade.
  void Replace_Next(float dt = 0);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* background = nullptr;
  shopping::Car car;
  stage::SkeletonAnimation* child = nullptr;
  stage::Sprite* doorSpot = nullptr;

 private:
  void Open_Door();
  stage::Vec2 lastTouch_;
};

// The arrival scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* hnd_SHV3;
extern CG_Setting_Panal* SHV3_stn;
