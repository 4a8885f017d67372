// FrameStats: what each frame of a run cost, summed up per scene.
//
// record() takes one frame: the scene it belongs to (a transition counts as a
// scene of its own), its update and draw times and the pixels it filled. A
// scene change is a hitch: the cost of the first frame of the new scene. The
// report gives, per scene, the frame-time percentiles (p50, p95, p99, max;
// nearest rank), the frames over the 60 Hz budget (16.7 ms) and over 700 ms
// (frozen), and the overdraw in screens (pixels filled over the frame's
// pixels); then every hitch, every frame over the budget (its scene, virtual
// time, update, draw and screens filled), and a total line that tools read (with the
// dearest hitch and its scene). recordMemory() takes the process's resident
// memory and the decoded picture bytes it holds (sampled after each frame);
// the total line then gives the highest resident sample and the picture bytes
// held at that moment, and a "peak_picture FILE" line before it names each
// picture file held then (so that another program can hold the same pictures
// and be compared).
//
// It measures nothing itself and does not know the director: the caller (the
// headless runner) feeds it. Times are in seconds, reports in milliseconds.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace stage {

class FrameStats {
 public:
  static constexpr double kBudgetSeconds = 1.0 / 60;
  static constexpr double kFrozenSeconds = 0.7;

  struct Scene {
    std::string name;
    std::vector<double> frameSeconds;  // update + draw, one a frame, in order
    std::vector<double> updateSeconds;
    std::vector<double> drawSeconds;
    double pixels = 0;     // filled over all its frames
    double maxPixels = 0;  // the most filled in one frame
    size_t drawnFrames = 0;
  };
  struct Hitch {
    double virtualTime;  // seconds since the start of the run
    std::string from, to;
    double seconds;  // the first frame of the new scene
  };
  // A frame over the budget: where and when it was, and what it cost.
  struct SlowFrame {
    double virtualTime;
    std::string scene;
    double updateSeconds, drawSeconds;
    double pixels;
  };
  struct Summary {
    size_t frames = 0;
    size_t slowFrames = 0;    // over the budget
    size_t frozenFrames = 0;  // over kFrozenSeconds
    double worstP99 = 0;      // seconds, the worst scene's p99
    std::string worstP99Scene;
    double worstOverdraw = 0;  // screens, the worst scene's mean overdraw a drawn frame
    std::string worstOverdrawScene;
    double worstHitch = 0;  // seconds, the dearest first frame after a scene change
    std::string worstHitchScene;  // the scene it was the first frame of
  };

  // `screenPixels`: the pixels of one full frame (overdraw is counted in these).
  explicit FrameStats(double screenPixels);

  // One frame of `scene`, at `virtualTime` seconds into the run.
  void record(const std::string& scene, double virtualTime, double updateSeconds, double drawSeconds, bool drawn,
              double pixels);

  // Resident memory of the process and decoded picture bytes it holds, now
  // (bytes). `pictureFiles`, when given, is asked at a new peak only: the
  // files of the pictures held now.
  void recordMemory(double residentBytes, double pictureBytes,
                    const std::function<std::vector<std::string>()>& pictureFiles = {});
  double peakResidentBytes() const { return peakResident_; }
  double picturesAtPeakBytes() const { return picturesAtPeak_; }
  const std::vector<std::string>& pictureFilesAtPeak() const { return pictureFilesAtPeak_; }

  // The q-quantile (0..1, nearest rank) of some seconds; 0 when there are none.
  static double percentile(std::vector<double> seconds, double q);

  const std::vector<Scene>& scenes() const { return scenes_; }
  const std::vector<Hitch>& hitches() const { return hitches_; }
  const std::vector<SlowFrame>& slowFrames() const { return slow_; }
  Summary summary() const;
  // The mean pixels a drawn frame of the scene fills, in screens.
  double overdraw(const Scene& scene) const;

  // The report; `virtualSeconds` and `wallSeconds` of the whole run go on the total line.
  void write(std::ostream& out, double virtualSeconds, double wallSeconds) const;

 private:
  double screenPixels_;
  std::vector<Scene> scenes_;  // in order of first appearance
  std::vector<Hitch> hitches_;
  std::vector<SlowFrame> slow_;
  std::string last_;
  size_t lastIndex_ = 0;
  double peakResident_ = 0;
  double picturesAtPeak_ = 0;
  std::vector<std::string> pictureFilesAtPeak_;
};

}  // namespace stage
