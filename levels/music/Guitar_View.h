// The first scene of the music level: the child plays music beside a
// gramophone while notes rise. The first tap on the child stops the music and
// sends the child to bed (the bedtime scene is pushed over this one); back from
// bed the child wakes happy, and the next tap walks the child off to the
// bathroom, where the tooth-brushing scene takes over.
//
// The child's opacity is the scene's state: 255 until the first tap, 254 after.
#pragma once

#include <string>
#include <vector>

#include "LevelScene.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class Guitar_View : public LevelScene {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  // The picture files init() loads of its own (the level grid decodes them at the tap).
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // Plays "walking.mp3" once (a footstep while the child walks off).
  void WalkSoundMethod(float dt);

  // The first tap: music off, the praise, and the bedtime scene after 1 s.
  void Go_To_Bed();
  // A tap after the child is back from bed: the walk to the bathroom.
  void Walk_To_Bathroom();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* background = nullptr;
  stage::SkeletonAnimation* character = nullptr;
  stage::ParticleSystem* musicNotes = nullptr;
  stage::Sprite* foreground = nullptr;

 private:
  stage::Vec2 lastTouch_;
};

// The guitar scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* GV_Hand;
extern CG_Setting_Panal* GV_Setting;
