// Trace: what happened in a run, one event a line, "T KIND TEXT" with T the
// virtual time in seconds with three decimals ("12.350 scene CG_Main_Screen").
//
// Kinds written by the engine and the game: scene, sfx, sfx-stop-all, music,
// volume, host, log, missing. Lines are kept in memory (tests read them) and,
// when an output stream is set, written to it as they happen. EngineTracing
// records the engine's own kinds (all but host) into a trace.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class Trace {
 public:
  // The clock that stamps each line, in seconds.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Where lines are written as they happen (null: kept in memory only).
  void setOutput(std::ostream* out) { out_ = out; }
  // Whether record() keeps each line for lines() (default true). A program that
  // only writes them out (the desktop window, a long headless run) keeps none,
  // so that a run of days holds no history.
  void setKeepLines(bool keep) { keep_ = keep; }

  void record(std::string_view kind, std::string_view text = {});

  const std::vector<std::string>& lines() const { return lines_; }
  // Lines of one kind, without their time stamps ("sfx tap.mp3").
  std::vector<std::string> linesOfKind(std::string_view kind) const;
  void clear() { lines_.clear(); }

  // "%.3f" of a time.
  static std::string formatTime(double seconds);

 private:
  std::function<double()> clock_;
  std::ostream* out_ = nullptr;
  bool keep_ = true;
  std::vector<std::string> lines_;
};

// While it lives, what the engine does is recorded in `trace`: every scene that
// starts running, missing assets, the log's lines (instead of stderr) and the
// sound calls (effects, music, volumes). The director must exist first.
class EngineTracing {
 public:
  explicit EngineTracing(Trace& trace);
  ~EngineTracing();
  EngineTracing(const EngineTracing&) = delete;
  EngineTracing& operator=(const EngineTracing&) = delete;

 private:
  Trace& trace_;
};

}  // namespace stage
