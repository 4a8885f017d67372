// ParentalGate: what stands between a child and anything that leaves the game
// or asks a parent (the host's more-apps page, the rating prompt).
//
// The gate is drawn by the game over the scene that asked: a card "For
// grown-ups" with a sum written in words ("What is fourteen plus nine?") and
// ten number keys. The answer always has two digits and each key press is
// checked at once, so a child who cannot read gets past it by chance once in
// a hundred tries at most; an adult needs a few seconds.
//
// It closes, without calling anything, on a wrong digit, on the back key, on a
// tap outside the card (or on its cross) and by itself kTimeoutSeconds after it
// opened; only the second right digit closes it and calls the action it was
// given. While it is open it swallows every touch and the back key, so nothing
// under it hears them, and it changes nothing else: a scene under it runs on
// (or stays paused, under the quit popup), its timers, bar and scene changes
// unchanged; it keeps its own time, paused director or not. When the scene
// under it is replaced the gate goes with it, and its action is never called.
//
// With the gate off (ParentalGate::setEnabled(false), `--host gate=off`) ask()
// calls the action at once, as the screens did before there was a gate.
//
// It does not: play sounds of its own (the button that asked plays its sound),
// run actions (it must look the same over a paused director), or stack: while
// one gate is open, a second ask() is dropped.
#pragma once

#include <array>
#include <functional>

#include "stage/layer.h"

namespace stage {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Label;
class ProgressTimer;
class Sprite;
}  // namespace stage

class ParentalGate : public stage::Layer {
 public:
  static constexpr double kTimeoutSeconds = 10;
  // Drawn above everything a scene draws, the quit popup's buttons (1) included.
  static constexpr float kGlobalZ = 5;

  // Whether the gate is asked at all; on unless the settings say otherwise.
  static void setEnabled(bool enabled);
  static bool isEnabled();
  // Restarts the sums from this seed (a headless run's --seed), so that runs repeat.
  static void seed(uint32_t value);

  // Opens a gate over the scene of `asker` that calls `solved` when answered;
  // with the gate off, calls `solved` now. Does nothing while a gate is open or
  // when `asker` is in no scene. `closed`, when given, is called as an open
  // gate closes, answered or not (before `solved`), but not when it goes with
  // its scene: the asker's way to put back what it moved out of the gate's way.
  static void ask(stage::Node* asker, std::function<void()> solved, std::function<void()> closed = nullptr);
  // The gate that is open now, or null.
  static ParentalGate* current();

  // The right answer (14..38), the key of a digit and the card, for tests and the robot's eyes.
  int answer() const { return answer_; }
  stage::Sprite* key(int digit) const { return keys_.at(static_cast<size_t>(digit)); }
  stage::Sprite* card() const { return card_; }
  stage::Sprite* closeCross() const { return close_; }
  const stage::Label* question() const { return question_; }

  // The set-up builds the card; ask() is the way to open one.
  bool init() override;
  void onEnter() override;
  void onExit() override;

 private:
  void build();
  // Ends the gate; `solvedNow` calls the action after the gate has gone.
  void close(bool solvedNow);
  void pressDigit(int digit);
  void tick(double dt);
  bool onTouch(stage::Vec2 location);

  std::function<void()> solved_;
  std::function<void()> closed_;
  int answer_ = 0;
  int typed_ = 0;  // digits typed so far (0 or 1)
  double elapsed_ = 0;
  bool ended_ = false;
  stage::Sprite* card_ = nullptr;
  stage::Sprite* close_ = nullptr;
  stage::Label* question_ = nullptr;
  std::array<stage::Label*, 2> slotDigits_{};
  std::array<stage::Sprite*, 10> keys_{};
  stage::ProgressTimer* timeBar_ = nullptr;
  stage::RefPtr<stage::EventListenerTouchOneByOne> touchListener_;
  stage::RefPtr<stage::EventListenerKeyboard> keyListener_;
};
