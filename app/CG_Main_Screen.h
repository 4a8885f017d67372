// The main menu: the title, a campfire with three musicians, and the play, more
// games and sound buttons. Play opens the level grid; the back key quits.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "stage/layer.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/skeleton_animation.h"
#include "stage/sprite.h"

class CG_Main_Screen : public stage::Layer {
 public:
  static stage::RefPtr<stage::Scene> createScene();
  // The picture files init() loads (the loading screen decodes them before it opens the menu).
  static std::vector<std::string> pictureFiles();
  bool init() override;

  void Entry_Sound();
  void KeyBackON(float dt = 0);
  void Touch_Enable(float dt = 0);
  void Touch_Disable();
  void ReplaceScene();
  void onKeyReleased(stage::KeyCode key, stage::Event* event) override;

  stage::Sprite* playBase() const { return playBase_; }
  stage::Sprite* soundButton() const { return sound_; }
  stage::Sprite* moreGamesButton() const { return moreGames_; }
  stage::SkeletonAnimation* character(int n) const {
    return n >= 1 && n <= 3 ? characters_[static_cast<size_t>(n)] : nullptr;
  }

 private:
  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void toggleSound();

  stage::Vec2 lastTouch_;
  stage::Sprite* background_ = nullptr;
  stage::Sprite* title_ = nullptr;
  stage::Sprite* fire_ = nullptr;
  stage::Sprite* playBase_ = nullptr;
  stage::Sprite* playIcon_ = nullptr;
  stage::Sprite* moreGames_ = nullptr;
  stage::Sprite* sound_ = nullptr;
  stage::ParticleSystem* playBurst_ = nullptr;
  stage::Sprite* adFrame_ = nullptr;
  std::array<stage::SkeletonAnimation*, 4> characters_{};
};
