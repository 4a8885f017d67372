// SDL2_mixer backend: the game's sound on the desktop.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/sdl/sdl_library.h"
#include "stage/log.h"
#include "stage/sdl_mixer_audio_backend.h"

namespace stage {

namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms of latency
constexpr int kInitialMixChannels = 32;
constexpr int kMaxMixChannels = 256;

struct ChunkDeleter {
  void operator()(Mix_Chunk* chunk) const { sdl::mixer()->Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
  void operator()(Mix_Music* music) const { sdl::mixer()->Mix_FreeMusic(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

// A copy of a decoded effect resampled for one pitch. The chunk only points
// into the samples (Mix_QuickLoad_RAW does not copy), so both live together.
struct PitchedChunk {
  std::vector<Sint16> samples;
  ChunkPtr chunk;
};

int toMixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend() : channelOwner_(kInitialMixChannels, 0), channelGain_(kInitialMixChannels, 1.0f) {
    sdl::mixer()->Mix_AllocateChannels(kInitialMixChannels);
  }

  ~SdlMixerBackend() override {
    // Everything that refers to decoded audio goes before the device closes.
    sdl::mixer()->Mix_HaltChannel(-1);
    sdl::mixer()->Mix_HaltMusic();
    music_.reset();
    pitched_.clear();
    chunks_.clear();
    sdl::mixer()->Mix_CloseAudio();
    sdl::mixer()->Mix_Quit();
    sdl::video()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const char* name() const override { return "sdl_mixer"; }

  bool playMusic(std::string_view, const std::string& path, bool loop) override {
    stopMusic();
    if (path.empty() || failedMusic_.count(path)) return false;
    music_.reset(sdl::mixer()->Mix_LoadMUS(path.c_str()));
    if (!music_) {
      failedMusic_.insert(path);
      return false;
    }
    // Mix_PlayMusic plays "loops" times; -1 is for ever.
    if (sdl::mixer()->Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
      logWarning("audio: music \"%s\" did not start: %s", path.c_str(), sdl::video()->SDL_GetError());
    }
    return true;
  }

  void stopMusic() override {
    sdl::mixer()->Mix_HaltMusic();
    music_.reset();
  }
  void pauseMusic() override { sdl::mixer()->Mix_PauseMusic(); }
  void resumeMusic() override { sdl::mixer()->Mix_ResumeMusic(); }
  // Mix_PlayingMusic ignores the pause flag, which is what the contract asks.
  bool isMusicPlaying() const override { return music_ && sdl::mixer()->Mix_PlayingMusic() != 0; }
  void setMusicVolume(float volume) override { sdl::mixer()->Mix_VolumeMusic(toMixVolume(volume)); }

  bool preloadEffect(const std::string& path) override { return chunkFor(path) != nullptr; }

  void unloadEffect(const std::string& path) override {
    // Freeing a chunk halts the channels playing it, so their handles go stale.
    std::erase_if(pitched_, [&](const auto& entry) { return entry.first.first == path; });
    chunks_.erase(path);
    failedEffects_.erase(path);
  }

  size_t releaseIdleEffects() override {
    // A chunk is in use while a channel plays it (Mix_Playing counts paused
    // channels); freeing one in use would halt it.
    std::unordered_set<const Mix_Chunk*> inUse;
    for (int c = 0; c < int(channelOwner_.size()); ++c)
      if (sdl::mixer()->Mix_Playing(c) != 0) inUse.insert(sdl::mixer()->Mix_GetChunk(c));
    const size_t before = chunks_.size() + pitched_.size();
    std::erase_if(pitched_, [&](const auto& entry) { return !inUse.count(entry.second.chunk.get()); });
    std::erase_if(chunks_, [&](const auto& entry) { return !inUse.count(entry.second.get()); });
    return before - chunks_.size() - pitched_.size();
  }

  bool playEffect(EffectHandle handle, std::string_view name, const std::string& path,
                  const EffectParams& params) override {
    Mix_Chunk* base = chunkFor(path);
    if (!base) return false;
    Mix_Chunk* chunk = pitchedChunk(path, base, params.pitch);
    const int channel = freeChannel();
    if (channel < 0) {
      if (!warnedBusy_) logWarning("audio: all %d mixer channels are busy; \"%.*s\" is not heard", kMaxMixChannels,
                            int(name.size()), name.data());
      warnedBusy_ = true;
      return true;
    }
    // Volume and panning go on the channel before the chunk starts, so the
    // first samples are already right.
    channelGain_[channel] = params.gain;
    sdl::mixer()->Mix_Volume(channel, toMixVolume(params.gain * effectsVolume_));
    const float pan = std::clamp(params.pan, -1.0f, 1.0f);
    const auto left = Uint8(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    const auto right = Uint8(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    sdl::mixer()->Mix_SetPanning(channel, left, right);
    if (sdl::mixer()->Mix_PlayChannelTimed(channel, chunk, params.loop ? -1 : 0, -1) < 0) {
      logWarning("audio: effect \"%.*s\" did not start: %s", int(name.size()), name.data(), sdl::video()->SDL_GetError());
      channelOwner_[channel] = 0;
      return true;
    }
    channelOwner_[channel] = handle;
    return true;
  }

  void stopEffect(EffectHandle handle) override {
    const int channel = channelOf(handle);
    if (channel < 0) return;
    sdl::mixer()->Mix_HaltChannel(channel);
    channelOwner_[channel] = 0;
  }

  void stopAllEffects() override {
    sdl::mixer()->Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
  }

  // Mix_Pause(-1) pauses only the channels that are playing; Mix_PlayChannel
  // clears the pause of the channel it starts, so new effects play.
  void pauseAllEffects() override { sdl::mixer()->Mix_Pause(-1); }
  void resumeAllEffects() override { sdl::mixer()->Mix_Resume(-1); }

  bool isEffectPlaying(EffectHandle handle) const override {
    const int channel = channelOf(handle);
    return channel >= 0 && sdl::mixer()->Mix_Playing(channel) != 0;
  }

  void setEffectsVolume(float volume) override {
    effectsVolume_ = volume;
    for (size_t c = 0; c < channelOwner_.size(); ++c) {
      if (channelOwner_[c] != 0) sdl::mixer()->Mix_Volume(int(c), toMixVolume(channelGain_[c] * effectsVolume_));
    }
  }

  // The device format is fixed at open (no changes allowed), so resampling
  // can assume 16-bit samples; this checks it all the same.
  void checkFormat() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    canResample_ = sdl::mixer()->Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS && channels > 0;
    channels_ = channels;
  }

 private:
  Mix_Chunk* chunkFor(const std::string& path) {
    if (path.empty() || failedEffects_.count(path)) return nullptr;
    if (const auto it = chunks_.find(path); it != chunks_.end()) return it->second.get();
    ChunkPtr chunk(sdl::mixer()->Mix_LoadWAV_RW(sdl::video()->SDL_RWFromFile(path.c_str(), "rb"), 1));
    if (!chunk) {
      failedEffects_.insert(path);
      return nullptr;
    }
    return chunks_.emplace(path, std::move(chunk)).first->second.get();
  }

  Mix_Chunk* pitchedChunk(const std::string& path, Mix_Chunk* base, float pitch) {
    const int hundredths = int(std::lround(std::clamp(pitch, 0.5f, 2.0f) * 100));
    if (hundredths == 100) return base;
    if (!canResample_) {
      if (!warnedPitch_) logWarning("audio: the device format cannot be resampled; effects play at pitch 1");
      warnedPitch_ = true;
      return base;
    }
    const auto key = std::make_pair(path, hundredths);
    if (const auto it = pitched_.find(key); it != pitched_.end()) return it->second.chunk.get();

    const double rate = hundredths / 100.0;
    const auto* in = reinterpret_cast<const Sint16*>(base->abuf);
    const size_t frames = base->alen / (sizeof(Sint16) * size_t(channels_));
    const size_t outFrames = size_t(double(frames) / rate);
    if (frames < 2 || outFrames == 0) return base;
    PitchedChunk pitched;
    pitched.samples.resize(outFrames * size_t(channels_));
    // Linear interpolation between neighbouring frames.
    for (size_t i = 0; i < outFrames; ++i) {
      const double at = double(i) * rate;
      const size_t i0 = std::min(size_t(at), frames - 1);
      const size_t i1 = std::min(i0 + 1, frames - 1);
      const double t = at - double(i0);
      for (size_t c = 0; c < size_t(channels_); ++c) {
        const double v = in[i0 * channels_ + c] * (1 - t) + in[i1 * channels_ + c] * t;
        pitched.samples[i * channels_ + c] = Sint16(std::lround(std::clamp(v, -32768.0, 32767.0)));
      }
    }
    pitched.chunk.reset(sdl::mixer()->Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pitched.samples.data()),
                                                        Uint32(pitched.samples.size() * sizeof(Sint16))));
    if (!pitched.chunk) return base;
    return pitched_.emplace(key, std::move(pitched)).first->second.chunk.get();
  }

  int freeChannel() {
    const int count = int(channelOwner_.size());
    for (int c = 0; c < count; ++c) {
      if (sdl::mixer()->Mix_Playing(c) == 0) return c;
    }
    if (count >= kMaxMixChannels) return -1;
    const int grown = std::min(count * 2, kMaxMixChannels);
    sdl::mixer()->Mix_AllocateChannels(grown);
    channelOwner_.resize(size_t(grown), 0);
    channelGain_.resize(size_t(grown), 1.0f);
    return count;
  }

  // The channel that still plays for this handle's play, or -1 when it has
  // been stopped or its channel has been given to a newer effect.
  int channelOf(EffectHandle handle) const {
    if (handle == 0) return -1;
    const auto it = std::find(channelOwner_.begin(), channelOwner_.end(), handle);
    return it == channelOwner_.end() ? -1 : int(it - channelOwner_.begin());
  }

  std::unordered_map<std::string, ChunkPtr> chunks_;
  std::map<std::pair<std::string, int>, PitchedChunk> pitched_;
  std::unordered_set<std::string> failedEffects_;
  std::unordered_set<std::string> failedMusic_;
  MusicPtr music_;
  std::vector<EffectHandle> channelOwner_;
  std::vector<float> channelGain_;
  float effectsVolume_ = 1.0f;
  int channels_ = kChannels;
  bool canResample_ = true;
  bool warnedBusy_ = false;
  bool warnedPitch_ = false;
};

}  // namespace

namespace {

// The sound libraries below SDL (ALSA in particular) print their own errors
// to stderr while a device is probed; on a machine without a sound card that
// is a page of noise before the one line that matters. They are kept quiet
// while the device opens (BUSYDAY_AUDIO_DEBUG=1 shows them).
class QuietStderr {
 public:
  QuietStderr() {
    if (std::getenv("BUSYDAY_AUDIO_DEBUG")) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) restore();
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<AudioBackend> createSdlMixerAudioBackend() {
  // Without the libraries the game runs silent (their loading said why).
  if (!sdl::mixer()) return createSilentAudioBackend();
  bool audio = false, mp3 = false, opened = false;
  {
    QuietStderr quiet;
    audio = sdl::video()->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (audio) {
      mp3 = (sdl::mixer()->Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
      // No format changes allowed: SDL converts for us, and pitch resampling
      // can rely on 16-bit samples.
      opened = sdl::mixer()->Mix_OpenAudioDevice(kFrequency, kFormat, kChannels, kBufferFrames, nullptr, 0) == 0;
    }
  }
  if (!audio) {
    logWarning("audio: no sound device (%s); the game runs without sound. Check SDL_AUDIODRIVER or the sound card.",
        sdl::video()->SDL_GetError());
    return createSilentAudioBackend();
  }
  if (!mp3) logWarning("audio: SDL_mixer has no MP3 decoder (%s); MP3 sounds will not play", sdl::video()->SDL_GetError());
  if (!opened) {
    logWarning("audio: the sound device does not open (%s); the game runs without sound", sdl::video()->SDL_GetError());
    sdl::mixer()->Mix_Quit();
    sdl::video()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return createSilentAudioBackend();
  }
  auto backend = std::make_unique<SdlMixerBackend>();
  backend->checkFormat();
  return backend;
}

}  // namespace stage
