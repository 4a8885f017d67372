// Level 4, hair wash. A child sits with messy hair: six leaves are stuck in it
// and four mud patches lie on it. Six steps always come in the same order:
// drop the leaves into the dustbin, rub the mud away with a towel, wet the hair
// with a spray, lather it with shampoo (25 bubbles), rinse it with the shower
// (the bubbles run off and leave drops) and dry it with the dryer. Then the
// styling scene is pushed on top; when it pops, the finished style shows and
// the panel offers the next level.
//
// Step state lives in the nodes: the carry sprite's tag is the step number
// (-1 leaves .. 4 dryer, 5 finished); a binned leaf has tag 0; a clean patch
// has opacity 0; a lathered bubble is visible, a rinsed one no longer at 255.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "Progress_Bar.h"
#include "stage/audio_backend.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Hair_Style_View : public LevelScene {
 public:
  static constexpr int kLeafCount = 6;
  static constexpr int kPatchCount = 4;
  static constexpr int kBubbleCount = 25;
  // The hint layers: one per leaf or patch (1..6), and the common one.
  static constexpr int kCommonHint = 7;

  // Step numbers (the carry sprite's tag).
  static constexpr int kLeafStep = -1;
  static constexpr int kTowelStep = 0;
  static constexpr int kSprayStep = 1;
  static constexpr int kShampooStep = 2;
  static constexpr int kShowerStep = 3;
  static constexpr int kDryerStep = 4;
  static constexpr int kFinished = 5;

  // The wash count at the end of the shampoo, shower and dryer steps.
  static constexpr int kLathered = 25, kRinsed = 50, kDried = 75;
  // Points: the shower's x never goes below this, and it rinses only up to that.
  static constexpr float kShowerMinX = 800, kShowerRinseMaxX = 1170;
  // Seconds the input stays closed after every step change.
  static constexpr float kStepInputLock = 1.7f;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made, for the screens before
  // it to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // The child: every picture of it in one layer between the two dustbin halves.
  void Character_Create();
  // 0: the dustbin slides in, then the leaf arrows; otherwise it leaves with the leaves in it.
  void Dustbin_Entry_Exit(int leave);
  // Ends one step and brings in the tool of step `next` (0..5); 5 pushes the styling scene.
  void Tool_Entry_Exit(int next);
  // 1: arrows on the leaves still in the hair; 2: on the dustbin; 3: on the muddy patches.
  void Tool_Pick_Indication(int hint);
  // The hint for a tool that came in or was put back: 1 towel, 2 spray, 3 shampoo, 4 shower, 5 dryer.
  void Tool_Indication(int tool);
  void Progres_BarCome();
  void Progres_BarOut();
  // The finished style, the bursts and the panel's next button.
  void View_Done(float dt = 0) override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  int step() const { return carry->getTag(); }
  bool isHolding() const { return holding; }

  // The game counts leaves 1..6, patches 1..4, bubbles and drops 1..25.
  stage::Sprite* leaf(int k) const { return leaves[static_cast<size_t>(k - 1)]; }
  stage::Sprite* patch(int k) const { return patches[static_cast<size_t>(k - 1)]; }
  stage::Sprite* bubble(int k) const { return bubbles[static_cast<size_t>(k - 1)]; }
  stage::Sprite* drop(int k) const { return drops[static_cast<size_t>(k - 1)]; }
  // The tool of a step (0..4), or null.
  stage::Sprite* toolOf(int step) const;

  stage::Sprite* background = nullptr;
  stage::Layer* characterLayer = nullptr;
  stage::Sprite* hairBack = nullptr;
  stage::Sprite* body = nullptr;
  stage::Sprite* frontHair = nullptr;
  stage::Sprite* wetHair = nullptr;
  std::array<stage::Sprite*, kLeafCount> leaves{};
  std::array<stage::Sprite*, kPatchCount> patches{};
  std::array<stage::Sprite*, kBubbleCount> bubbles{};
  std::array<stage::Sprite*, kBubbleCount> drops{};
  stage::Sprite* dustbinBack = nullptr;
  stage::Sprite* dustbinFront = nullptr;
  stage::Sprite* towel = nullptr;
  stage::Sprite* spray = nullptr;
  stage::Sprite* shampoo = nullptr;
  stage::Sprite* shower = nullptr;
  stage::Sprite* dryer = nullptr;
  // Shows what the child holds; its tag is the step number.
  stage::Sprite* carry = nullptr;
  stage::ParticleSystem* sprayParticles = nullptr;
  stage::ParticleSystem* showerParticles = nullptr;
  stage::ParticleSystem* shampooParticles = nullptr;
  stage::ParticleSystem* dryerParticles = nullptr;
  Progress_Bar progress;

  int32_t pickedLeaf = 0;
  int32_t leavesBinned = 0;
  int32_t washCount = 0;
  bool holding = false;
  stage::EffectHandle effectHandle = 0;
  // The last touch, in the layer's own space.
  stage::Vec2 touchPoint;

 private:
  void addLayout();
  void addCarrySprite();
  void addBubblesAndDrops();

  // Picks leaf k (1..6) up from the hair.
  void Leaf_Pick(int k);
  // Picks up the tool of the current step.
  void Tool_Pick();
  // The carry sprite shows `file` at `at` (layer space).
  void Carry_Show(const char* file, stage::Vec2 at);
  void Leaf_Drop();
  void Towel_Rub();
  void Spray_Wet();
  void Shampoo_Lather();
  void Shower_Rinse();
  void Dryer_Dry();
  // The finger lifts: what is held flies back to where it came from.
  void Tool_Release();
  // Starts `sound` unless the background's delay of the last one still runs.
  void Rub_Sound(const char* sound, float seconds);
  // The step is done: the bar goes, the step number becomes `next` and nothing is held.
  void Step_Done(int next);
  void Hide_All_Hints();
  // True when the carry sprite's box meets the rectangle (points).
  bool Carry_Meets(const stage::Rect& zone) const;
};

// The hair-wash scene's hint layers (elements 1..7; 0, 8 and 9 stay null) and panel.
extern Hand_Indication* HSV_Hand[10];
extern CG_Setting_Panal* HSV_Setting;
