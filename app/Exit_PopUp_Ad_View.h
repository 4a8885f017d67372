// The quit-level popup, shown over a paused director: a transparent backdrop
// that swallows every touch, a panel, and yes (leave the level), no (resume)
// and more-games buttons drawn and touched above the scene.
#pragma once

#include "stage/button.h"
#include "stage/layer.h"
#include "stage/scene.h"

class Exit_PopUp_Ad_View : public stage::Layer {
 public:
  static stage::RefPtr<Exit_PopUp_Ad_View> create();
  static stage::RefPtr<stage::Scene> scene();
  bool init() override;

  void touchEvent(stage::Ref* sender, stage::Widget::TouchEventType type);
  void Yes_touchEvent(stage::Ref* sender, stage::Widget::TouchEventType type);
  void No_touchEvent(stage::Ref* sender, stage::Widget::TouchEventType type);
  void More_touchEvent(stage::Ref* sender, stage::Widget::TouchEventType type);

  stage::Button* backdrop = nullptr;
  stage::Button* popupPanel = nullptr;
  stage::Button* yesButton = nullptr;
  stage::Button* noButton = nullptr;
  stage::Button* moreButton = nullptr;

 private:
  stage::Vec2 lastTouch_;
};
