// The first scene of the cleaning level: the child tidies and cleans a room in
// eight fixed steps. Five scattered things go into the dustbin, five toys into
// the toy box, five clothes into the suitcase; then a duster wipes two
// cobwebs, a mop two puddles, a vacuum cleaner the dirt on the carpet, a spray
// wets three dusty spots and a towel dries them. Then the scene fades to the
// vehicle wash.
//
// The step number is the carry sprite's tag (-1 dustbin ... 6 towel, 7 done).
// A tidied object's tag is 0 (-1 while it still lies about); a cleaning target
// is done when its opacity reaches its end value (0, or 255 for sprayed spots).
#pragma once

#include <array>

#include "LevelScene.h"
#include "Progress_Bar.h"
#include "stage/audio_backend.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/sprite.h"

// One container of the three drop steps: its back and front halves slide in
// together from 500 points to the left; the five objects dropped into it come
// to rest inside, between the halves, and leave with them.
struct Drop_Container {
  const char* objectPattern = "";  // the objects' picture files, numbered 1..5
  int step = 0;         // the step number in which it is filled
  int objectsHint = 0;  // Tool_Pick_Indication's hint for the objects still lying about
  int targetHint = 0;   // ... and for the container while one is carried
  stage::Sprite* back = nullptr;
  stage::Sprite* front = nullptr;
  std::array<stage::Sprite*, 5> objects{};
  int picked = 0;  // the object (1..5) being carried
  int placed = 0;  // objects in the container (0..5)
  // Where a dropped object comes to rest, points, both ends included.
  int restMinX = 0, restMaxX = 0, restMinY = 0, restMaxY = 0;

  stage::Sprite* object(int k) const { return objects[static_cast<size_t>(k - 1)]; }
};

class Inner_Cleaning_Room : public LevelScene {
 public:
  // Step numbers: the carry sprite's tag.
  static constexpr int kStepDustbin = -1, kStepToyBox = 0, kStepSuitcase = 1, kStepWebDuster = 2, kStepMop = 3,
                       kStepVacuum = 4, kStepSpray = 5, kStepTowel = 6, kStepFinished = 7;
  static constexpr int kObjects = 5;
  static constexpr int kCobwebs = 2, kPuddles = 2, kSpots = 3;
  // The vacuum cleaner runs only along the dirt: its x stays within these points, its y at kVacuumY.
  static constexpr float kVacuumMinX = 430, kVacuumMaxX = 510, kVacuumY = 200;

  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // "otherbutton.mp3" (nothing in this scene calls it).
  void Tap_Sound();
  // A container comes in (0) or leaves with its five objects (non-zero).
  void Dustbin_Entry_Exit(int leave);
  void Toy_Box_Entry_Exit(int leave);
  void Suitcase_Entry_Exit(int leave);
  // Ends a step and brings in what the next one (0..7) needs.
  void Tool_Entry_Exit(int next);
  // The hints of the tidy-up steps (1..6) and of the cleaning targets (7..11).
  void Tool_Pick_Indication(int hint);
  // An arrow on tool 1..5 (web duster, mop, vacuum, spray, towel).
  void Tool_Indication(int tool);
  void Progres_BarCome();
  void Progres_BarOut();
  // Fades (0.5 s) to the vehicle wash.
  void View_Done(float dt = 0) override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  int step() const { return carry->getTag(); }
  bool isCarrying() const { return carrying_; }
  // The container filled in this step (-1, 0, 1), or null.
  Drop_Container* containerOfStep(int step);
  // The tool (1..5) and its sprite.
  stage::Sprite* tool(int k) const { return tools[static_cast<size_t>(k - 1)]; }
  stage::Sprite* cobweb(int k) const { return cobwebs[static_cast<size_t>(k - 1)]; }
  stage::Sprite* puddle(int k) const { return puddles[static_cast<size_t>(k - 1)]; }
  stage::Sprite* spot(int k) const { return spots[static_cast<size_t>(k - 1)]; }
  stage::Sprite* dustOnSpot(int k) const { return towelDust[static_cast<size_t>(k - 1)]; }
  float percentage() const { return progressBar.percentage(); }

  stage::Sprite* background = nullptr;
  stage::Sprite* machineDirt = nullptr;
  Drop_Container dustbin, toyBox, suitcase;
  std::array<stage::Sprite*, kCobwebs> cobwebs{};
  std::array<stage::Sprite*, kPuddles> puddles{};
  std::array<stage::Sprite*, kSpots> towelDust{};
  std::array<stage::Sprite*, kSpots> spots{};
  // Web duster, mop, vacuum cleaner, spray, towel.
  std::array<stage::Sprite*, 5> tools{};
  stage::Sprite* carry = nullptr;
  stage::ParticleSystem* webDust = nullptr;
  stage::ParticleSystem* mopWater = nullptr;
  stage::ParticleSystem* sprayMist = nullptr;
  stage::ParticleSystem* vacuumDust = nullptr;
  Progress_Bar progressBar;
  stage::Vec2 touchPoint;

 private:
  void addContainers();
  void addMess();
  void addTools();
  void addCarrySprite();
  void Container_Entry_Exit(Drop_Container& container, int leave);

  // The tidy-up steps: pick an object, and drop it into its container.
  bool Pick_Object();
  void Drop_Object(Drop_Container& container);
  // The cleaning steps: pick the step's tool; one move of it over the targets.
  bool Pick_Tool();
  void Web_Duster_Move();
  void Mop_Move();
  void Vacuum_Move();
  void Spray_Move();
  void Towel_Move();
  // Lifting the finger while carrying: the thing flies home.
  void Release();
  // The step's rubbing sound and particles, at most once per cool-down.
  void Rub_Cool_Down();
  // The first of `targets` under `hits` that is not at `done` opacity (0: none).
  template <size_t N, typename Hit>
  int firstTarget(const std::array<stage::Sprite*, N>& targets, uint8_t done, Hit hits) const;
  void Step_Done(int next);
  void stopRubbing();
  void stopParticles();
  void hideAllHints();

  bool carrying_ = false;
  stage::EffectHandle effectHandle_ = 0;
};

// The room-cleaning scene's hint layers (elements 1..7) and panel.
extern Hand_Indication* ICR_Hand[10];
extern CG_Setting_Panal* ICR_Setting;
