// The level grid: ten level frames, a more-games and a home button. A tap on a
// frame chooses that level and opens it half a second later; one random frame
// pulses every second.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "stage/layer.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class LevelScreen : public stage::Layer {
 public:
  static constexpr int kFrames = 10;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the grid loads as it is made, for the screens before it
  // to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  void KeyBackON(float dt = 0);
  void RandomMethod(float dt);
  void ReplaceSceneLevel(float dt);
  void onKeyReleased(stage::KeyCode key, stage::Event* event) override;

  // Frames 1..10 (index 0 unused).
  stage::Sprite* frame(int n) const { return n >= 1 && n <= kFrames ? frames_[static_cast<size_t>(n)] : nullptr; }
  stage::Sprite* homeButton() const { return home_; }
  stage::Sprite* moreGamesButton() const { return moreGames_; }
  bool levelChosen() const { return levelChosen_ != 0; }

 private:
  bool onTouchBegan(stage::Touch* touch, stage::Event* event);

  stage::Size win_;
  float factorX_ = 1, factorY_ = 1;
  stage::Sprite* moreGames_ = nullptr;
  stage::Sprite* home_ = nullptr;
  stage::Sprite* background_ = nullptr;
  std::array<stage::Sprite*, kFrames + 1> frames_{};
  stage::Sprite* adFrame_ = nullptr;
  int32_t loopIndex_ = 0;
  int32_t levelChosen_ = 0;
};

// The icon-ad rule of the shell screens: when the host has an icon ad, move the
// frame to its slot, set StoreiconadX/Y to (920, 111) and show the ad there;
// otherwise clear them and hide the ad.
void applyIconAdRule(stage::Node* adFrame);
