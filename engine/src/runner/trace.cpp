#include "stage/trace.h"

#include <cstdio>

#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/scene.h"

namespace stage {

std::string Trace::formatTime(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", seconds);
  return buf;
}

void Trace::record(std::string_view kind, std::string_view text) {
  std::string line = formatTime(clock_ ? clock_() : 0.0);
  line += ' ';
  line += kind;
  if (!text.empty()) {
    line += ' ';
    // One event a line, whatever the text holds.
    for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  }
  if (out_) {
    *out_ << line << '\n';
    out_->flush();
  }
  if (keep_) lines_.push_back(std::move(line));
}

namespace {

void traceAudio(Trace& trace, const AudioEvent& e) {
  char volume[32];
  switch (e.kind) {
    case AudioEvent::Kind::Effect: trace.record("sfx", e.file); break;
    case AudioEvent::Kind::StopAllEffects: trace.record("sfx-stop-all"); break;
    case AudioEvent::Kind::Music: trace.record("music", e.file); break;
    case AudioEvent::Kind::MusicVolume:
    case AudioEvent::Kind::EffectsVolume:
      std::snprintf(volume, sizeof volume, "%s %g", e.kind == AudioEvent::Kind::MusicVolume ? "music" : "sfx",
                    static_cast<double>(e.value));
      trace.record("volume", volume);
      break;
    default: break;  // pauses, resumes and single stops are not traced
  }
}

}  // namespace

EngineTracing::EngineTracing(Trace& trace) : trace_(trace) {
  Director::getInstance()->setSceneObserver([this](Scene* scene) { trace_.record("scene", scene->getTraceName()); });
  FileUtils::getInstance().setMissingObserver([this](const std::string& file) { trace_.record("missing", file); });
  setLogSink([this](std::string_view line) { trace_.record("log", line); });
  AudioEngine::getInstance().setObserver([this](const AudioEvent& e) { traceAudio(trace_, e); });
}

EngineTracing::~EngineTracing() {
  if (Director::exists()) Director::getInstance()->setSceneObserver(nullptr);
  FileUtils::getInstance().setMissingObserver(nullptr);
  setLogSink(nullptr);
  AudioEngine::getInstance().setObserver(nullptr);
}

std::vector<std::string> Trace::linesOfKind(std::string_view kind) const {
  std::vector<std::string> out;
  for (const auto& line : lines_) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    std::string_view rest(line);
    rest.remove_prefix(space + 1);
    if (rest.substr(0, kind.size()) == kind && (rest.size() == kind.size() || rest[kind.size()] == ' '))
      out.emplace_back(rest);
  }
  return out;
}

}  // namespace stage
