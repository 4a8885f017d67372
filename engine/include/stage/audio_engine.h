// AudioEngine: background music and sound effects, by asset name.
//
// One process-wide instance (getInstance) sits in front of a backend
// (AudioBackend: recording, sdl_mixer or silent). It finds sound files through
// FileUtils, keeps the volumes, clamps every value into range and hands out
// effect handles.
//
// Guarantees:
// - Every playEffect returns a fresh handle, never 0 and unique for the next
//   4 billion plays, even when the file is missing or cannot be decoded; such
//   a file plays nothing and is reported once per name through
//   FileUtils::reportMissing. Stopping or querying such a handle, a finished
//   one or 0 is harmless.
// - Volumes are 0..1 (out-of-range values are clamped, NaN is ignored) and keep
//   their values across setBackend() and end(). The effects volume scales each
//   effect's own gain, for effects already playing too.
// - Pitch is clamped to 0.5..2, pan to -1..1, gain to 0..1; NaN means the
//   default (pitch 1, pan 0, gain 1).
// - pauseAllEffects pauses the effects playing at that moment; effects started
//   afterwards play normally, and resumeAllEffects continues the paused ones.
// - Paused music still counts as playing (isBackgroundMusicPlaying), so code
//   that restarts music when none plays does not restart paused music.
// - The observer sees every call that starts, stops or pauses sound or sets a
//   volume, including plays of missing files.
//
// It does not: mix, decode or stream by itself (the backend does), play
// several music tracks at once, or allow calls from other threads. The
// application calls end() when it shuts down, before the platform layer quits
// SDL, so that the device closes in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "stage/audio_backend.h"

namespace stage {

// One observed audio call; the headless runner writes trace lines from these.
struct AudioEvent {
  enum class Kind {
    Effect,            // file, handle, loop
    StopEffect,        // handle
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    Music,             // file, loop
    StopMusic,
    PauseMusic,
    ResumeMusic,
    MusicVolume,       // value
    EffectsVolume,     // value
  };
  Kind kind = Kind::Effect;
  std::string file{};
  EffectHandle handle = 0;
  bool loop = false;
  float value = 0;  // the volume after clamping
};

class AudioEngine {
 public:
  static AudioEngine& getInstance();

  // An engine with the silent backend until setBackend().
  AudioEngine();
  explicit AudioEngine(std::unique_ptr<AudioBackend> backend);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Replaces the backend; the old one's sounds stop. The volumes are applied to the new one.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& getBackend() { return *backend_; }
  // Stops every sound and releases the device; later calls are accepted and silent.
  void end();

  // Starts the music file from its beginning, replacing the current music.
  void playBackgroundMusic(std::string_view file, bool loop = true);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  // True from playBackgroundMusic until stopped or (not looping) finished; paused counts as playing.
  bool isBackgroundMusicPlaying() const;
  // 0..1, default 1.
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  // Plays an effect once (or looping until stopped); pitch as a rate factor,
  // pan -1..1, gain 0..1. Returns its handle, never 0.
  EffectHandle playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                          float gain = 1.0f);
  void stopEffect(EffectHandle handle);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  // True while the effect plays (paused included); false for 0, unknown and finished handles.
  bool isEffectPlaying(EffectHandle handle) const;
  // 0..1, default 1.
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }
  // Decodes an effect ahead of its first play, so that it starts without a delay.
  void preloadEffect(std::string_view file);
  void unloadEffect(std::string_view file);
  // Lets go of the decoded sound of effects not playing now (the game calls it
  // when a scene is replaced, so that a long session does not keep every
  // effect it ever played); they play as before, decoded again. Not observed.
  size_t releaseIdleEffects();

  // Receives every AudioEvent; an empty function removes the observer.
  void setObserver(std::function<void(const AudioEvent&)> observer) { observer_ = std::move(observer); }

 private:
  // The file's full path, or empty (and reported) when it is not in the asset folders.
  std::string resolve(std::string_view file) const;
  void notify(AudioEvent event) const;
  EffectHandle nextHandle();

  std::unique_ptr<AudioBackend> backend_;
  std::function<void(const AudioEvent&)> observer_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  EffectHandle lastHandle_ = 0;
};

}  // namespace stage
