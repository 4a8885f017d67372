// The between-level loading screen: asks the host for an interstitial, fills a
// bar 2 % every 0.1 s from 2 s on with a percentage label, asks for the rating
// prompt half-way (from the second launch on) and opens the level now in
// isSelectedLevel.
#pragma once

#include "stage/label.h"
#include "stage/layer.h"
#include "stage/progress_timer.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Loading_AD : public stage::Layer {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;

  void progressbar_fill_start(float dt);
  void progress_done(float dt);

  stage::ProgressTimer* progressTimer() const { return timer_; }
  stage::Label* percentageLabel() const { return percentage_; }
  stage::Label* loadingLabel() const { return loading_; }
  stage::Sprite* moreGamesButton() const { return moreGames_; }
  stage::Sprite* secondMoreGames() const { return moreGames2_; }
  bool ratingAsked() const { return ratingAsked_ != 0; }

  // "%3.0f%%": the whole number right-aligned in three characters, then '%'.
  static std::string formatPercentage(float percent);

 private:
  bool onTouchBegan(stage::Touch* touch, stage::Event* event);

  stage::Size win_;
  float factorX_ = 1, factorY_ = 1;
  uint8_t ratingAsked_ = 0;
  stage::Sprite* background_ = nullptr;
  stage::Sprite* barBack_ = nullptr;
  stage::ProgressTimer* timer_ = nullptr;
  stage::Sprite* moreGames_ = nullptr;
  stage::Sprite* moreGames2_ = nullptr;
  stage::Label* percentage_ = nullptr;
  stage::Label* loading_ = nullptr;
  stage::Sprite* adFrame_ = nullptr;
};
