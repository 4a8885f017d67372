// The loading screen: the first scene. A bar slides in and fills one percent a
// step, slowly until the host has an interstitial ready and fast from then on;
// at 100 % it opens the main menu.
#pragma once

#include "stage/layer.h"
#include "stage/progress_timer.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class lodingscreen : public stage::Layer {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  void progressbar_fill_start();
  void progress_done(float dt);
  void AdLoad(float dt);

  int32_t stepCounter() const { return counter_; }
  stage::Sprite* playButton() const { return play_; }
  stage::Sprite* moreGamesButton() const { return moreGames_; }
  stage::ProgressTimer* progressTimer() const { return timer_; }

 private:
  bool onTouchBegan(stage::Touch* touch, stage::Event* event);

  stage::Size win_;
  float factorX_ = 1, factorY_ = 1;
  stage::Sprite* background_ = nullptr;
  stage::Sprite* barFrame_ = nullptr;
  stage::ProgressTimer* timer_ = nullptr;
  stage::Sprite* moreGames_ = nullptr;
  stage::Sprite* play_ = nullptr;
  int32_t counter_ = 0;
};
