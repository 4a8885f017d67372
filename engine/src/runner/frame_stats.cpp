/*
 * Gathers the time and pixels of every frame under the scene that ran it, and prints them as plain
 * text with a total line last. record() takes in one frame and recordMemory() one memory reading.
 * Both only append samples or raise a peak; percentiles and worst cases are worked out when
 * summary() or write() asks, which is why each frame's times are kept. Times stay in seconds until
 * they are printed, and pixels are divided by the size of the screen, so overdraw is counted in
 * whole screens.
 */
#include "stage/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stage {

namespace {
double ms(double seconds) { return seconds * 1000.0; }
}  // namespace

// A size of zero or less becomes 1, so the divisions by it stay finite.
FrameStats::FrameStats(double screenPixels) : screenPixels_(screenPixels > 0 ? screenPixels : 1) {}

void FrameStats::record(const std::string& scene, double virtualTime, double updateSeconds, double drawSeconds,
                        bool drawn, double pixels) {
  const double frame = updateSeconds + drawSeconds;
  // The search runs only when the scene changes; otherwise lastIndex_ still points at it. An index
  // stays right when scenes_ grows, which an iterator may not. The empty test covers a first scene
  // with an empty name, equal to last_.
  if (scenes_.empty() || scene != last_) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Scene& s) { return s.name == scene; });
    if (it == scenes_.end()) {
      scenes_.push_back(Scene{scene, {}, {}, {}, 0, 0, 0});
      it = scenes_.end() - 1;
    }
    // The whole first frame after a change is charged to that change, also on a return to an
    // earlier scene: A, B, A gives two hitches but two entries in scenes_. It has to come before
    // last_ is overwritten.
    if (!last_.empty()) hitches_.push_back(Hitch{virtualTime, last_, scene, frame});
    last_ = scene;
    lastIndex_ = static_cast<size_t>(it - scenes_.begin());
  }
  Scene& s = scenes_[lastIndex_];
  if (frame > kBudgetSeconds) slow_.push_back(SlowFrame{virtualTime, scene, updateSeconds, drawSeconds, drawn ? pixels : 0});
  s.frameSeconds.push_back(frame);
  s.updateSeconds.push_back(updateSeconds);
  s.drawSeconds.push_back(drawSeconds);
  // Frames that drew nothing count for the times but not for overdraw, which is a mean over drawn
  // frames.
  if (drawn) {
    ++s.drawnFrames;
    s.pixels += pixels;
    s.maxPixels = std::max(s.maxPixels, pixels);
  }
}

void FrameStats::recordMemory(double residentBytes, double pictureBytes,
                              const std::function<std::vector<std::string>()>& pictureFiles) {
  // The picture figures belong to the moment of highest resident memory and are not peaks of their
  // own. pictureFiles is called just at a new peak, so the list is not built on every frame.
  if (residentBytes <= peakResident_) return;
  peakResident_ = residentBytes;
  picturesAtPeak_ = pictureBytes;
  if (pictureFiles) pictureFilesAtPeak_ = pictureFiles();
}

// Takes a copy because nth_element reorders it; the caller's samples keep their frame order.
double FrameStats::percentile(std::vector<double> seconds, double q) {
  if (seconds.empty()) return 0;
  // Nearest rank: the smallest value with at least q of the values at or below it.
  const auto rank = static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(seconds.size())));
  // Ranks count from 1. With 10 values, q = 0.5 gives rank 5 and index 4, q = 0.95 gives 9.5, so
  // rank 10 and index 9, the largest. q = 0 gives rank 0, held at index 0.
  const size_t index = rank == 0 ? 0 : rank - 1;
  std::nth_element(seconds.begin(), seconds.begin() + static_cast<std::ptrdiff_t>(index), seconds.end());
  return seconds[index];
}

// Two drawn frames with 3,000,000 pixels between them, on a screen of 1,000,000, give 1.5.
double FrameStats::overdraw(const Scene& scene) const {
  return scene.drawnFrames ? scene.pixels / static_cast<double>(scene.drawnFrames) / screenPixels_ : 0;
}

