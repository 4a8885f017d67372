// The tent level's pegging scene, pushed over the camp site: the tent seen
// from above. Three tools slide in from the left edge one after the other: the
// guy strap (four straps from the tent to four pegging points), the peg (four
// pegs at the corners) and the hammer (the four pegs driven in). While a tool
// is held, a pulsing ring shows on every open target (ring 1 of hint layers
// 1..4); a drop counts where the held picture meets a ring. Two seconds after
// the fourth peg is driven the scene pops, and the camp site goes on.
//
// State lives in the nodes: the drag sprite's tag is the current tool, a
// corner strap's tag is 0 once placed, a peg is shown once placed and its tag
// is 0 once driven.
#pragma once

#include <string>
#include <vector>

#include <array>

#include "LevelScene.h"
#include "stage/progress_timer.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Tent_Inner_View : public LevelScene {
 public:
  static constexpr int kTargets = 4;
  // Tools, as Tool_Entry_Exit, Tool_Indication and Tool_Pick_Indication number them.
  static constexpr int kStrip = 1;
  static constexpr int kNail = 2;
  static constexpr int kHammer = 3;
  // Tool_Indication of this number only clears the hints.
  static constexpr int kNoTool = 100;
  // The drag sprite's tag: the tool in play.
  static constexpr int kStripTag = -1;
  static constexpr int kNailTag = 0;
  static constexpr int kHammerTag = 1;
  // Target tags.
  static constexpr int kOpen = -1;
  static constexpr int kDone = 0;
  // The hint layer of the tools' arrow.
  static constexpr int kToolHints = 5;
  // How far a tent strap is drawn out, in percent.
  static constexpr float kStrapDrawn = 44;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made (for the tent chosen in
  // Tent_Seletion), for the scene before it to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // Slides `tool` in from the left edge, then points at it.
  void Tool_Entry_Exit(int tool);
  // Clears every hint, then shows the arrow on `tool` (kNoTool: nothing).
  void Tool_Indication(int tool);
  // Clears every hint, then rings every target still open for `tool`.
  void Tool_Pick_Indication(int tool);
  // Hammer n drives peg n (1..4) in two strikes.
  void Hammer_Position(int nail);
  // The held tool flies back to its place and its arrow returns.
  void Touch_End(float dt = 0);
  // Pops the scene: the camp site goes on.
  void View_Done(float dt = 0) override;

  // Picking a tool up and the three kinds of drop, target n 1..4.
  void Pick_Tool(int tool, stage::Vec2 at);
  void Place_Strip(int n);
  void Place_Nail(int n);
  void Hammer_Nail(int n);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  bool isDragging() const { return dragging_; }
  // The tool sprite of a number 1..3 (null for any other).
  stage::Sprite* toolSprite(int tool) const;
  // The targets 1..4 (null outside).
  stage::Sprite* cornerStrip(int n) const { return at(cornerStrips, n); }
  stage::Sprite* nail(int n) const { return at(nails, n); }
  stage::Sprite* hammer(int n) const { return at(hammers, n); }
  stage::ProgressTimer* tentStrip(int n) const { return at(tentStrips, n); }
  // The ring that shows target n open (hint layer n's ring 1).
  static stage::Sprite* ring(int n);
  // Design points.
  static stage::Vec2 pegPoint(int n);
  static stage::Vec2 nailPoint(int n);
  static stage::Vec2 drivenNailPoint(int n);

  stage::Sprite* background = nullptr;
  stage::Sprite* tentBack = nullptr;
  std::array<stage::Sprite*, kTargets> cornerStrips{};
  stage::Sprite* tentFront = nullptr;
  std::array<stage::Sprite*, kTargets> hammers{};
  std::array<stage::Sprite*, kTargets> nails{};
  std::array<stage::ProgressTimer*, kTargets> tentStrips{};
  stage::Sprite* stripTool = nullptr;
  stage::Sprite* nailTool = nullptr;
  stage::Sprite* hammerTool = nullptr;
  stage::Sprite* dragSprite = nullptr;

 private:
  template <typename T>
  static T* at(const std::array<T*, kTargets>& nodes, int n) {
    return n >= 1 && n <= kTargets ? nodes[static_cast<size_t>(n - 1)] : nullptr;
  }
  void addTargets();
  void addTools();
  // Whether target n is still open for the tool the drag sprite holds.
  bool isOpen(int n) const;
  // The tool number (1..3) the drag sprite's tag stands for.
  int toolInPlay() const;
  bool allStrapsPlaced() const;
  bool allNailsPlaced() const;
  bool allNailsDriven() const;

  bool dragging_ = false;
  stage::Vec2 lastTouch_;
};

// The pegging scene's hint layers (elements 1..5; 0 stays null) and panel.
extern Hand_Indication* TI_Hand[6];
extern CG_Setting_Panal* TI_Setting;
