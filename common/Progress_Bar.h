// The progress bar of a level step: a back picture with a bar timer on it that
// slides onto the screen while a step is worked on and away when it is done.
// The back's node name records where it is: "OUT" (away) or "IN" (on screen).
//
// Positions are window points (convert design points with designPoint first);
// the bar and its back keep the scale they are given (levels leave it at 1).
#pragma once

#include "stage/progress_timer.h"
#include "stage/sprite.h"

struct ProgressBarDef {
  const char* back = "HSV_Progress_Back.png";
  const char* front = "HSV_Progress_Front.png";
  stage::Vec2 out;             // where the back waits, out of sight
  stage::Vec2 in;              // where it stands while a step runs
  float rotation = 0;          // degrees clockwise, of the back
  stage::Vec2 midpoint{0, 0};  // where the bar grows from (fractions of the picture)
  stage::Vec2 changeRate{1, 0};
};

class Progress_Bar {
 public:
  // Adds the back (named "OUT", at def.out) with its bar (0 %) to `parent` at z.
  void create(stage::Node* parent, int z, const ProgressBarDef& def);

  // Only while "OUT": "Panel_Entry.mp3", the back's actions stopped, renamed
  // "IN", a back-out eased move to def.in over 0.35 s.
  void Come();
  // Only while "IN": the back's actions stopped, renamed "OUT", then 0.2 s
  // later a back-in eased move to def.out over 0.35 s, and the bar at 0 %.
  void Out();

  bool isIn() const;
  // Adds `percent` at once (kept within 0..100).
  void add(float percent);
  float percentage() const;

  stage::Sprite* back = nullptr;
  stage::ProgressTimer* bar = nullptr;

 private:
  ProgressBarDef def_;
};
