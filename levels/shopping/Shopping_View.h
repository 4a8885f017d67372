// The shop, the last scene of the shopping trip. The sliding door opens and the
// child walks in carrying a basket; a thought bubble shows one of the goods on
// the shelves, and the player drags that item from its shelf into the basket.
// Items are asked for at random, never the same one twice in a row and never
// one already in the basket. The tenth delivery completes the level.
//
// State in the nodes: a shelf item's tag is -1 while it is on the shelf and 1
// once it is in the basket; the bubble's tag is 1 while a request stands and -1
// while the next one is to be drawn (the per-frame update draws it).
#pragma once

#include <string>
#include <vector>

#include <array>
#include <cstdint>

#include "LevelScene.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class Shopping_View : public LevelScene {
 public:
  static constexpr int kShelfItems = 38;
  // Only these are ever asked for; the shelf items above them are decoration.
  static constexpr int kBasketItems = 33;
  static constexpr int kDeliveries = 10;
  static constexpr int kOnShelf = -1;
  static constexpr int kInBasket = 1;
  static constexpr int kRequestStands = 1;
  static constexpr int kRequestToDraw = -1;
  // The basket's drop zone, in points: the dragged picture must touch it.
  static constexpr stage::Rect kBasketRect{670, 178, 150, 265};

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the scene loads as it is made, for the scene before it
  // to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  // Every frame: draws the next request while the bubble waits for one.
  void update(float dt) override;
  // Draws the next request; on a draw that repeats the last one or names an
  // item in the basket it leaves the bubble waiting, for the next frame to try again.
  void Random_Number_Create();
  // Opens the thought bubble on the current request; input pauses for 0.5 s.
  void Thinking_Popup_Create();
  // The first opening, 7 s after set-up.
  void First_Popup();
  void Enable_touch(float dt = 0);
  void Disable_touch();
  void Tap_Sound();
  // The bubble closes, the big burst, and the panel's next button.
  void View_Done(float dt = 0) override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The game counts shelf items 1..38 and basket items 1..33.
  stage::Sprite* shelfItem(int k) const { return shelfItems[static_cast<size_t>(k - 1)]; }
  stage::Sprite* basketItem(int k) const { return basketItems[static_cast<size_t>(k - 1)]; }

  int32_t requestedItem = 0;
  int32_t previousRequest = 0;
  int32_t draggedItem = 0;
  bool isDragging = false;
  int32_t deliveredCount = 0;
  int32_t logCounter = 1;
  // The last touch, in the layer's own space.
  stage::Vec2 touchPoint;

  stage::Sprite* road = nullptr;
  stage::Sprite* menuButton = nullptr;
  stage::Sprite* shopDoor = nullptr;
  stage::Sprite* shop = nullptr;
  stage::Sprite* shopFront = nullptr;
  stage::SkeletonAnimation* child = nullptr;
  stage::Sprite* basketBack = nullptr;
  stage::Sprite* basketFront = nullptr;
  std::array<stage::Sprite*, kBasketItems> basketItems{};
  std::array<stage::Sprite*, kShelfItems> shelfItems{};
  stage::Sprite* thoughtBubble = nullptr;
  stage::Sprite* bubblePicture = nullptr;
  stage::ParticleSystem* sparkle = nullptr;
  stage::Sprite* dragSprite = nullptr;

 private:
  void addShopAndChild();
  void addBasket();
  void addShelfItems();
  void addThoughtBubble();
  void Walk_In();
  void Entrance_Done();
  void Open_Quit_Popup();
  // The requested item under the finger, on its shelf and free to take (0: none).
  int pickableItem() const;
  void Pick_Item(int item);
  void Drag_Item();
  void Deliver_Item();
  void Return_Item();
};

// The shop scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* SHopView_Hand;
extern CG_Setting_Panal* SHopView_stn;
