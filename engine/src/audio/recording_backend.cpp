/*
 * Simulates playback without producing sound: the end of a sound is worked out from a clock and
 * the length of its MP3 file. Starting music or an effect builds a Play record for the log and, if
 * the file has a usable length, a Live entry that tracks pauses and carries the number of its
 * record. Stopping goes back through that number to write the stop time. Queries work out from the
 * clock whether a sound is still live, so nothing has to be updated each frame.
 */
#include <algorithm>

#include "stage/file_utils.h"
#include "stage/mp3_info.h"
#include "stage/recording_audio_backend.h"

namespace stage {

RecordingAudioBackend::RecordingAudioBackend(Clock clock) : clock_(std::move(clock)) {
  // Without a clock, time stands still at 0, so a sound with a length stays live until it is
  // stopped.
  if (!clock_) clock_ = [] { return 0.0; };
}

double RecordingAudioBackend::lengthOf(const std::string& path) {
  if (path.empty()) return 0.0;
  if (const auto it = lengths_.find(path); it != lengths_.end()) return it->second;
  const auto bytes = readWholeFile(path, FileUtils::kDefaultMaxFileSize);
  const double length = bytes ? mp3DurationSeconds(*bytes) : 0.0;
  // Failures are stored as 0 too, so an unreadable file is tried once and stays silent even if it
  // appears later.
  lengths_.emplace(path, length);
  return length;
}

bool RecordingAudioBackend::isLive(const Live& live) const {
  if (live.length <= 0) return false;
  if (live.loop) return true;
  // While paused, time is frozen at pausedAt; negative means not paused. A 5 s sound started at
  // 10, paused at 12 and resumed at 20 has pausedTotal 8, so at 22 it has played 4 s and it ends
  // at 23.
  const double now = live.pausedAt >= 0 ? live.pausedAt : clock_();
  return now - live.startTime - live.pausedTotal < live.length;
}

void RecordingAudioBackend::markStopped(const Live& live) {
  // A sound that ran out by itself gets no stop time, and a record already dropped from the log
  // has no index to write to.
  if (!isLive(live) || live.playNumber < playBase_) return;
  played_[live.playNumber - playBase_].stopTime = clock_();
}

void RecordingAudioBackend::pause(Live& live) const {
  // A second pause must not move pausedAt, or the time between the two would count as played.
  if (live.pausedAt < 0 && isLive(live)) live.pausedAt = clock_();
}

void RecordingAudioBackend::resume(Live& live) const {
  if (live.pausedAt < 0) return;
  live.pausedTotal += clock_() - live.pausedAt;
  live.pausedAt = -1;
}

bool RecordingAudioBackend::record(Play play) {
  const bool decoded = play.decoded;
  // The Live entry must be numbered before this call, since playBase_ plus the log's size is the
  // number this play is about to take.
  if (keepPlayed_) played_.push_back(std::move(play));
  else ++playBase_;  // dropped from the front at once, as clearPlayed() would
  return decoded;
}

void RecordingAudioBackend::forgetEnded() {
  // Paused and looping effects count as live and are kept.
  std::erase_if(effects_, [this](const auto& entry) { return !isLive(entry.second); });
}

bool RecordingAudioBackend::playMusic(std::string_view name, const std::string& path, bool loop) {
  stopMusic();
  Play play;
  play.kind = Play::Kind::Music;
  play.name = std::string(name);
  play.path = path;
  play.loop = loop;
  play.volume = musicVolume_;
  play.startTime = clock_();
  play.length = lengthOf(path);
  play.decoded = play.length > 0;
  // Must precede record(), which moves the play away and changes the size used for the number.
  music_ = Live{playBase_ + played_.size(), play.startTime, play.length, loop, -1, 0};
  musicName_ = play.name;
  hasMusic_ = play.decoded;
  return record(std::move(play));
}

void RecordingAudioBackend::stopMusic() {
  if (!hasMusic_) return;
  markStopped(music_);
  hasMusic_ = false;
}

void RecordingAudioBackend::pauseMusic() {
  if (hasMusic_) pause(music_);
}

void RecordingAudioBackend::resumeMusic() {
  if (hasMusic_) resume(music_);
}

bool RecordingAudioBackend::isMusicPlaying() const { return hasMusic_ && isLive(music_); }

std::string RecordingAudioBackend::currentMusic() const { return isMusicPlaying() ? musicName_ : std::string(); }

bool RecordingAudioBackend::preloadEffect(const std::string& path) { return lengthOf(path) > 0; }

bool RecordingAudioBackend::playEffect(EffectHandle handle, std::string_view name, const std::string& path,
                                       const EffectParams& params) {
  forgetEnded();
  Play play;
  play.kind = Play::Kind::Effect;
  play.handle = handle;
  play.name = std::string(name);
  play.path = path;
  play.loop = params.loop;
  play.pitch = params.pitch;
  play.pan = params.pan;
  play.gain = params.gain;
  play.volume = effectsVolume_;
  play.startTime = clock_();
  const double length = lengthOf(path);
  play.decoded = length > 0;
  // Pitch changes the duration: 3 s at pitch 1.5 lasts 2 s. Zero or negative pitch leaves the
  // length as it is.
  play.length = params.pitch > 0 ? length / params.pitch : length;
  if (play.decoded) {
    effects_[handle] = Live{playBase_ + played_.size(), play.startTime, play.length, play.loop, -1, 0};
  }
  return record(std::move(play));
}

void RecordingAudioBackend::stopEffect(EffectHandle handle) {
  const auto it = effects_.find(handle);
  if (it == effects_.end()) return;
  markStopped(it->second);
  effects_.erase(it);
}

void RecordingAudioBackend::stopAllEffects() {
  for (const auto& [handle, live] : effects_) markStopped(live);
  effects_.clear();
}

void RecordingAudioBackend::pauseAllEffects() {
  for (auto& [handle, live] : effects_) pause(live);
}

void RecordingAudioBackend::resumeAllEffects() {
  for (auto& [handle, live] : effects_) resume(live);
}

bool RecordingAudioBackend::isEffectPlaying(EffectHandle handle) const {
  const auto it = effects_.find(handle);
  // An ended effect can linger in the map until the next purge, so finding the handle is not
  // enough. A paused one still counts as playing here, unlike in playingEffects().
  return it != effects_.end() && isLive(it->second);
}

bool RecordingAudioBackend::isPaused(EffectHandle handle) const {
  const auto it = effects_.find(handle);
  return it != effects_.end() && isLive(it->second) && it->second.pausedAt >= 0;
}

namespace {
template <typename Map, typename Pred>
std::vector<EffectHandle> handlesInStartOrder(const Map& effects, Pred pred) {
  std::vector<std::pair<size_t, EffectHandle>> found;
  for (const auto& [handle, live] : effects) {
    if (pred(live)) found.emplace_back(live.playNumber, handle);
  }
  // Play numbers rise with each start, so sorting on them gives start order whatever the map's
  // order.
  std::sort(found.begin(), found.end());
  std::vector<EffectHandle> out;
  out.reserve(found.size());
  for (const auto& entry : found) out.push_back(entry.second);
  return out;
}
}  // namespace

std::vector<EffectHandle> RecordingAudioBackend::playingEffects() const {
  return handlesInStartOrder(effects_, [this](const Live& l) { return isLive(l) && l.pausedAt < 0; });
}

std::vector<EffectHandle> RecordingAudioBackend::pausedEffects() const {
  return handlesInStartOrder(effects_, [this](const Live& l) { return isLive(l) && l.pausedAt >= 0; });
}

std::vector<RecordingAudioBackend::Play> RecordingAudioBackend::playedNamed(std::string_view name) const {
  std::vector<Play> out;
  for (const auto& play : played_) {
    if (play.name == name) out.push_back(play);
  }
  return out;
}

void RecordingAudioBackend::clearPlayed() {
  // Numbers keep counting across a clear: after 5 records are dropped the base is 5, the next play
  // is number 5 at index 0, and a live sound numbered 3 is recognised as having no record.
  playBase_ += played_.size();
  played_.clear();
}

}  // namespace stage
