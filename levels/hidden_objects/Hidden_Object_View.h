// Level 7, hidden objects. Twenty objects lie in a picture under a dark front
// picture. A lens follows the finger, 120 points above it; inside the lens the
// front is cut away and the objects show. The panel at the bottom shows the
// silhouettes of seven objects chosen at random when the scene is made.
// Tapping one of those seven while it overlaps the lens sends it flying into
// its slot, which then shows it in colour; the seventh find completes the level.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "stage/clipping_node.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Hidden_Object_View : public LevelScene {
 public:
  static constexpr int kObjectCount = 20;
  static constexpr int kTargetCount = 7;
  // How far above the finger the lens opens, in points.
  static constexpr float kLensLift = 120;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene may load as it is made, for the screens
  // before it to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // Builds the lens: the front clipped to its own rectangle, with the hole cut out of it.
  void Mask_Xray();
  // Redraws targets until all seven are different (recursively, one redraw at a time).
  void Check_Duplicate();
  // Draws target k (1..7) again, then makes all seven different.
  void Change_Value(int k);
  // A tapped object (1..20) against the seven slots: a target not yet found flies to its slot.
  void Compare_WithPanal(int object);
  // Slot k (1..7) shows its object in colour.
  void ChangeTexture(int k);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The game counts objects 1..20, targets and slots 1..7.
  stage::Sprite* object(int k) const { return objects[static_cast<size_t>(k - 1)]; }
  stage::Sprite* slot(int k) const { return slots[static_cast<size_t>(k - 1)]; }
  int32_t target(int k) const { return targets[static_cast<size_t>(k - 1)]; }

  stage::Sprite* background = nullptr;
  std::array<stage::Sprite*, kObjectCount> objects{};
  std::array<stage::Vec2, kObjectCount> objectPositions{};
  stage::Sprite* front = nullptr;
  stage::ClippingNode* outerClip = nullptr;
  stage::ClippingNode* lensClip = nullptr;
  stage::Node* lensStencil = nullptr;
  stage::Sprite* ring = nullptr;
  // Its tag counts the objects found (0..7).
  stage::Sprite* silhouettePanel = nullptr;
  std::array<int32_t, kTargetCount> targets{};
  // Slot k's tag is target k's number until that object is found, then 0.
  std::array<stage::Sprite*, kTargetCount> slots{};
  std::array<stage::Vec2, kTargetCount> slotPositions{};
  // The last touch, in the layer's own space.
  stage::Vec2 touchPoint;

 private:
  void chooseTargets();
  // Target k (1..7) becomes a new random object number 1..20.
  void redraw(int k);
  // Objects 20 down to 1: the first one under the finger, meeting the lens and at rest (0: none).
  int tappedObject() const;
};

// The running hidden-objects scene's panel and hint layer.
extern CG_Setting_Panal* HV_stn;
extern Hand_Indication* hnd_HV;
