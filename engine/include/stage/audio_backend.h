// AudioBackend: what a sound output provides to the audio engine.
//
// The audio engine finds the files, clamps every value into range, hands out
// the effect handles and tells its observer; a backend only makes the sound
// (or records it). One file per backend under src/audio/:
//   recording  - tests and the headless runner: keeps what was played, no sound;
//   sdl_mixer  - the desktop: real sound through SDL2_mixer;
//   silent     - no device, or after the engine has ended: plays nothing.
// A new backend (Android, Web Audio) implements exactly this interface.
//
// Contract for every backend: calls come from the main thread only; a file
// that is missing (empty path) or cannot be decoded plays nothing and makes
// the call return false, never a crash; an unknown or stale handle is ignored.
// Destroying a backend stops its sounds and releases its device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace stage {

// Identifies one play of a sound effect. 0 is never the handle of a real play.
using EffectHandle = uint32_t;

struct EffectParams {
  bool loop = false;
  float pitch = 1.0f;  // playback rate factor, 0.5..2 (2 = an octave up, half as long)
  float pan = 0.0f;    // -1 left .. 0 centre .. 1 right
  float gain = 1.0f;   // 0..1, multiplied by the effects volume
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // "recording", "sdl_mixer" or "silent".
  virtual const char* name() const = 0;

  // Starts music from its beginning, replacing the current music (which stops
  // even when the new file does not play). name is the asset name, path its
  // resolved file (empty when missing). False when it cannot be played.
  virtual bool playMusic(std::string_view name, const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // True from a successful playMusic until stopMusic, or until music that does
  // not loop has played to its end. Paused music still counts as playing.
  virtual bool isMusicPlaying() const = 0;
  // 0..1; applies at once to the music now playing.
  virtual void setMusicVolume(float volume) = 0;

  // Decodes an effect ahead of its first play. False when it cannot be played.
  virtual bool preloadEffect(const std::string& path) = 0;
  virtual void unloadEffect(const std::string& path) = 0;
  // Starts an effect under the engine's handle; new effects start unpaused even
  // after pauseAllEffects. False when the file cannot be played.
  virtual bool playEffect(EffectHandle handle, std::string_view name, const std::string& path,
                          const EffectParams& params) = 0;
  virtual void stopEffect(EffectHandle handle) = 0;
  virtual void stopAllEffects() = 0;
  // Pauses the effects playing now; resumeAllEffects continues exactly those.
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  // True while the effect has neither been stopped nor played to its end (paused included).
  virtual bool isEffectPlaying(EffectHandle handle) const = 0;
  // 0..1; applies at once to the effects now playing.
  virtual void setEffectsVolume(float volume) = 0;
  // Lets go of the decoded sound of every effect that is not playing (paused
  // counts as playing); a later play decodes it again. Returns how many
  // decoded sounds were let go. A backend that keeps none does nothing.
  virtual size_t releaseIdleEffects() { return 0; }
};

// A backend that plays nothing; it only remembers whether music was started.
std::unique_ptr<AudioBackend> createSilentAudioBackend();

}  // namespace stage
