/*
 * Takes the game from launch through a list of levels and records where play stopped. A table with
 * one function pointer per level number supplies the play itself, so it has to be filled by
 * registration first; a level with an empty slot is skipped. The main loop reaches the level grid,
 * enters a level by its frame or by the previous level's next button, runs its routine, reports,
 * then moves on. The first step that times out ends the run, and the reason noted in the robot
 * goes into the result.
 */
#include "Autoplay.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "CG_Main_Screen.h"
#include "CG_Setting_Panal.h"
#include "Exit_PopUp_Ad_View.h"
#include "LevelRouting.h"
#include "LevelScene.h"
#include "LevelScreen.h"
#include "stage/director.h"
#include "stage/trace.h"

using namespace stage;

namespace {
// Indexed directly by level number, hence the one extra slot. Value-initialised, so a level nobody
// registered reads as null.
std::array<LevelRoutine, kLastLevel + 1> routines{};

// The loading screen fills in 61.5 s when the host never has an interstitial.
constexpr double kLoadingTimeout = 75;
constexpr double kSceneTimeout = 15;
// Input opens one second after a screen is built.
constexpr double kInputOpens = 1.1;

// Null during a transition too, because screen() finds nothing then.
CG_Setting_Panal* panelOf(Robot& robot) {
  auto* scene = robot.screen<LevelScene>();
  return scene ? scene->framePanel() : nullptr;
}

bool reachLevelGrid(Robot& robot) {
  if (robot.screen<LevelScreen>()) return true;
  if (!robot.waitUntil([&] { return robot.screen<CG_Main_Screen>() != nullptr; }, kLoadingTimeout, "the main menu"))
    return false;
  // A tap made before input opens is lost, and this one is not repeated: the wait below would
  // simply run out.
  robot.wait(kInputOpens);
  robot.tap(robot.screen<CG_Main_Screen>()->playBase());
  return robot.waitUntil([&] { return robot.screen<LevelScreen>() != nullptr; }, kSceneTimeout, "the level grid");
}

// Keeps the last match in drawing order, the one on top when several exist. A popup counts only
// while its yes button is on screen.
Exit_PopUp_Ad_View* shownPopup() {
  Exit_PopUp_Ad_View* found = nullptr;
  if (Scene* scene = Director::getInstance()->getRunningScene()) {
    scene->walkInDrawingOrder([&](Node* n) {
      if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(n); p && Robot::isShown(p->yesButton)) found = p;
    });
  }
  return found;
}

// The panel's menu button (or, on a screen without a panel or whose panel's
// menu button is moved out of sight, the back key), then yes.
bool leaveThroughPopup(Robot& robot) {
  CG_Setting_Panal* panel = panelOf(robot);
  if (panel && Robot::isShown(panel->menuItem)) robot.tap(panel->menuItem);
  else robot.back();
  Exit_PopUp_Ad_View* popup = nullptr;
  // The condition also stores the popup it finds, so the pointer tapped next comes from the frame
  // in which the wait ended.
  if (!robot.waitUntil([&] { return (popup = shownPopup()) != nullptr; }, 2, "the quit popup")) return false;
  robot.tap(popup->yesButton);
  if (!robot.screen<LevelScreen>() && robot.waitUntil([&] { return robot.screen<LevelScreen>() != nullptr; }, 3, "the level grid"))
    return true;
  // The colouring canvas leads back to its picture choice first; leave from there too.
  if (robot.screen<LevelScreen>()) return true;
  robot.wait(kInputOpens);
  robot.back();
  if (!robot.waitUntil([&] { return (popup = shownPopup()) != nullptr; }, 2, "the quit popup")) return false;
  robot.tap(popup->yesButton);
  return robot.waitUntil([&] { return robot.screen<LevelScreen>() != nullptr; }, kSceneTimeout, "the level grid");
}

std::string where(Robot& robot, int level) {
  std::ostringstream s;
  s << "level " << level << " stuck in " << (robot.sceneName().empty() ? "no scene" : robot.sceneName()) << " at "
    << Trace::formatTime(robot.now()) << " s: " << robot.stuck();
  return s.str();
}

}  // namespace

// A number out of range is ignored; registering a level again replaces its routine.
void registerLevelRoutine(int level, LevelRoutine routine) {
  if (level >= kFirstLevel && level <= kLastLevel) routines[static_cast<size_t>(level)] = routine;
}

