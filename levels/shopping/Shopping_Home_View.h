// The first scene of the shopping trip: the child stands beside the family car
// at home. A tap on the car door opens it and the child walks over and climbs
// in; then a next button shows, and a tap on it drives the car off the screen,
// on to the drive scene.
//
// The door spot's visibility latches the door tap; the next button's opacity
// (255, then 254) latches the next tap.
#pragma once

#include "LevelScene.h"
#include "Shopping_Trip.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class Shopping_Home_View : public LevelScene {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // The child walks to the open car door and gets in; the next button shows.
  void Walk_Character();
  // The car drives off to the right, then the drive scene follows.
  void Car_Go();
  // Effects off, then the drive scene behind a 0.5 s fade.
  void Replace_Next();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* background = nullptr;
  shopping::Car car;
  stage::Sprite* doorSpot = nullptr;
  stage::Sprite* nextButton = nullptr;
  stage::SkeletonAnimation* child = nullptr;

 private:
  void Open_Door();
  void Next_Tapped();
  stage::Vec2 lastTouch_;
};

// The home scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* hnd_SHV;
extern CG_Setting_Panal* SHV_stn;
