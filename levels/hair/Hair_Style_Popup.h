// Level 4, hair styling, pushed over the hair wash after the dryer. A card
// shows the child's head from behind with a hairstyle; a dotted arrow over the
// hair shows the stroke to make and the comb waits at the right. Dragging the
// comb along the arrow from its start to its end changes the style and shows
// the next arrow. After six strokes the card shows the finished look and, 2 s
// later, the scene pops itself; the hair wash underneath goes on.
//
// The stroke's path is nine invisible markers, children of the arrow: marker 0
// counts as reached from the start, and each further one only once its
// predecessor is (tag 0 reached, -1 not yet).
#pragma once

#include <array>
#include <cstdint>

#include "LevelScene.h"
#include "stage/audio_backend.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Hair_Style_Popup : public LevelScene {
 public:
  static constexpr int kMarkerCount = 9;
  // Stages 1..6 are strokes; 7 and 8 the ending.
  static constexpr int kLastStroke = 6;
  static constexpr int kFinishedStyle = 7;
  static constexpr int kFinalCard = 8;
  // Points: where the comb rests, and how far right of the finger it is held.
  static constexpr stage::Vec2 kCombHome{900, 368};
  static constexpr stage::Vec2 kCombGrip{60, 0};

  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // Sets up stage 1..8: the arrow, its path and the style (7 and 8: the ending).
  void Arrow_No_Dummy(int stage);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* marker(int i) const { return markers[static_cast<size_t>(i)]; }

  stage::Sprite* background = nullptr;
  stage::Sprite* card = nullptr;
  stage::Sprite* cardChild = nullptr;
  stage::Sprite* style = nullptr;
  stage::Sprite* arrow = nullptr;
  // Drawn at no width: it shows nothing, even while stage 5 makes it visible.
  stage::Sprite* secondArrow = nullptr;
  std::array<stage::Sprite*, kMarkerCount> markers{};
  stage::Sprite* comb = nullptr;

  int32_t stage = 1;
  bool holding = false;
  stage::EffectHandle effectHandle = 0;
  // The last touch in the layer's space, and in the arrow's.
  stage::Vec2 touchPoint;
  stage::Vec2 arrowPoint;

 private:
  // The finger slides from the comb to the start of the stroke.
  void Comb_Hint();
  void Comb_Back();
  // Marker i+1 (1..8) has just been reached.
  void Marker_Reached(int i);
  void Stroke_Done();
};

// The styling scene's hint layer and panel.
extern Hand_Indication* HSP_Hand;
extern CG_Setting_Panal* HSP_Setting;
