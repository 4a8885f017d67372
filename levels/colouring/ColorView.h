// The colouring canvas: the picture chosen on the picture choice
// (Color_PainSelection) as region sprites under a line-art outline, coloured
// with four tools from the tool panel on the left: fill (a tap tints the
// topmost region under the finger), a thin and a thick brush (dabs drawn into
// a persistent drawing layer) and an eraser (clears brush paint only). Tools
// 1..3 each keep their own colour and colour page, chosen on a colour panel
// that swaps in for the tool panel.
//
// No completion: the child leaves through the in-level panel, whose menu
// button returns to the picture choice because this scene sets
// ColorLevelSelection. Nothing is saved; reopening starts blank.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "CG_Setting_Panal.h"
#include "LevelScene.h"
#include "PixelCollision.h"
#include "stage/render_texture.h"
#include "stage/renderer.h"
#include "stage/scene.h"
#include "stage/sprite.h"

class ColorView : public LevelScene {
 public:
  static constexpr int kPictures = 11;
  static constexpr int kMaxRegions = 28;
  static constexpr int kTools = 4;
  static constexpr int kSwatches = 5;
  static constexpr int kColours = 15;
  static constexpr int kPages = 3;
  enum Tool { Fill = 1, ThinBrush = 2, ThickBrush = 3, Eraser = 4 };

  // Regions of picture s (1..11); 0 for any other number.
  static int regionCount(int picture);
  // The picture files the canvas of picture s (clamped to 1..11) loads as it
  // is made, for the picture choice to have them decoded ahead.
  static std::vector<std::string> pictureFiles(int picture);
  // Palette colour 1..15 (white for any other index).
  static stage::Color3B paletteColour(int index);

  static stage::RefPtr<stage::Scene> createScene();
  bool init() override;
  // Leaving: the hit test's offscreen target (a window of pixels) is let go;
  // a colouring scene that tests again has it made anew.
  void onExit() override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  void Tap_Sound();
  void DefaultSet_Method();
  void Up_Method();
  void Down_Method();
  void SetColorThumb(int swatch, int colour);
  void SubPanal_SelectedEffect();
  void Panal_Open();
  void Panal_Close();
  // Paints (or erases) dabs from `previous` to `current`, world points.
  void Smooth_Move(stage::Vec2 current, stage::Vec2 previous);

  // The steps of a touch.
  void Fill_Region(stage::Vec2 point);
  void Select_Tool(int tool);
  void Select_Swatch(int swatch);
  void Page_Up_Tap();
  void Page_Down_Tap();
  void Close_Tap();

  // What the robot and the tests look at.
  int picture() const { return picture_; }
  int regions() const { return regionCount_; }
  // Region k (1..regions()), or null.
  stage::Sprite* region(int k) const {
    return k >= 1 && k <= regionCount_ ? regions_[static_cast<size_t>(k)] : nullptr;
  }
  stage::Sprite* outline() const { return outline_; }
  stage::RenderTexture* drawingLayer() const { return drawingLayer_; }
  stage::Sprite* background() const { return background_; }
  stage::Sprite* toolPanel() const { return toolPanel_; }
  // Tool button k (1..4), or null.
  stage::Sprite* toolButton(int k) const {
    return k >= 1 && k <= kTools ? toolButtons_[static_cast<size_t>(k)] : nullptr;
  }
  stage::Sprite* colourPanel() const { return colourPanel_; }
  stage::Sprite* pageUp() const { return pageUp_; }
  stage::Sprite* pageDown() const { return pageDown_; }
  stage::Sprite* closeButton() const { return close_; }
  // Swatch k (1..5), or null; its tag is the palette index it shows.
  stage::Sprite* swatch(int k) const {
    return k >= 1 && k <= kSwatches ? swatches_[static_cast<size_t>(k)] : nullptr;
  }
  int currentTool() const { return currentTool_; }
  // The palette index chosen for tool k (1..4).
  int selectedColour(int tool) const {
    return tool >= 1 && tool <= kTools ? selectedColours_[static_cast<size_t>(tool)] : 0;
  }
  const stage::BlendFunc& brushBlend() const { return brushBlend_; }

 private:
  void Pulse(stage::Node* node, float restScale);
  void Flip_Swatches(int page);
  stage::Sprite* currentToolButton() const { return toolButton(currentTool_); }

  stage::Sprite* background_ = nullptr;
  stage::Vec2 touchPoint_;
  stage::Sprite* paper_ = nullptr;
  stage::Sprite* topFrame_ = nullptr;
  int picture_ = 1;
  int regionCount_ = 0;
  std::array<stage::Sprite*, kMaxRegions + 1> regions_{};
  stage::Sprite* outline_ = nullptr;
  stage::RenderTexture* drawingLayer_ = nullptr;
  stage::Node* canvas_ = nullptr;  // the cached picture of paper, regions, paint and outline
  stage::BlendFunc brushBlend_ = stage::BlendFunc::ALPHA_PREMULTIPLIED;
  int currentTool_ = Fill;
  std::array<int, kTools + 1> selectedColours_{0, 1, 1, 1, 1};
  stage::Sprite* toolPanel_ = nullptr;
  std::array<stage::Sprite*, kTools + 1> toolButtons_{};
  stage::Sprite* colourPanel_ = nullptr;
  stage::Sprite* pageUp_ = nullptr;
  stage::Sprite* pageDown_ = nullptr;
  stage::Sprite* close_ = nullptr;
  std::array<stage::Sprite*, kSwatches + 1> swatches_{};
  std::array<stage::Vec2, kSwatches + 1> swatchPlaces_{};
  // True from the moment the colour panel starts sliding in until it starts
  // sliding out: a second open (or close) in between must not slide again.
  bool colourPanelOut_ = false;
};

// The canvas's panel and the pixel hit test it fills with.
extern CG_Setting_Panal* CV_stn;
extern PixelCollision* CV_Color;
