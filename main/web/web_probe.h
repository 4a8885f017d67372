// The page's probe: what the browser test (and anyone at the console) can ask
// the running game. busyday_probe_state() returns one JSON object with the
// running scene, the times to the first frame and the main menu, the frame
// times since the last reset, the settings the game keeps, and where the
// things to touch are on the canvas (CSS pixels from its top-left corner).
// It only looks; it never touches the game. Since the last reset it also
// keeps each frame's interval (wall time since the one before) and the time
// the game took for it, for their median and 95th percentile.
#pragma once

class LevelFrames;

// Called after each frame with the frame's step (dt) and the time the game took for it, both in
// seconds, and whether it was drawn.
void webProbeFrame(double dt, double seconds, bool drawn);
// What each drawn frame of a level cost in the robot's runs (LevelFrames.h): the probe's
// "levelFrameMs" gives, for each level played, their count, median and 95th percentile.
LevelFrames& webLevelFrames();

// True when a back key now would end the game: the main menu runs (no
// transition over it, the director not paused) and takes keys. A page cannot
// end its program the way an app does: there the back key leaves the page
// (WebLoopCallbacks::backLeavesPage).
bool webBackWouldEndGame();
