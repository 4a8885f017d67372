// The game's process-wide state: the design space and the globals every screen
// shares. They live for the whole process and are changed only by the screens
// that own them; only "FIRST_TIME" and "FirstTimeRateUs" are ever persisted.
#pragma once

#include <cstdint>

#include "stage/math.h"

// Design space: the factors that turn 1024 x 768 design values into window
// points. Computed afresh at every use from the current window size.
float POSX_value();
float POSY_value();
#define POSX (POSX_value())
#define POSY (POSY_value())
// (POSX + POSY) / 2: the factor of a design scale.
float meanDesignScale();
// A design point (1024 x 768 space) in window points.
inline stage::Vec2 designPoint(stage::Vec2 p) { return {p.x * POSX, p.y * POSY}; }
// The window size in points.
stage::Size winSize();

extern int32_t isSelectedLevel;       // current level, 1..10
extern uint8_t isSound;               // sound on; toggled by the main menu
extern float IPHONESCALE;             // horizontal scale of every level scene's layer
extern int32_t IPHONEWIDTH;           // x offset a few level scenes apply
extern int32_t IPHONEHEIGHT;          // x offset of the panel's buttons and a few positions
extern uint8_t ISIPHONE;              // screen-shape flag; stays 0
extern stage::Size ResolutionSize;    // frame size in pixels at start-up
extern float Device_Resosultion_Height;
extern float StoreiconadX;            // design position of the icon-ad slot (0, 0: none)
extern float StoreiconadY;
extern int32_t open_check;            // 1 while the quit-level popup is open
extern uint8_t ColorLevelSelection;   // 1 while the colouring canvas is the level scene
extern uint8_t RateUsManage;          // 1 from the second launch on
extern int32_t Tent_Seletion;         // tent chosen in level 3
extern int32_t Color_PainSelection;   // picture chosen in level 10
extern int32_t Stop_SFX;              // handle of the praise clip now playing (kept with the sound cues)

// Puts every global back to its value at process start (tests start afresh with it).
void resetGlobals();
