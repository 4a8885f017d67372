// The second scene of the cleaning level: the child washes a van with four
// tools in turn (a sponge covers it with 78 soap bubbles, a shower rinses them
// off and leaves drips, a towel dries the drips, a polisher rubs out three
// scratches), then decorates it: a panel of three groups (windows and roof,
// paint, wheels) opens an item panel of two pages per group, and a tap on an
// item puts it on the van. A new item in every group completes the level.
//
// The wash step is the carry sprite's tag (-1 sponge ... 2 polisher, 3 done).
// A group button named "Done" has been given a new item; the background's tag
// turns from -1 to 0 when the level completes.
#pragma once

#include <array>

#include "LevelScene.h"
#include "Progress_Bar.h"
#include "stage/audio_backend.h"
#include "stage/layer.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Outer_Cleaning_Room : public LevelScene {
 public:
  static constexpr int kStepSponge = -1, kStepShower = 0, kStepTowel = 1, kStepPolisher = 2, kStepWashed = 3;
  static constexpr int kBubbles = 78;
  static constexpr int kScratches = 3;
  static constexpr int kGroups = 3;
  static constexpr int kItemButtons = 6;
  // Items per group: windows and roof 6, paint and wheels 5.
  static constexpr std::array<int, kGroups> kItemsInGroup{6, 5, 5};
  // The shower's anchor never goes left of this x (points).
  static constexpr float kShowerMinX = 800;
  // The shower is held this far (points) left of its anchor, near its nozzle.
  static constexpr float kShowerGrip = 550;
  // The water jet: this wide left of the shower's picture, this high from its middle up (points).
  static constexpr float kJetReach = 140, kJetHeight = 40;
  // The van, where the sponge and the towel make their sound (points).
  static constexpr stage::Rect kVehicle{66, 140, 600, 280};
  // Where the panels' layers wait while hidden (points).
  static constexpr float kLayerHiddenX = 500;

  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  void Tap_Sound();
  void Bubble_Create();
  // Ends a wash step and brings the next tool (0 sponge ... 3 polisher), or (4) the decoration panel.
  void Tool_Entry_Exit(int next);
  // A hint from tool 1..4 (sponge, shower, towel, polisher) to the van.
  void Tool_Indication(int tool);
  // 1: arrows on the scratches still to polish.
  void Tool_Pick_Indication(int hint);
  void Progres_BarCome();
  void Progres_BarOut();
  void Sponge_Move();
  void Shower_Move();
  void Towel_Move();
  void Scretcher_Move();
  void Scretcher_Done(int scratch);

  // Decoration.
  void Main_Layer_Create();
  void Side_Layer_Create();
  void Main_Layer_Entry_Exit(int show);
  void Side_Layer_Entry_Exit(int show);
  // Shows the current group's items of the current page.
  void Next_Prev_Function();
  // Completes the level once every group has a new item (once).
  void View_Done(float dt = 0) override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  int step() const { return carry->getTag(); }
  bool isCarrying() const { return carrying_; }
  int washCount() const { return washCount_; }
  float percentage() const { return progressBar.percentage(); }
  // 1-based, as the game counts them.
  stage::Sprite* tool(int k) const { return tools[static_cast<size_t>(k - 1)]; }
  stage::Sprite* part(int g) const { return parts[static_cast<size_t>(g - 1)]; }
  stage::Sprite* scratch(int k) const { return scratches[static_cast<size_t>(k - 1)]; }
  stage::Sprite* bubble(int i) const { return bubbles[static_cast<size_t>(i - 1)]; }
  stage::Sprite* drip(int i) const { return drips[static_cast<size_t>(i - 1)]; }
  stage::Sprite* groupButton(int g) const { return groupButtons[static_cast<size_t>(g - 1)]; }
  stage::Sprite* itemButton(int k) const { return itemButtons[static_cast<size_t>(k - 1)]; }
  int chosenItem(int g) const { return chosen_[static_cast<size_t>(g - 1)]; }
  int currentGroup() const { return group_; }
  int page() const { return page_; }
  // Where the water jet hits now (layer space).
  stage::Rect jetBox() const;
  // Where the towel dries now (layer space).
  stage::Rect towelBox() const;

  stage::Sprite* background = nullptr;
  stage::Sprite* shadow = nullptr;
  std::array<stage::Sprite*, kGroups> parts{};
  std::array<stage::ParticleSystem*, kGroups> partSparkles{};
  stage::Sprite* dust = nullptr;
  std::array<stage::Sprite*, kScratches> scratches{};
  std::array<stage::Sprite*, kBubbles> bubbles{};
  std::array<stage::Sprite*, kBubbles> drips{};
  // Sponge, shower, towel, polisher.
  std::array<stage::Sprite*, 4> tools{};
  stage::Sprite* carry = nullptr;
  stage::ParticleSystem* showerSpray = nullptr;
  stage::ParticleSystem* soapFoam = nullptr;
  stage::ParticleSystem* completionSparkle = nullptr;
  Progress_Bar progressBar;
  stage::Layer* groupLayer = nullptr;
  stage::Sprite* groupPanel = nullptr;
  std::array<stage::Sprite*, kGroups> groupButtons{};
  stage::Layer* itemLayer = nullptr;
  stage::Sprite* itemPanel = nullptr;
  std::array<stage::Sprite*, kItemButtons> itemButtons{};
  stage::Sprite* closeButton = nullptr;
  stage::Sprite* pageUp = nullptr;
  stage::Sprite* pageDown = nullptr;
  stage::Vec2 touchPoint;

 private:
  void addVan();
  void addTools();
  // The same for the four wash steps: bar out, sparkle, praise, the next step.
  void Step_Complete(int next);
  // The rubbing sound of the sponge, towel or polisher, at most once per cool-down.
  void Rub_Cool_Down();
  bool Pick_Tool();
  void Release();
  void hideAllHints();
  // The decoration panels' part of a touch.
  void Panel_Touch(stage::Vec2 location);
  void Item_Chosen(int k);
  void Page_Button(stage::Sprite* button, int change);

  bool carrying_ = false;
  stage::EffectHandle effectHandle_ = 0;
  int washCount_ = 0;
  int group_ = 1;
  int page_ = 0;
  std::array<int, kGroups> chosen_{1, 1, 1};
};

// The vehicle-wash scene's hint layers (elements 1..4) and panel.
extern Hand_Indication* OCR_Hand[10];
extern CG_Setting_Panal* OCR_Setting;
