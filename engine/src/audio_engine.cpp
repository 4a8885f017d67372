/*
 * Turns requests for music, effects and volume into calls on one owned backend and then tells an
 * optional observer about them. Names are looked up through FileUtils, which also takes the
 * reports of sounds that cannot be found or played. Playback calls reach the backend first and the
 * observer second, whatever the backend answered. The two volumes are kept here as well as in the
 * backend, so that a replacement backend starts at the same levels.
 */
#include "stage/audio_engine.h"

#include <algorithm>
#include <cmath>

#include "stage/file_utils.h"

namespace stage {

namespace {

// NaN needs its own test because it compares false with everything, so std::clamp would hand it
// back unchanged. A pitch of 3 becomes 2 with the limits used below, while a NaN pitch becomes 1.
float clampOr(float value, float lo, float hi, float fallback) {
  if (std::isnan(value)) return fallback;
  return std::clamp(value, lo, hi);
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
  static AudioEngine instance;
  return instance;
}

AudioEngine::AudioEngine() : AudioEngine(createSilentAudioBackend()) {}

// A null backend is replaced by the silent one, so the other methods can use backend_ without
// testing it.
AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : createSilentAudioBackend()) {
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend goes first, so that a device it holds is free for the new one.
  backend_.reset();
  // The new backend knows nothing of earlier volume calls, so both stored levels are handed to it
  // before anything plays.
  backend_ = backend ? std::move(backend) : createSilentAudioBackend();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::end() { setBackend(createSilentAudioBackend()); }

std::string AudioEngine::resolve(std::string_view file) const {
  std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (path.empty()) FileUtils::getInstance().reportMissing(file);
  return path;
}

void AudioEngine::notify(AudioEvent event) const {
  if (observer_) observer_(event);
}

// Handles are given out by counting up and 0 is kept to mean "no effect", which stopEffect and
// isEffectPlaying rely on.
EffectHandle AudioEngine::nextHandle() {
  ++lastHandle_;
  if (lastHandle_ == 0) ++lastHandle_;  // after wrapping round, 0 stays reserved
  return lastHandle_;
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
  const std::string path = resolve(file);
  // An empty path was already reported by resolve; this reports only a file that was found but
  // that the backend refused.
  if (!backend_->playMusic(file, path, loop) && !path.empty()) FileUtils::getInstance().reportMissing(file);
  notify({.kind = AudioEvent::Kind::Music, .file = std::string(file), .loop = loop});
}

void AudioEngine::stopBackgroundMusic() {
  backend_->stopMusic();
  notify({.kind = AudioEvent::Kind::StopMusic});
}

void AudioEngine::pauseBackgroundMusic() {
  backend_->pauseMusic();
  notify({.kind = AudioEvent::Kind::PauseMusic});
}

void AudioEngine::resumeBackgroundMusic() {
  backend_->resumeMusic();
  notify({.kind = AudioEvent::Kind::ResumeMusic});
}

bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  // A NaN leaves the old volume in place and sends no event; the observer otherwise sees the
  // clamped value, so 1.5 is announced as 1.
  if (std::isnan(volume)) return;
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->setMusicVolume(musicVolume_);
  notify({.kind = AudioEvent::Kind::MusicVolume, .value = musicVolume_});
}

EffectHandle AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
  // The handle is taken before the lookup, so a sound that fails still uses one up, and the caller
  // and the observer get the same nonzero number.
  const EffectHandle handle = nextHandle();
  const EffectParams params{.loop = loop,
                            .pitch = clampOr(pitch, 0.5f, 2.0f, 1.0f),
                            .pan = clampOr(pan, -1.0f, 1.0f, 0.0f),
                            .gain = clampOr(gain, 0.0f, 1.0f, 1.0f)};
  const std::string path = resolve(file);
  if (!backend_->playEffect(handle, file, path, params) && !path.empty()) {
    FileUtils::getInstance().reportMissing(file);
  }
  notify({.kind = AudioEvent::Kind::Effect, .file = std::string(file), .handle = handle, .loop = loop});
  return handle;
}

void AudioEngine::stopEffect(EffectHandle handle) {
  // Handle 0 never reaches the backend, but the observer still hears of the request.
  if (handle != 0) backend_->stopEffect(handle);
  notify({.kind = AudioEvent::Kind::StopEffect, .handle = handle});
}

void AudioEngine::stopAllEffects() {
  backend_->stopAllEffects();
  notify({.kind = AudioEvent::Kind::StopAllEffects});
}

void AudioEngine::pauseAllEffects() {
  backend_->pauseAllEffects();
  notify({.kind = AudioEvent::Kind::PauseAllEffects});
}

void AudioEngine::resumeAllEffects() {
  backend_->resumeAllEffects();
  notify({.kind = AudioEvent::Kind::ResumeAllEffects});
}

bool AudioEngine::isEffectPlaying(EffectHandle handle) const {
  return handle != 0 && backend_->isEffectPlaying(handle);
}

void AudioEngine::setEffectsVolume(float volume) {
  if (std::isnan(volume)) return;
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  backend_->setEffectsVolume(effectsVolume_);
  notify({.kind = AudioEvent::Kind::EffectsVolume, .value = effectsVolume_});
}

void AudioEngine::preloadEffect(std::string_view file) {
  const std::string path = resolve(file);
  if (!path.empty() && !backend_->preloadEffect(path)) FileUtils::getInstance().reportMissing(file);
}

void AudioEngine::unloadEffect(std::string_view file) {
  // Looks the name up directly instead of through resolve, so unloading a file that does not exist
  // is not reported as a missing asset.
  const std::string path = FileUtils::getInstance().fullPathForFilename(file);
  if (!path.empty()) backend_->unloadEffect(path);
}

size_t AudioEngine::releaseIdleEffects() { return backend_->releaseIdleEffects(); }

}  // namespace stage
