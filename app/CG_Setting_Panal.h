// The in-level panel every level scene owns: a menu button (top left) that opens
// the quit-level popup, as the back key does, and a pulsing next button (top
// right) shown when the level is complete, for levels 1 to 9.
#pragma once

#include "stage/layer.h"
#include "stage/menu.h"
#include "stage/menu_item.h"
#include "stage/scene.h"

class CG_Setting_Panal : public stage::Layer {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  static stage::RefPtr<CG_Setting_Panal> create();
  bool init() override;

  void KeyBackON(float dt = 0);
  void Touch_Enable(float dt = 0);
  void Touch_Disable();
  void MoreCall();
  void Level_Complatestn();
  void levelAction();
  void NextAction();
  void MoreAction();
  void replace_PlayeAre();
  void onKeyReleased(stage::KeyCode key, stage::Event* event) override;

  // The three one-item menus; scenes move some of them out of their screen.
  stage::Menu* menuButton = nullptr;
  stage::Menu* moreGamesButton = nullptr;
  stage::Menu* nextButton = nullptr;
  stage::MenuItemImage* nextItem = nullptr;
  stage::MenuItemImage* menuItem = nullptr;

 private:
  void openQuitPopup();
  stage::Vec2 lastTouch_;
};
