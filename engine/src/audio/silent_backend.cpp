// The backend used when there is no sound device, and after the engine has
// ended: every call is accepted and nothing is heard.
#include "stage/audio_backend.h"

namespace stage {

namespace {

class SilentAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "silent"; }

  // Music is remembered as started, so that code which restarts music when
  // none is playing does not restart it on every call.
  bool playMusic(std::string_view, const std::string& path, bool) override {
    musicPlaying_ = !path.empty();
    return true;
  }
  void stopMusic() override { musicPlaying_ = false; }
  void pauseMusic() override {}
  void resumeMusic() override {}
  bool isMusicPlaying() const override { return musicPlaying_; }
  void setMusicVolume(float) override {}

  bool preloadEffect(const std::string&) override { return true; }
  void unloadEffect(const std::string&) override {}
  bool playEffect(EffectHandle, std::string_view, const std::string&, const EffectParams&) override { return true; }
  void stopEffect(EffectHandle) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  bool isEffectPlaying(EffectHandle) const override { return false; }
  void setEffectsVolume(float) override {}

 private:
  bool musicPlaying_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> createSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace stage
