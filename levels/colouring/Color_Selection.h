// The colouring level's picture choice: eleven line pictures in a carousel
// with next and previous arrows; a tap on the picture in the middle opens the
// colouring canvas for it. Color_PainSelection (1..11) is the picture in the
// middle and keeps its value across scenes, so the choice reopens on it.
//
// A reduced level scene: no hint layer and no panel, so it opens its own input
// at 1 s and handles the back key itself (the quit-level popup).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "LevelScene.h"
#include "stage/particle_system.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class Color_Selection : public LevelScene {
 public:
  static constexpr int kPictures = 11;

  static stage::RefPtr<stage::Scene> createScene();
  // The picture files the choice loads as it is made, for the screens before
  // it to have them decoded ahead.
  static std::vector<std::string> pictureFiles();
  bool init() override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;
  void onKeyReleased(stage::KeyCode key, stage::Event* event) override;

  // The steps of a tap.
  void Next_Picture();
  void Previous_Picture();
  void Menu_Tap();
  void Open_Picture();
  // Pauses effects, music and the director and adds the quit-level popup.
  void Open_Popup();

  // The robot and the tests look at these.
  stage::Sprite* background() const { return background_; }
  stage::Sprite* menuSprite() const { return menu_; }
  stage::Sprite* nextArrow() const { return next_; }
  stage::Sprite* previousArrow() const { return previous_; }
  // Picture k (1..11), or null.
  stage::Sprite* picture(int k) const {
    return k >= 1 && k <= kPictures ? pictures_[static_cast<size_t>(k)] : nullptr;
  }
  stage::ParticleSystem* particle() const { return particle_; }
  // An arrow takes taps only at full opacity; 150 is dimmed.
  static bool isActive(const stage::Node* arrow) { return arrow && arrow->getOpacity() == 255; }

 private:
  void Dim_Arrows();
  void Arrow_Pulse(stage::Sprite* arrow);
  void Slide_Picture(int k, float designX);
  void Start_Lock();
  // Has the canvas of the picture in the middle decoded while the child looks.
  void Prefetch_Canvas();

  stage::Sprite* background_ = nullptr;
  stage::Sprite* menu_ = nullptr;
  stage::Sprite* next_ = nullptr;
  stage::Sprite* previous_ = nullptr;
  std::array<stage::Sprite*, kPictures + 1> pictures_{};
  stage::ParticleSystem* particle_ = nullptr;
  stage::Vec2 touchPoint_;
};
