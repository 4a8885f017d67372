// Autoplay: the robot plays the game from launch through the listed levels, the
// way a child would: loading screen, main menu, level grid, then each level to
// its completion, moving on with next or leaving through the menu and the
// quit popup.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Robot.h"

// Plays one level from its first scene to its completion (for most levels: the
// panel's next button is shown). Returns false when it got stuck (robot.fail says why).
using LevelRoutine = bool (*)(Robot& robot);

void registerLevelRoutine(int level, LevelRoutine routine);
LevelRoutine levelRoutine(int level);
// Registers the routines of every level that has one.
void registerAutoplayRoutines();

// "all" or a comma-separated list of numbers 1..10; false for anything else.
bool parseLevelList(const std::string& text, std::vector<int>& levels);

struct AutoplayResult {
  bool ok = true;
  std::string stuck;  // "level N stuck in SCENE at T s: WHY"
};

// Plays from launch (the runner has launched the game). Writes one progress
// line a level to `progress`; screenshots at each completion when shotsDir is set.
AutoplayResult runAutoplay(stage::HeadlessRunner& runner, const std::vector<int>& levels,
                           const std::string& shotsDir, std::ostream& progress);
