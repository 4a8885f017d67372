/*
 * Defines the shared globals and derives the design factors from the current window size.
 * resetGlobals repeats the starting values by hand, so a new global or a changed value must be
 * entered in both places.
 */
#include "Globals.h"

#include "stage/director.h"

int32_t isSelectedLevel = 1;
uint8_t isSound = 1;
float IPHONESCALE = 1.0f;
int32_t IPHONEWIDTH = 0;
int32_t IPHONEHEIGHT = 0;
uint8_t ISIPHONE = 0;
stage::Size ResolutionSize{0, 0};
float Device_Resosultion_Height = 0;
float StoreiconadX = 0;
float StoreiconadY = 0;
int32_t open_check = 0;
uint8_t ColorLevelSelection = 0;
uint8_t RateUsManage = 0;
int32_t Tent_Seletion = 1;
int32_t Color_PainSelection = 1;

stage::Size winSize() { return stage::Director::getInstance()->getWinSize(); }

float POSX_value() {
  const stage::Size s = winSize();
  // The longer side is measured against 1024: 2048 x 1536 gives 2, and so does 1536 x 2048. A
  // square window uses 1024 for both factors.
  return s.width / (s.width < s.height ? 768.0f : 1024.0f);
}

float POSY_value() {
  const stage::Size s = winSize();
  return s.height / (s.width > s.height ? 768.0f : 1024.0f);
}

float meanDesignScale() { return (POSX + POSY) / 2; }

void resetGlobals() {
  isSelectedLevel = 1;
  isSound = 1;
  IPHONESCALE = 1.0f;
  IPHONEWIDTH = 0;
  IPHONEHEIGHT = 0;
  ISIPHONE = 0;
  ResolutionSize = {0, 0};
  Device_Resosultion_Height = 0;
  StoreiconadX = 0;
  StoreiconadY = 0;
  open_check = 0;
  ColorLevelSelection = 0;
  RateUsManage = 0;
  Tent_Seletion = 1;
  Color_PainSelection = 1;
  // Defined with the sound cues, not above, but reset here with the rest.
  Stop_SFX = 0;
}
