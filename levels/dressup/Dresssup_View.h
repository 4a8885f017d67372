// Level 5, dress-up. A child stands in the middle of the room in a default
// outfit (item 5 of every category). A wooden panel of four category buttons
// (hair, T-shirt, trousers, shoes) in a list the finger can scroll slides in
// from the left. Tapping a category brings a side panel of its five item
// thumbnails in from the right, on two pages (items 1-2, items 3-5) turned by
// the arrows. Tapping a thumbnail flies a copy of it onto the child, who then
// wears that item; tapping the thumbnail of the item worn takes it off (back to
// item 5). Once every category has had an item put on, a burst plays and the
// panel shows the next button.
//
// What the child sees pulsing is state too: the open category's button and
// the thumbnail of the item worn pulse for ever; a dimmed arrow (opacity 150)
// does not answer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "LevelScene.h"
#include "stage/button.h"
#include "stage/scene.h"
#include "stage/scroll_view.h"
#include "stage/sprite.h"

class Dresssup_View : public LevelScene {
 public:
  static constexpr int kCategoryCount = 4;
  static constexpr int kItemCount = 5;
  static constexpr int kSlotCount = 5;
  // The item every category wears at first, and the one taking an item off puts back.
  static constexpr int kDefaultItem = 5;
  // An arrow at this opacity is dimmed: there is no page that way.
  static constexpr uint8_t kDimmed = 150;
  static constexpr uint8_t kLit = 255;
  // For ever, in effect (all bits set).
  static constexpr unsigned kRepeating = 4294967295u;

  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  // The child: body, face and the four worn pictures.
  void Characer_Create();
  // The thumbnail panel, off the right edge until a category is chosen.
  void Side_Panel_Create();
  // The category list, sliding in from the left.
  void Main_Panel_Create();
  // The category buttons' handler: a finished tap opens that category.
  void Main_Panel_Event(stage::Ref* sender, stage::Widget::TouchEventType type);
  // The side panel goes out, then comes back in on page 1 of the selected category.
  void Side_Panel_Entry();
  void Side_Panel_Exit();
  // Shows the thumbnails of the current page and dims the arrow with no page beyond.
  void Next_Prev_Function();
  // Hides every slot; the worn item's slot keeps pulsing for when its page shows.
  void Reset_Side_Panel();
  // A copy of the chosen thumbnail flies onto the child, who then wears it.
  void Apply_Function();
  // Every category changed at least once: the burst and the next button (once).
  void View_Complete();
  // The squash pulse: after `delay`, `count` times a scale to (scale + 0.1, scale - 0.1)
  // and back in `duration` seconds each.
  void Scale_Action(float delay, unsigned count, stage::Node* node, float duration, float scale);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The game counts categories 1..4 and slots 1..5.
  stage::Sprite* worn(int k) const { return wornPictures[index(k)]; }
  stage::Vec2 wornPosition(int k) const { return wornPositions[index(k)]; }
  const std::string& prefix(int k) const { return categoryPrefixes[index(k)]; }
  int32_t current(int k) const { return currentItem[index(k)]; }
  bool isDressed(int k) const { return dressed[index(k)]; }
  stage::Button* categoryButton(int k) const { return categoryButtons[index(k)]; }
  stage::Sprite* slot(int n) const { return slots[index(n)]; }
  // "DV_Hair_Thumb_1_3.png", "DV_Tshirt_Use_2_5.png"... for category k, item n.
  std::string thumbName(int k, int n) const;
  std::string useName(int k, int n) const;

  stage::Sprite* background = nullptr;
  stage::Layer* characterLayer = nullptr;
  stage::Sprite* shadow = nullptr;
  stage::Sprite* eyeBack = nullptr;
  stage::Sprite* leftEye = nullptr;
  stage::Sprite* rightEye = nullptr;
  stage::Sprite* body = nullptr;
  stage::Sprite* eyebrow = nullptr;
  stage::Sprite* eyeLash = nullptr;
  stage::Sprite* lips = nullptr;
  std::array<stage::Sprite*, kCategoryCount> wornPictures{};
  std::array<stage::Vec2, kCategoryCount> wornPositions{};
  std::array<std::string, kCategoryCount> categoryPrefixes{};
  std::array<int32_t, kCategoryCount> currentItem{};
  std::array<bool, kCategoryCount> dressed{};
  bool completed = false;
  int32_t selectedCategory = 1;
  int32_t chosenSlot = 0;
  int32_t page = 1;

  stage::Layer* mainPanelLayer = nullptr;
  stage::Sprite* mainPanelPicture = nullptr;
  stage::ScrollView* categoryList = nullptr;
  std::array<stage::Button*, kCategoryCount> categoryButtons{};

  stage::Layer* sidePanelLayer = nullptr;
  stage::Sprite* thumbnailPanel = nullptr;
  std::array<stage::Sprite*, kSlotCount> slots{};
  stage::Sprite* upButton = nullptr;
  stage::Sprite* downButton = nullptr;
  // The last touch, in the layer's own space.
  stage::Vec2 touchPoint;

 private:
  static size_t index(int k) { return static_cast<size_t>(k - 1); }
  // The visible slot (1..5) under a point of the side panel's space, or 0.
  int slotAt(stage::Vec2 inPanel) const;
  // Slot n was tapped: the item goes on, or comes off when it is the one worn.
  void Choose_Slot(int n);
  // An arrow answers only when lit and at rest.
  bool arrowAnswers(const stage::Sprite* arrow, stage::Vec2 inPanel) const;
  void Turn_Page(stage::Sprite* arrow, int step);
};

// The running dress-up scene's hint layer and panel (they do not own; the scene does).
extern Hand_Indication* Dresssup_Hand;
extern CG_Setting_Panal* Dresssup_Setting;
