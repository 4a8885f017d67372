// RecordingAudioBackend: the audio backend of tests and the headless runner.
//
// It makes no sound. It keeps every play of music and effects with the time
// it started (from the clock given at construction, in virtual seconds), its
// parameters and the volume in force, and it answers what is playing now:
// looping sounds play until stopped; a sound that does not loop plays until
// stopped or until its length has passed, time spent paused not counted. The
// length comes from the MP3 frame headers (divided by the pitch); a missing
// or undecodable file has length 0, so it never counts as playing.
//
// It does not decode audio, and keeps its list of plays until clearPlayed()
// (what has ended is dropped from the set of live sounds at the next play),
// or not at all after setKeepPlayed(false): a program that never reads the
// list (the headless runner's, for days under the monkey) holds no history,
// and what is playing is answered all the same.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/audio_backend.h"

namespace stage {

class RecordingAudioBackend final : public AudioBackend {
 public:
  using Clock = std::function<double()>;  // virtual seconds, never decreasing

  struct Play {
    enum class Kind { Music, Effect };
    Kind kind = Kind::Effect;
    EffectHandle handle = 0;  // 0 for music
    std::string name;         // asset name as the game gave it
    std::string path;         // resolved file, empty when missing
    bool decoded = false;     // false: missing or not an MP3, nothing was heard
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;
    float volume = 1;  // the music or effects volume when it started
    double startTime = 0;  // seconds
    double length = 0;     // seconds of playing time at this pitch
    // When stopMusic/stopEffect/stopAllEffects (or newer music) ended it; infinity while not stopped.
    double stopTime = std::numeric_limits<double>::infinity();
  };

  explicit RecordingAudioBackend(Clock clock);

  const char* name() const override { return "recording"; }
  bool playMusic(std::string_view name, const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override { musicVolume_ = volume; }
  bool preloadEffect(const std::string& path) override;
  void unloadEffect(const std::string&) override {}
  bool playEffect(EffectHandle handle, std::string_view name, const std::string& path,
                  const EffectParams& params) override;
  void stopEffect(EffectHandle handle) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  bool isEffectPlaying(EffectHandle handle) const override;
  void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

  // Every play since construction or clearPlayed(), in order.
  const std::vector<Play>& played() const { return played_; }
  // The plays of one asset name, in order.
  std::vector<Play> playedNamed(std::string_view name) const;
  // Forgets the list of plays; what is playing goes on playing.
  void clearPlayed();
  // Whether each play is kept in the list above (default true).
  void setKeepPlayed(bool keep) { keepPlayed_ = keep; }

  bool isPlaying(EffectHandle handle) const { return isEffectPlaying(handle); }
  bool isPaused(EffectHandle handle) const;
  // Effects playing now and not paused, in the order they started.
  std::vector<EffectHandle> playingEffects() const;
  std::vector<EffectHandle> pausedEffects() const;
  // The asset name of the music playing now (paused included), or empty.
  std::string currentMusic() const;
  bool isMusicPaused() const { return isMusicPlaying() && music_.pausedAt >= 0; }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  // The length that a file at this path would play for, in seconds at pitch 1.
  double lengthOf(const std::string& path);

 private:
  // A sound that has started and not been stopped. It carries its own timing
  // so that it outlives clearPlayed().
  struct Live {
    size_t playNumber = 0;     // position in the list of every play ever made
    double startTime = 0;
    double length = 0;
    bool loop = false;
    double pausedAt = -1;      // clock time of the pause, -1 when not paused
    double pausedTotal = 0;    // seconds spent paused before the current pause
  };
  bool isLive(const Live& live) const;
  void markStopped(const Live& live);
  void pause(Live& live) const;
  void resume(Live& live) const;
  // Keeps the play in the list (or counts it as dropped); returns whether it was heard.
  bool record(Play play);
  void forgetEnded();

  Clock clock_;
  std::vector<Play> played_;
  // The number of plays that clearPlayed() has dropped from the front of played_.
  size_t playBase_ = 0;
  std::unordered_map<EffectHandle, Live> effects_;
  Live music_;
  std::string musicName_;  // the asset name of music_
  bool hasMusic_ = false;
  bool keepPlayed_ = true;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  std::unordered_map<std::string, double> lengths_;
};

}  // namespace stage