FrameStats::Summary FrameStats::summary() const {
  Summary sum;
  for (const Scene& s : scenes_) {
    sum.frames += s.frameSeconds.size();
    for (double t : s.frameSeconds) {
      if (t > kBudgetSeconds) ++sum.slowFrames;
      if (t > kFrozenSeconds) ++sum.frozenFrames;
    }
    const double p99 = percentile(s.frameSeconds, 0.99);
    // The empty test lets the first scene in even when its value is 0; on a tie the earlier scene
    // stays.
    if (sum.worstP99Scene.empty() || p99 > sum.worstP99) {
      sum.worstP99 = p99;
      sum.worstP99Scene = s.name;
    }
    const double screens = overdraw(s);
    if (sum.worstOverdrawScene.empty() || screens > sum.worstOverdraw) {
      sum.worstOverdraw = screens;
      sum.worstOverdrawScene = s.name;
    }
  }
  for (const Hitch& h : hitches_) {
    if (sum.worstHitchScene.empty() || h.seconds > sum.worstHitch) {
      sum.worstHitch = h.seconds;
      // A hitch is put down to the scene being entered, not the one left.
      sum.worstHitchScene = h.to;
    }
  }
  return sum;
}

void FrameStats::write(std::ostream& out, double virtualSeconds, double wallSeconds) const {
  char line[512];
  out << "# frame statistics: frame = update (with the input handled before it) + draw (the draw waits for the GPU); ms\n";
  for (const Scene& s : scenes_) {
    size_t slow = 0, frozen = 0;
    for (double t : s.frameSeconds) {
      slow += t > kBudgetSeconds;
      frozen += t > kFrozenSeconds;
    }
    // The 16.7 and 700 in the labels are plain text: a change to kBudgetSeconds or kFrozenSeconds
    // has to be made here too.
    std::snprintf(line, sizeof line,
                  "scene %s frames=%zu drawn=%zu p50=%.2f p95=%.2f p99=%.2f max=%.2f over_16.7ms=%zu over_700ms=%zu "
                  "overdraw=%.2f overdraw_max=%.2f update_p50=%.2f draw_p50=%.2f draw_p99=%.2f\n",
                  s.name.c_str(), s.frameSeconds.size(), s.drawnFrames, ms(percentile(s.frameSeconds, 0.5)),
                  ms(percentile(s.frameSeconds, 0.95)), ms(percentile(s.frameSeconds, 0.99)),
                  ms(percentile(s.frameSeconds, 1.0)), slow, frozen, overdraw(s), s.maxPixels / screenPixels_,
                  ms(percentile(s.updateSeconds, 0.5)), ms(percentile(s.drawSeconds, 0.5)),
                  ms(percentile(s.drawSeconds, 0.99)));
    out << line;
  }
  for (const Hitch& h : hitches_) {
    std::snprintf(line, sizeof line, "hitch %.3f %s -> %s %.2f\n", h.virtualTime, h.from.c_str(), h.to.c_str(),
                  ms(h.seconds));
    out << line;
  }
  for (const SlowFrame& f : slow_) {
    std::snprintf(line, sizeof line, "slow %.3f %s %.2f update=%.2f draw=%.2f screens=%.2f\n", f.virtualTime,
                  f.scene.c_str(), ms(f.updateSeconds + f.drawSeconds), ms(f.updateSeconds), ms(f.drawSeconds),
                  f.pixels / screenPixels_);
    out << line;
  }
  for (const std::string& file : pictureFilesAtPeak_) out << "peak_picture " << file << '\n';
  const Summary sum = summary();
  std::snprintf(line, sizeof line,
                "total frames=%zu virtual_s=%.3f wall_s=%.3f slow=%zu frozen=%zu worst_p99=%.2f worst_p99_scene=%s "
                "worst_overdraw=%.3f worst_overdraw_scene=%s worst_hitch=%.2f worst_hitch_scene=%s peak_rss_mb=%.1f "
                "pictures_at_peak_mb=%.1f\n",
                sum.frames, virtualSeconds, wallSeconds, sum.slowFrames, sum.frozenFrames, ms(sum.worstP99),
                sum.worstP99Scene.c_str(), sum.worstOverdraw, sum.worstOverdrawScene.c_str(), ms(sum.worstHitch),
                sum.worstHitchScene.c_str(), peakResident_ / (1 << 20),
                picturesAtPeak_ / (1 << 20));
  out << line;
}

}  // namespace stage
