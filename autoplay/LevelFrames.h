// LevelFrames: what each drawn frame of a level costs, measured the same way
// by the desktop build (busyday --headless --level-frames FILE) and by the
// page's robot, so that the two builds can be set side by side frame for frame.
//
// A frame is counted while a level's own scene runs (not its transition, nor
// the loading screen, the menus or the level grid), under the level chosen,
// and only when it was drawn, until the robot has completed that level (what
// comes after, leaving it or staying, differs between runs). Its cost is the frame's update and draw (the
// director's timing, without the input delivered before it) and then one pixel
// read back from the frame, which waits until the GPU has finished drawing it:
// so the GPU's work is in, on a desktop driver and in a browser alike (where a
// finish need not wait). The input is left out on both sides because the page's
// touches arrive as the browser's events, outside the frame.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

class LevelFrames {
 public:
  static constexpr int kLevels = 10;

  struct Figures {
    size_t count = 0;   // drawn frames counted
    double median = 0;  // milliseconds
    double p95 = 0;
  };

  // After each frame. A drawn frame of a level is read back and counted
  // (true); readSeconds() then says what the read-back took.
  bool frameDone();
  // The level is complete: its later frames are not counted.
  void levelComplete(int level);
  double readSeconds() const { return readSeconds_; }
  // Reads one pixel back from the frame just drawn; the seconds it took.
  static double readBack();
  std::optional<Figures> figures(int level) const;
  // One line for each level with frames: "level N drawn=K median=X p95=Y" (ms).
  void write(std::ostream& out) const;

 private:
  std::vector<double> costsMs_[kLevels + 1];
  double readSeconds_ = 0;
  bool complete_[kLevels + 1] = {};
};
