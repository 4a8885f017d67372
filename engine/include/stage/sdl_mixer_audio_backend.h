// The desktop audio backend: real sound through SDL2_mixer.
//
// Music streams through Mix_Music; effects are decoded once into Mix_Chunk
// (cached by file) and played on mixer channels, 32 at first and more (up to
// 256) when all are busy. MP3, WAV and Ogg files play. A handle stays tied to
// the play it was given for: once its channel is reused by a newer effect, the
// old handle stops nothing and reports not playing. Pan uses Mix_SetPanning;
// gain times effects volume becomes the channel volume. Pitch is made by
// resampling the decoded effect (cached per file and pitch, in steps of 0.01),
// so a higher pitch also plays shorter, as on a tape.
//
// When no audio device opens (no sound card, an unknown SDL_AUDIODRIVER) the
// factory logs one line and returns the silent backend instead.
//
// Only this backend's source file includes SDL_mixer's headers.
#pragma once

#include <memory>

#include "stage/audio_backend.h"

namespace stage {

// Opens the default audio device (44.1 kHz, 16-bit stereo); the silent backend when that fails.
std::unique_ptr<AudioBackend> createSdlMixerAudioBackend();

}  // namespace stage
