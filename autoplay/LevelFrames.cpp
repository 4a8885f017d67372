/*
 * Gathers the cost of drawn frames level by level and reduces it to a median and a 95th
 * percentile. Call frameDone after each frame: it asks runningLevel where the cost belongs, times
 * a read-back and stores the sum, until levelComplete closes that level.
 */
#include "LevelFrames.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "Globals.h"
#include "LevelScene.h"
#include "stage/director.h"
#include "stage/frame_stats.h"
#include "stage/renderer.h"
#include "stage/scene.h"
#include "stage/transition.h"

using namespace stage;

namespace {

// The level whose own scene is running, 0 when none is (a transition, a shell screen).
int runningLevel() {
  Scene* scene = Director::getInstance()->getRunningScene();
  if (!scene || dynamic_cast<TransitionScene*>(scene)) return 0;
  if (isSelectedLevel < 1 || isSelectedLevel > LevelFrames::kLevels) return 0;
  // The selected number alone does not prove that the level is on screen; a LevelScene directly
  // under the running scene does.
  for (Node* child : scene->getChildren())
    if (dynamic_cast<LevelScene*>(child)) return isSelectedLevel;
  return 0;
}

}  // namespace

double LevelFrames::readBack() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!renderer) return 0;
  const auto begin = std::chrono::steady_clock::now();
  uint8_t pixel[4];
  renderer->readPixels(0, 0, 1, 1, pixel);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

bool LevelFrames::frameDone() {
  // Cleared first, so a frame that is not counted reports 0 and not the previous reading.
  readSeconds_ = 0;
  Director* director = Director::getInstance();
  const FrameTiming& t = director->getLastFrameTiming();
  const int level = runningLevel();
  if (!t.drawn || !director->getRenderer() || level == 0 || complete_[level]) return false;
  readSeconds_ = readBack();
  // Seconds become milliseconds: 0.004 + 0.006 + 0.002 is stored as 12.
  costsMs_[level].push_back((t.updateSeconds + t.drawSeconds + readSeconds_) * 1000);
  return true;
}

void LevelFrames::levelComplete(int level) {
  if (level >= 1 && level <= kLevels) complete_[level] = true;
}

std::optional<LevelFrames::Figures> LevelFrames::figures(int level) const {
  // The range test must come before the indexing. Slot 0 stays empty because levels count from 1.
  if (level < 1 || level > kLevels || costsMs_[level].empty()) return std::nullopt;
  const std::vector<double>& costs = costsMs_[level];
  return Figures{costs.size(), FrameStats::percentile(costs, 0.5), FrameStats::percentile(costs, 0.95)};
}

void LevelFrames::write(std::ostream& out) const {
  for (int level = 1; level <= kLevels; ++level) {
    const std::optional<Figures> f = figures(level);
    if (!f) continue;
    char line[128];
    std::snprintf(line, sizeof line, "level %d drawn=%zu median=%.3f p95=%.3f\n", level, f->count, f->median, f->p95);
    out << line;
  }
}
