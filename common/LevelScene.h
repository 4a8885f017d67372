// The frame every level scene is built on: its hint layer(s) and in-level panel
// (kept in the scene's pointer globals), the squeeze under the host's top banner
// (once at set-up, then every second), the tag, the parked icon-ad frame, the
// touch listener, and input closed until Touch_Enable runs.
//
// A level scene derives from LevelScene and builds itself as
//   if (!beginFrame(kFrame)) return false;  ... its own layout ...  endFrame(kFrame);
// with kFrame its row of values. It overrides the touch handlers it needs.
#pragma once

#include <optional>

#include "CG_Setting_Panal.h"
#include "Hand_Indication.h"
#include "stage/layer.h"

struct LevelFrame {
  // The scene's hint-layer global: a single pointer (handCount 1) or an array
  // whose elements 1..handCount are filled (element 0 stays null).
  Hand_Indication** hands = nullptr;
  int handCount = 0;
  int handZ = 5;
  CG_Setting_Panal** panel = nullptr;  // null: the scene has no panel
  int panelZ = 5;
  bool panelFirst = false;             // the panel is created before the hint layers
  std::optional<float> touchEnableAfter = 1.0f;  // seconds; none: the scene opens input itself
  int tag = -1;
  bool adFrame = true;
  bool scaleLayerX = true;             // the layer's scaleX becomes IPHONESCALE
};

class LevelScene : public stage::Layer {
 public:
  virtual void KeyBackON(float dt = 0);
  virtual void Touch_Enable(float dt = 0);
  virtual void Touch_Disable();
  void Tap_Sound();
  // (Re)schedules Touch_Enable once after `seconds`, cancelling a pending one.
  void scheduleTouchEnable(float seconds);
  void cancelTouchEnable();
  // The big burst at the screen centre, then the panel's next button.
  virtual void View_Done(float dt = 0);

  // Handlers of the frame's touch listener; began claims the touch.
  virtual bool onTouchBegan(stage::Touch* touch, stage::Event* event) { return true; }
  virtual void onTouchMoved(stage::Touch* touch, stage::Event* event) {}
  virtual void onTouchEnded(stage::Touch* touch, stage::Event* event) {}
  // Level scenes ignore the back key; their panel handles it.
  void onKeyReleased(stage::KeyCode key, stage::Event* event) override {}

  // Coming back on top after a pushed scene pops: input that this scene closed
  // stays closed until its pending Touch_Enable runs (the engine-wide switch
  // may have been opened by the scene that was on top).
  void onEnterTransitionDidFinish() override;

  Hand_Indication* frameHand() const { return hand_; }
  CG_Setting_Panal* framePanel() const { return panel_; }
  stage::Sprite* adFrame() const { return adFrame_; }

 protected:
  // Base set-up, host calls, hint layers and panel. False when the layer cannot be set up.
  bool beginFrame(const LevelFrame& frame);
  // Banner squeeze, tag, back key, ad frame, touch listener and the input gate.
  void endFrame(const LevelFrame& frame);

 private:
  void addHintLayers(const LevelFrame& frame);
  void addPanel(const LevelFrame& frame);

  Hand_Indication* hand_ = nullptr;
  CG_Setting_Panal* panel_ = nullptr;
  stage::Sprite* adFrame_ = nullptr;
  bool enteredBefore_ = false;
};
