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
  float slideSeconds = 0.35f;  // each way
  float outDelay = 0.2f;       // before the slide out starts
  bool slideSound = true;      // "Panel_Entry.mp3" as it comes
  // false: the bar empties once the back has slid out. true: it shows 100 %
  // as it leaves and starts again from 0 % when it comes back.
  bool fullWhileOut = false;
};

class Progress_Bar {
 public:
  // Adds the back (named "OUT", at def.out) with its bar (0 %) to `parent` at z.
  void create(stage::Node* parent, int z, const ProgressBarDef& def);

  // Only while "OUT": "Panel_Entry.mp3" (def.slideSound), the back's actions
  // stopped, renamed "IN", a back-out eased move to def.in over def.slideSeconds.
  void Come();
  // Only while "IN": the back's actions stopped, renamed "OUT", then after
  // def.outDelay a back-in eased move to def.out over def.slideSeconds; the bar
  // at 0 % after it (or at 100 % from the start with def.fullWhileOut).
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
