// The level routing switch: isSelectedLevel 1..10 to the first scene of each
// level. Level scenes live above the shell, so each level registers its first
// scene here at start-up; a level without a registered scene, like a number
// outside 1..10, opens nothing.
#pragma once

#include <string>
#include <vector>

#include "stage/scene.h"

using SceneFactory = stage::RefPtr<stage::Scene> (*)();
// The picture files a scene loads as it is made.
using PictureList = std::vector<std::string> (*)();

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 10;

// Registers the first scene of a level (1..10); other numbers are ignored.
void registerLevelFirstScene(int level, SceneFactory factory);
// The picture files the first scene of a level (1..10) loads, where the level
// says; other numbers are ignored.
void registerLevelFirstScenePictures(int level, PictureList pictures);
// Has the pictures of the first scene of `level` decoded ahead
// (TextureCache::prefetch), for a screen that opens it soon; nothing for a
// level that does not say what they are.
void prefetchLevelFirstScene(int level);
// The colouring level's picture choice, where its panel and popup lead back to.
void registerPictureChoiceScene(SceneFactory factory);
// Forgets every registration (tests).
void clearLevelRegistry();
bool hasLevelFirstScene(int level);

// Sets StoreiconadX to 0 and replaces the running scene with the first scene of
// `level`, through a fade of `fadeSeconds` when it is above 0. Returns false and
// does nothing for a number outside 1..10, and for a level not built yet (then
// with one log line).
bool openLevelFirstScene(int level, float fadeSeconds = 0);
// Replaces the running scene with the colouring level's picture choice; false when there is none.
bool openPictureChoice();