// Null covers both an unregistered level and a number out of range, so callers need a single test.
LevelRoutine levelRoutine(int level) {
  return level >= kFirstLevel && level <= kLastLevel ? routines[static_cast<size_t>(level)] : nullptr;
}

// Order and duplicates are kept: "3,1,3" gives 3, 1, 3. On false the list may hold the numbers
// read before the bad one, as 1 and 2 for "1,2,x".
bool parseLevelList(const std::string& text, std::vector<int>& levels) {
  levels.clear();
  if (text == "all") {
    for (int i = kFirstLevel; i <= kLastLevel; ++i) levels.push_back(i);
    return true;
  }
  // getline yields no empty item after a final comma, so "1,2," would otherwise pass as 1 and 2.
  if (text.empty() || text.back() == ',') return false;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // With digits only and at most two of them, stoi can neither throw nor overflow. "07" is taken
    // as 7, while "007", "-1" and "1,,2" are refused.
    if (item.empty() || item.size() > 2 || item.find_first_not_of("0123456789") != std::string::npos) return false;
    const int n = std::stoi(item);
    if (n < kFirstLevel || n > kLastLevel) return false;
    levels.push_back(n);
  }
  return !levels.empty();
}

AutoplayResult runAutoplay(HeadlessRunner& runner, const std::vector<int>& levels, const std::string& shotsDir,
                           std::ostream& progress) {
  AutoplayOptions options;
  options.shotsDir = shotsDir;
  return runAutoplay(runner, levels, options, progress);
}

AutoplayResult runAutoplay(HeadlessRunner& runner, const std::vector<int>& levels, const AutoplayOptions& options,
                           std::ostream& progress) {
  const std::string& shotsDir = options.shotsDir;
  Robot robot(runner);
  AutoplayResult result;
  // Reads the scene name and time at the moment of the call, so call it before the robot does
  // anything else.
  auto stuckAt = [&](int level) {
    result.ok = false;
    result.stuck = where(robot, level);
    return result;
  };
  if (!reachLevelGrid(robot)) return stuckAt(levels.empty() ? 0 : levels.front());

  for (size_t i = 0; i < levels.size(); ++i) {
    const int level = levels[i];
    LevelRoutine routine = levelRoutine(level);
    if (!hasLevelFirstScene(level) || !routine) {
      progress << "level " << level << " skipped: not built yet\n";
      continue;
    }
    // Coming from the grid: tap the level's frame once input is open there.
    if (auto* grid = robot.screen<LevelScreen>()) {
      robot.wait(0.2);
      robot.tap(grid->frame(level));
      // The grid already counts as gone once the transition starts, so the routine has to wait for
      // its own first scene.
      if (!robot.waitUntil([&] { return robot.screen<LevelScene>() != nullptr || !robot.screen<LevelScreen>(); },
                           kSceneTimeout, "the level's first scene"))
        return stuckAt(level);
    }
    if (!routine(robot)) return stuckAt(level);
    progress << "level " << level << " complete at " << Trace::formatTime(robot.now()) << " s\n";
    progress.flush();
    // Callback and screenshot both come before the robot leaves, while the completed level is
    // still on screen.
    if (options.levelComplete) options.levelComplete(level);
    if (!shotsDir.empty()) {
      char name[64];
      std::snprintf(name, sizeof name, "level-%02d-complete.png", level);
      runner.screenshot((std::filesystem::path(shotsDir) / name).string());
    }

    // The next button leads only to the following number. For the list 1, 2, 5 it is used from 1
    // to 2, but 5 is reached through the grid.
    const bool nextFollows = i + 1 < levels.size() && levels[i + 1] == level + 1 && hasLevelFirstScene(level + 1) &&
                             levelRoutine(level + 1);
    CG_Setting_Panal* panel = panelOf(robot);
    if (nextFollows && panel && Robot::isShown(panel->nextItem)) {
      robot.tap(panel->nextItem);
      // Through the between-level screen to the next level's first scene: first
      // the finished scene goes, then the next level's comes.
      if (!robot.waitUntil([&] { return robot.screen<LevelScene>() == nullptr; }, kSceneTimeout,
                           "the between-level screen") ||
          !robot.waitUntil([&] { return robot.screen<LevelScene>() != nullptr; }, kSceneTimeout, "the next level"))
        return stuckAt(level + 1);
    } else if (i + 1 == levels.size() && !options.leaveLastLevel) {
      break;
    } else if (!robot.screen<LevelScreen>() && !leaveThroughPopup(robot)) {
      return stuckAt(level);
    }
  }
  return result;
}
