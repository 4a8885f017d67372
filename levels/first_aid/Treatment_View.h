// Level 8, first aid. A hurt child stands in the middle of a doctor's room; six
// first-aid tools wait in their panels and are used in a fixed order: tissue,
// eye drops, bandage, plucker (tweezers), cream, towel. The child picks a tool,
// carries it with the finger and treats that tool's wounds; lifting the finger
// puts the tool back with its work kept. When the towel has cleaned the last
// dirty patch the panel shows the next button.
//
// Step state lives in the nodes, as the game marks it: a wound's opacity (255
// to treat, 0 clean), the tag of a bandaged cut or a creamed spot (1), the
// plate's tag (-1 away, 1 in with a splinter on its way, 2 full) and the carry
// sprite's name ("MOVE" while the finger moves it, "NOTMOVE" while the plucker
// waits for the finger after laying a splinter down).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "Progress_Bar.h"
#include "stage/layer.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Treatment_View : public LevelScene {
 public:
  // The tools, in the order they must be used.
  enum Tool { kTissue = 1, kEyeDrops, kBandage, kPlucker, kCream, kTowel };
  static constexpr int kToolCount = 6;
  static constexpr int kPlateAway = -1;
  static constexpr int kPlateIn = 1;
  static constexpr int kPlateFull = 2;
  // The tag of a bandaged cut and of a creamed spot.
  static constexpr int kTreated = 1;
  // Where carried tools and parked pick points go, in points.
  static constexpr stage::Vec2 kFarAway{100000000, 100000000};

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made, for the screens before
  // it to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // Input on (the engine's event dispatcher), and off (nothing calls it).
  void Enable_touch(float dt = 0);
  void Disable_touch();
  // Kept for the face's expressions; they do nothing.
  void EyeBlink();
  void Lips_Expression(int expression);

  // The left panel and the six thumbnails, waiting off the edges; they slide in after 0.5 s.
  void Main_Panel_Create();
  void Main_Panel_Effect();
  // The arrow on the next tool to use (the argument is not used).
  void Tool_Indication(int unused = 0);
  // The arrows on the wounds of `tool` (1..6); 7: on the waiting plucker.
  void Tool_Pick_Indication(int tool);
  // 1: the progress bar slides in (from 0 %); 2: it slides out (showing 100 %).
  void Progress_In_Out(int direction);
  // The selected tool's work is finished: its thumbnail shows again, the next tool is pointed at.
  void Tool_Complete();
  // The next button and the big burst.
  void View_Done(float dt = 0) override;

  // The child and every wound picture, in the character layer.
  void Character_Create();
  // One carried move of each tool.
  void Tissue_Move();
  void Eye_Drop_Move();
  void Bandage_Move();
  void Plucker_Move();
  void Cream_Move();
  void Towel_Move();
  void Tissue_Done(int wound);
  void Drop_Tool_Done();
  void Bandage_Done(int wound);
  void Plucker_Tool_Done();
  void Cream_Done(int wound);
  void Towel_Done(int wound);
  // 1: the plate comes in (tag 1); 2: it goes away (tag -1).
  void Plate_In_Out(int direction);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // Tool k (1..6) is available when the one before it is done and it is not.
  bool isAvailable(int tool) const;
  bool isDone(int tool) const { return tool >= 0 && tool <= kToolCount && done[static_cast<size_t>(tool)]; }
  bool isHolding() const { return holding; }
  int selectedTool() const { return selected; }
  int logCounter() const { return logCount; }

  // The game counts from 1.
  stage::Sprite* thumbnail(int k) const { return thumbnails[static_cast<size_t>(k - 1)]; }
  stage::Vec2 panelPosition(int k) const { return panelPositions[static_cast<size_t>(k - 1)]; }
  stage::Sprite* eyeWound(int k) const { return eyeWounds[static_cast<size_t>(k - 1)]; }
  stage::Sprite* bandageWound(int k) const { return bandageWounds[static_cast<size_t>(k - 1)]; }
  stage::Sprite* bandage(int k) const { return bandages[static_cast<size_t>(k - 1)]; }
  stage::Sprite* splinter(int k) const { return splinters[static_cast<size_t>(k - 1)]; }
  stage::Sprite* plateSplinter(int k) const { return plateSplinters[static_cast<size_t>(k - 1)]; }
  stage::Sprite* creamWound(int k) const { return creamWounds[static_cast<size_t>(k - 1)]; }
  stage::Sprite* cream(int k) const { return creams[static_cast<size_t>(k - 1)]; }
  stage::Sprite* towelWound(int k) const { return towelWounds[static_cast<size_t>(k - 1)]; }

  stage::Sprite* background = nullptr;
  stage::Sprite* menuButton = nullptr;
  stage::Layer* characterLayer = nullptr;
  stage::Sprite* leftPanel = nullptr;
  std::array<stage::Sprite*, kToolCount> thumbnails{};
  std::array<stage::Vec2, kToolCount> panelPositions{};
  stage::Sprite* tissueBox = nullptr;
  stage::Sprite* carry = nullptr;
  stage::Sprite* plate = nullptr;
  Progress_Bar progress;

  stage::Sprite* child = nullptr;
  stage::Sprite* tissueWound = nullptr;
  std::array<stage::Sprite*, 2> eyeWounds{};
  std::array<stage::Sprite*, 2> bandageWounds{};
  std::array<stage::Sprite*, 2> bandages{};
  std::array<stage::Sprite*, 3> splinters{};
  std::array<stage::Sprite*, 3> plateSplinters{};
  std::array<stage::Sprite*, 3> creamWounds{};
  std::array<stage::Sprite*, 3> creams{};
  std::array<stage::Sprite*, 4> towelWounds{};
  // The splinter (1..3) the plucker carries, and where it took it (+ (15, -15)).
  int pickedSplinter = 0;
  stage::Vec2 pickPoint = kFarAway;
  // The last touch, in the layer's own space.
  stage::Vec2 touchPoint;

 private:
  void addPlate();
  void addProgressBar();
  // Opens the quit popup over the paused game (unless one is open) with a tap sound.
  void Menu_Button();
  void Pick_Tool(int tool);
  void Second_Grip();
  void Wait_With_Splinter();
  void Put_Back();
  // Plays "Tool_Exit.mp3" and flies the carried tool off the right edge.
  void Send_Tool_Away();
  // The tissue's and the towel's rubbing sound, at most once per 0.79 s.
  void Rub_Sound();
  // Lays the carried splinter on the plate.
  void Drop_Splinter();
  // The dropper or bandage is back in its slot with work left: point at it again.
  void Point_At_Tool_Again();
  // Hint layer k (1..5).
  static Hand_Indication* hint(int k);

  std::array<bool, kToolCount + 1> done{};
  int selected = 0;
  bool holding = false;
  int32_t logCount = 1;
};

// The first-aid scene's hint layers (elements 1..5; 0 stays null) and panel.
extern Hand_Indication* TV_Hand[6];
extern CG_Setting_Panal* TV_stn;
