// Web Audio behind the audio engine: stage_web.js holds the context, the
// decoded buffers and the plays; this side only forwards.
#include <string>
#include <string_view>

#include "stage/platform/web_page.h"

extern "C" {
// These calls cross into the page's script with plain C types, so yes-or-no arguments and answers
// travel as int. The backend below reads a nonzero result as true.
int stage_web_audio_preload(const char* path);
void stage_web_audio_unload(const char* path);
int stage_web_audio_play_music(const char* path, int loop);
void stage_web_audio_stop_music();
void stage_web_audio_pause_music();
void stage_web_audio_resume_music();
int stage_web_audio_is_music_playing();
void stage_web_audio_set_music_volume(float volume);
// The handle comes from the caller and is the name by which the stop and is-playing calls find
// this play again.
int stage_web_audio_play_effect(unsigned handle, const char* path, int loop, float pitch, float pan, float gain);
void stage_web_audio_stop_effect(unsigned handle);
void stage_web_audio_stop_all_effects();
void stage_web_audio_pause_all_effects();
void stage_web_audio_resume_all_effects();
int stage_web_audio_is_effect_playing(unsigned handle);
void stage_web_audio_set_effects_volume(float volume);
}

namespace stage {
namespace {

// Keeps no state of its own, so its answers about what is playing come from the page at the moment
// of asking.
class WebAudioBackend : public AudioBackend {
 public:
  // The plays live in the page and not in this object, so without these calls they could go on
  // sounding after the backend is gone.
  ~WebAudioBackend() override {
    stage_web_audio_stop_music();
    stage_web_audio_stop_all_effects();
  }

  const char* name() const override { return "web_audio"; }

  // An empty path is a request for silence: it stops the current music and returns false because
  // nothing was started. The unnamed argument is not used.
  bool playMusic(std::string_view, const std::string& path, bool loop) override {
    if (path.empty()) {
      stage_web_audio_stop_music();
      return false;
    }
    return stage_web_audio_play_music(path.c_str(), loop ? 1 : 0) != 0;
  }
  void stopMusic() override { stage_web_audio_stop_music(); }
  void pauseMusic() override { stage_web_audio_pause_music(); }
  void resumeMusic() override { stage_web_audio_resume_music(); }
  bool isMusicPlaying() const override { return stage_web_audio_is_music_playing() != 0; }
  void setMusicVolume(float volume) override { stage_web_audio_set_music_volume(volume); }

  // An empty path is answered here with false and does not reach the page; unloadEffect ignores it
  // in the same way.
  bool preloadEffect(const std::string& path) override {
    return !path.empty() && stage_web_audio_preload(path.c_str()) != 0;
  }
  void unloadEffect(const std::string& path) override {
    if (!path.empty()) stage_web_audio_unload(path.c_str());
  }
  bool playEffect(EffectHandle handle, std::string_view, const std::string& path,
                  const EffectParams& params) override {
    // Unlike playMusic, an empty path leaves the sounds already playing alone.
    if (path.empty()) return false;
    // Pitch, pan and gain are passed on as given, without clamping or scaling on this side.
    return stage_web_audio_play_effect(handle, path.c_str(), params.loop ? 1 : 0, params.pitch, params.pan,
                                       params.gain) != 0;
  }
  void stopEffect(EffectHandle handle) override { stage_web_audio_stop_effect(handle); }
  void stopAllEffects() override { stage_web_audio_stop_all_effects(); }
  void pauseAllEffects() override { stage_web_audio_pause_all_effects(); }
  void resumeAllEffects() override { stage_web_audio_resume_all_effects(); }
  bool isEffectPlaying(EffectHandle handle) const override { return stage_web_audio_is_effect_playing(handle) != 0; }
  void setEffectsVolume(float volume) override { stage_web_audio_set_effects_volume(volume); }
};

}  // namespace

std::unique_ptr<AudioBackend> createWebAudioBackend() { return std::make_unique<WebAudioBackend>(); }

}  // namespace stage
