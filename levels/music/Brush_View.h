// The tooth-brushing scene, the last of the music level. The child walks into
// the bathroom; the player opens the cup, squeezes paste onto the brush,
// brushes until the teeth are covered in foam, fills a glass at the tap and
// lets the child rinse and spit. Then the panel shows the next button.
//
// Step state lives in the nodes: the cup front's, tube's, brush's, glass's and
// tap's opacities (255 ready, 254 used or busy, 253 the tap finished), the
// mouth area's opacity (the brushing strokes so far), and the tags of the tube
// (0 once the paste is on the brush), the brush (1 once brushing has begun)
// and the glass (5 once it stands under the tap).
#pragma once

#include <string>
#include <vector>

#include "LevelScene.h"
#include "stage/audio_backend.h"
#include "stage/particle_system.h"
#include "stage/progress_timer.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class Brush_View : public LevelScene {
 public:
  // Brushing strokes needed: the mouth area's opacity counts them up to this.
  static constexpr int kStrokes = 255;
  // The bristles: this box (points) at the bottom-left corner of the brush's box.
  static constexpr stage::Size kBristles{25, 15};
  static constexpr int kGlassUnderTap = 5;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made, for the scene before it
  // to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // Plays "walking.mp3" once (a footstep while the child walks in).
  void WalkSoundMethod(float dt);

  // The child walks in from the left; no step starts until it has arrived.
  void Walk_In();
  // Open the cup: the paste overlay comes up.
  void Step_1();
  // Squeeze the paste onto the large brush; the brush with paste slides in.
  void Step_2();
  // Pick up the brush with paste.
  void Step_3();
  // One move of the held brush to `at` (layer space): a stroke when the bristles touch the mouth.
  void Brush_Stroke(stage::Vec2 at);
  void Brushing_Done();
  void Release_Brush();
  // Pick up the glass.
  void Step_4();
  // One move of the held glass to `at` (layer space): it stays under the tap once it reaches it.
  void Move_Glass(stage::Vec2 at);
  void Glass_Under_Tap();
  void Release_Glass();
  // The tap: water on (the glass fills), then off.
  void Step_5();
  // Rinse: the child drinks from the full glass, gargles and spits.
  void Step_6();
  void Gargle();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  bool isDragging() const { return dragging_ != 0; }
  float foamLevel() const { return foamLevel_; }
  // The bristle box of the brush with paste, in the layer's space.
  stage::Rect bristleBox() const;

  stage::Sprite* background = nullptr;
  stage::SkeletonAnimation* child = nullptr;
  stage::Sprite* shelf = nullptr;
  stage::Sprite* cupBack = nullptr;
  stage::Sprite* cupBrush = nullptr;
  stage::Sprite* cupPaste = nullptr;
  stage::Sprite* cupFront = nullptr;
  stage::Sprite* sinkBack = nullptr;
  stage::Sprite* sinkFront = nullptr;
  stage::Sprite* tap = nullptr;
  stage::Sprite* mouthArea = nullptr;
  stage::Sprite* brushWithPaste = nullptr;
  stage::Sprite* glass = nullptr;
  stage::ProgressTimer* glassWater = nullptr;
  stage::ParticleSystem* runningWater = nullptr;
  stage::Sprite* glassFront = nullptr;
  stage::Sprite* spit = nullptr;
  stage::Layer* pasteOverlay = nullptr;
  stage::Sprite* overlayBackdrop = nullptr;
  stage::Sprite* largeBrush = nullptr;
  stage::Sprite* tube = nullptr;
  stage::Sprite* pasteRibbon = nullptr;

 private:
  void addLayout();
  void addGlass();
  void addPasteOverlay();
  // No step starts while the child, the brush or the paste overlay is moving.
  bool inputLocked() const;
  void Tap_On();
  void Tap_Off();

  uint8_t dragging_ = 0;
  float foamLevel_ = 0;
  stage::EffectHandle soundHandle_ = 0;  // the last looping or brushing sound
  stage::Vec2 lastTouch_;
};

// The tooth-brushing scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* BV_Hand;
extern CG_Setting_Panal* BV_Setting;
