// The shared sound cues: short effects every screen plays by name, the random
// spoken praise and the breathing scale animation. Every cue plays once at
// pitch 1, pan 0 and gain 1; none of them looks at isSound (sound off is the
// zero volumes the main menu sets).
#pragma once

#include <cstdint>

#include "stage/node.h"

void TAP_SOUND();        // "button_press.mp3"
void BUTTON_TAPSOUND();  // "button_tap_new.mp3"
void PICK_SOUND();       // "tool_pick_up.mp3"
void PanalCome_SOUND();  // "Panel_Entry.mp3"
void PanalOut_SOUND();   // "Tool_Exit.mp3"

// The handle of the praise clip now playing.
extern int32_t Stop_SFX;

// Stops the praise now playing and starts one of the seven clips at random.
void Appriciation();

// For ever: scale-to (x - 0.1) over 0.2 s, then scale-to x over 0.2 s.
void Scale_In_Out(stage::Node* node, float x);

// The seven praise clips, in the order the random draw 1..7 picks them.
extern const char* const kPraiseClips[7];
