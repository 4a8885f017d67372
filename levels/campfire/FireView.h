// Level 6, the campfire. Three children sit at a camp site. The player hands
// each child its instrument, gathers five pieces of firewood onto a pile,
// rakes the fire pit, carries the wood over in two bundles, rings the pit with
// six stones, rubs a stick until the fire lights, opens a bag of marshmallows
// and roasts one marshmallow for each child, feeding them in turn.
//
// One scene driven by `stepNumber`: 8 (instruments), then 1 (wood to the
// pile), 2 (rake), 3 (wood to the pit), 4 (stones), 5 (rubbing), 6 (the bag)
// and 7 (roasting and feeding). Every step drags one tool to a target; the
// empty drag sprite shows the picture of what the finger holds.
//
// State lives in the nodes, as the game marks it:
// - opacity of pick-able things: 255 available, 0 held (the drag sprite shows
//   it), 254 used (wood on the pile, the opened bag);
// - child spot 1's tag: children who have their instrument (0..3);
// - the pile's tag: wood gathered (0..5); the pit's tag: the bundle due
//   (1, 2; 3 when both lie in it); ring stone 1's tag: stones placed (0..6);
// - the drag sprite's tag: the dragged item's number, and in step 7 the
//   roasting stick's state (1 empty, 2 raw marshmallow, 3 roasted);
// - the progress frame's tag: roasting progress (0..100); mouth spot 1's tag:
//   the next child to feed (1..3, 4 once all are fed).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "Progress_Bar.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class FireView : public LevelScene {
 public:
  static constexpr int kChildren = 3;
  static constexpr int kWood = 5;
  static constexpr int kStones = 6;
  static constexpr int kMarshmallows = 3;
  // Steps in the order they run.
  static constexpr int kInstrumentsStep = 8;
  static constexpr int kGatherStep = 1;
  static constexpr int kRakeStep = 2;
  static constexpr int kCarryStep = 3;
  static constexpr int kStonesStep = 4;
  static constexpr int kRubStep = 5;
  static constexpr int kBagStep = 6;
  static constexpr int kRoastStep = 7;
  // Roasting-stick states (the drag sprite's tag in step 7).
  static constexpr int kStickEmpty = 1;
  static constexpr int kStickRaw = 2;
  static constexpr int kStickRoasted = 3;
  // The rubbing stick's y stays within these window points.
  static constexpr float kRubLow = 200;
  static constexpr float kRubHigh = 400;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made, for the screens before
  // it to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  static stage::RefPtr<FireView> create();
  bool init() override;

  // The instrument panel slides in with its instruments; the thought bubbles pop up.
  void Panal_Come();
  // The instruments are handed out: gathering the wood begins.
  void Start_First();
  // The hint for what to pick next in `step`.
  void Tool_Indication(int step);
  // The hint for where the tool just picked in `step` must go.
  void Tool_Pick_Indication(int step);
  void Progres_BarCome();
  void Progres_BarOut();
  // The held tool goes back where it came from (a release before its target).
  void EndTool();

  // One move of the held tool, by step.
  void Step_8();  // an instrument towards its child
  void Step_1();  // a piece of wood towards the pile
  void Step_2();  // the rake over the pit
  void Step_3();  // a bundle of wood towards the pit
  void Step_4();  // a stone towards its place in the ring
  void Step_5();  // the rubbing stick
  void Step_7();  // the roasting stick: marshmallow, fire, mouth
  // Every frame while a marshmallow is on the stick: roasting while the tip is in the fire.
  void Step_7_1(float dt);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The game counts children, wood, stones and marshmallows from 1.
  stage::SkeletonAnimation* child(int n) const { return children[at(n)]; }
  stage::Sprite* thoughtBubble(int n) const { return thoughtBubbles[at(n)]; }
  stage::Sprite* mouthSpot(int n) const { return mouthSpots[at(n)]; }
  stage::Sprite* childSpot(int n) const { return childSpots[at(n)]; }
  stage::Sprite* instrument(int n) const { return instruments[at(n)]; }
  stage::Sprite* groundWoodAt(int n) const { return groundWood[at(n)]; }
  stage::Sprite* laidWoodAt(int n) const { return laidWood[at(n)]; }
  stage::Sprite* groundStone(int n) const { return groundStones[at(n)]; }
  stage::Sprite* ringStone(int n) const { return ringStones[at(n)]; }
  stage::Sprite* marshmallow(int n) const { return marshmallows[at(n)]; }
  stage::Sprite* progressFrame() const { return progress.back; }
  stage::ProgressTimer* progressBar() const { return progress.bar; }
  // The roasting-stick state while roasting (the drag sprite's tag).
  int stickState() const { return dragSprite->getTag(); }

  int stepNumber = kInstrumentsStep;
  bool isDragging = false;
  // The last touch, in the layer's own space.
  stage::Vec2 touchPoint;

  stage::Sprite* background = nullptr;
  std::array<stage::Sprite*, kChildren> logSeats{};
  std::array<stage::SkeletonAnimation*, kChildren> children{};
  std::array<stage::Sprite*, kChildren> thoughtBubbles{};
  std::array<stage::Sprite*, kChildren> mouthSpots{};
  std::array<stage::Sprite*, kChildren> childSpots{};
  stage::Sprite* woodPile = nullptr;
  stage::Sprite* firePit = nullptr;
  std::array<stage::Sprite*, kStones> groundStones{};
  std::array<stage::Vec2, kStones> stoneHomes{};
  std::array<stage::Sprite*, kStones> ringStones{};
  std::array<stage::Sprite*, kWood> laidWood{};
  std::array<stage::Sprite*, kWood> groundWood{};
  std::array<stage::Vec2, kWood> woodHomes{};
  // Where each piece lies once it is on the pile.
  std::array<stage::Vec2, kWood> pilePlaces{};
  stage::Sprite* fire = nullptr;
  stage::Sprite* uprightStick = nullptr;
  stage::Sprite* rubbingStick = nullptr;
  std::array<stage::Sprite*, kMarshmallows> marshmallows{};
  stage::Sprite* bag = nullptr;
  stage::Sprite* instrumentPanel = nullptr;
  std::array<stage::Sprite*, kChildren> instruments{};
  std::array<stage::Vec2, kChildren> instrumentSlots{};
  Progress_Bar progress;
  stage::Sprite* dragSprite = nullptr;
  stage::Sprite* rake = nullptr;
  stage::Sprite* roastingStick = nullptr;
  // Stands for the working end of the rake and of the roasting stick.
  stage::Sprite* tipMarker = nullptr;

 private:
  static size_t at(int n) { return static_cast<size_t>(n - 1); }

  void addCampSite();
  void addChildren();
  void addFirePlace();
  void addTools();

  // Picks, by step, from the touch-began handler.
  void Pick_Instrument();
  void Pick_Wood();
  void Pick_Rake();
  void Pick_Bundle();
  void Pick_Stone();
  void Pick_RubbingStick();
  void Tap_Bag();
  void Pick_RoastingStick();
  // The drag sprite shows `file` under the finger; `number` is its tag.
  void holdInDragSprite(const std::string& file, int number, stage::Vec2 anchor);
  // The pieces first..last follow the finger as one bundle.
  void carryBundle(int first, int last);
  // One bundle of wood (the pieces first..last) has reached the pit.
  void Bundle_In_Pit(int first, int last);
  // The held stick feeds child `m`.
  void Feed_Child(int m);
  // One 0.05 s step of the progress bar by `percent`.
  void Progress_Step(float percent);
  bool progressRunning() const;
};

// The campfire scene's panel and hint layer (they do not own; the scene does).
extern CG_Setting_Panal* FV_stn;
extern Hand_Indication* hnd_FV;
