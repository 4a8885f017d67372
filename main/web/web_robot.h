// The robot player in the page. The address asks for it:
//
//   index.html?autoplay=3            level 3 (from launch: loading screen, menu, grid)
//   index.html?autoplay=2,3,4        levels in a row (next button between neighbours)
//   index.html?autoplay=all&seed=7   every level, with the random seed 7 (default 1)
//   ...&host=interstitial=3          simulated host settings over the headless defaults
//   ...&trace=1                      the run's trace (scenes, sounds, log lines) on the console
//   ...&input=browser                the robot's touches asked of the browser's own input
//                                    (WebInput::pointerFromBrowser): a driver of the browser,
//                                    such as the browser test, makes them as real pointer events
//   ...&draw=every-frame             every frame drawn (unless like the last one drawn), as the
//                                    desktop's headless runs draw them, so that each level's
//                                    frame costs (LevelFrames.h) count the same frames as
//                                    `busyday --headless --autoplay N --level-frames FILE`;
//                                    the default, draw=paced, draws about ten times a wall second
//
// The page then plays as `busyday --headless --autoplay` does: the same robot
// and level routines, fixed frames of 1/60 s on a virtual clock, the headless
// host settings and a silent recording audio backend, a fresh settings store
// (the visitor's stored settings are neither read nor written). The frames go
// as fast as the page can step them, drawn about ten times a wall second (or every one); the
// robot's touches and the back key are sent as pointer and key events through
// the page's own handlers. The robot stops where the last level was completed,
// and the browser's frames take over: the page can be played on from there.
//
// What it did is in the probe's "robot" entry (web_probe.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulated_host.h"

class AppDelegate;
namespace stage {
class WebView;
}

struct WebRobotRequest {
  std::vector<int> levels;
  uint32_t seed = 1;
  host::SimulatedHostSettings host = host::SimulatedHostSettings::headlessDefaults();
  bool trace = false;
  bool browserInput = false;
  bool drawEveryFrame = false;  // draw=every-frame (default: paced)
};

// The request in the page's address; empty without an autoplay parameter. A
// malformed one is empty too, with *error saying what is wrong.
std::optional<WebRobotRequest> readWebRobotRequest(std::string* error);

// Seconds of game time for the simulated host while the robot has the game:
// the robot's virtual clock, then on in real time once the browser's frames take over.
double webRobotClock();
// Where the host's trace lines go during a robot run: its trace (printed with trace=1).
void webRobotTrace(std::string_view kind, std::string_view text);

// The driver (WebApplicationLoop::runDriven): launches the application and plays.
void playInPage(AppDelegate& app, stage::WebView& view, const WebRobotRequest& request);

// What the robot was asked, where it is and what it did, for the probe; null without a robot.
nlohmann::json webRobotState();
