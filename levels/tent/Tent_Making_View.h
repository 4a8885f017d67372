// The tent level's camp site. The player picks one of three tents from a
// board, then builds it up on the grass: a tap unrolls it, a tap lays the
// poles and stands the frame, a tap opens the pegging scene (pushed over this
// one), two upward swipes raise the cloth, a tap brings the backpack in, and
// dragging the backpack into the tent completes the level.
//
// One tent sprite shows the build stage as a picture ("TM_Tent_Use_<tent>_<stage>.png",
// the tent from Tent_Seletion); its tag is the step counter of the whole scene.
// While the tent runs an action (the slide-in, the pauses after each step) it
// takes no taps; while the choice board grows or shrinks, nothing does.
#pragma once

#include <array>

#include "LevelScene.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Tent_Making_View : public LevelScene {
 public:
  static constexpr int kTents = 3;
  // The tent's tag, step by step (the picture shown in brackets).
  static constexpr int kNoTent = -1;   // nothing chosen yet
  static constexpr int kPacked = 0;    // (1) the packed tent lies on the grass
  static constexpr int kUnrolled = 1;  // (2) the cloth lies flat
  static constexpr int kFrameUp = 2;   // (4) the poles stand; (3) shows for 0.2 s before
  static constexpr int kPegged = 3;    // (5) back from pegging: the cloth hangs low
  static constexpr int kRaised = 4;    // (6) after the first swipe
  static constexpr int kStanding = 5;  // (7) after the second swipe
  static constexpr int kBagIn = 6;     // (8) door open, the backpack waits
  static constexpr int kDone = 7;      // (9) the backpack is inside
  // The shortest upward swipes that raise the cloth, in points.
  static constexpr float kFirstRise = 30;
  static constexpr float kSecondRise = 40;

  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // The steps, in the order the player meets them.
  void Choose_Tent(int tent);
  void Unroll_Tent();
  void Stand_Frame();
  void Open_Pegging();
  void Back_From_Pegging();
  void Start_Swipe(float y);
  void Raise_Tent();
  void Stand_Tent();
  void Bag_Entry();
  void Pick_Bag(stage::Vec2 at);
  void Move_Bag(stage::Vec2 at);
  void Bag_In_Tent();
  void Release_Bag();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // "TM_Tent_Use_<Tent_Seletion>_<stage>.png".
  static std::string tentPicture(int stage);
  // The picture the tent shows now (empty before a tent is chosen).
  const std::string& shownPicture() const { return shownPicture_; }
  int step() const { return tent->getTag(); }
  // A swipe on the tent or a drag of the bag is being followed.
  bool isFollowingTouch() const { return following_; }
  stage::Sprite* thumbnail(int k) const {
    return k >= 1 && k <= kTents ? thumbnails[static_cast<size_t>(k - 1)] : nullptr;
  }

  stage::Sprite* background = nullptr;
  stage::Sprite* tent = nullptr;
  stage::Sprite* selectionPanel = nullptr;
  std::array<stage::Sprite*, kTents> thumbnails{};
  stage::Sprite* bag = nullptr;

 private:
  void addSelectionPanel();
  void showStage(int stage);
  // The thumbnail (1..3) under a touch, or 0.
  int thumbnailAt(stage::Vec2 world) const;
  void onTentTapped(float y);
  bool isSwipeStep() const;

  bool following_ = false;
  float swipeStartY_ = 0;
  std::string shownPicture_;
};

// The camp site's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* TM_Hand;
extern CG_Setting_Panal* TM_Setting;
