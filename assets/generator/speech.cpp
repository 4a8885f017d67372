// Spoken praise: espeak-ng speaks the text into a buffer (retrieval mode, no
// audio device), then the clip is trimmed, levelled and encoded like any sound.
#include "audio.h"
#include "outputs.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace busyday::assets {

namespace {

// espeak-ng keeps global state: one synthesis at a time, initialised once.
std::mutex gSpeechLock;
int gSpeechRate = 0;
std::vector<short>* gSink = nullptr;

int collect(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0 && gSink) gSink->insert(gSink->end(), wav, wav + count);
  return 0;
}

}  // namespace

std::optional<Bytes> makeSpeech(const AssetEntry& entry, std::string& error) {
  const std::string text = entry.stringParam("text", "");
  if (text.empty()) {
    error = "speech '" + entry.name + "' needs a \"text\"";
    return std::nullopt;
  }
  std::vector<short> raw;
  {
    std::lock_guard<std::mutex> lock(gSpeechLock);
    if (gSpeechRate == 0) {
      gSpeechRate = espeak_Initialize(AUDIO_OUTPUT_RETRIEVAL, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
      if (gSpeechRate <= 0) {
        gSpeechRate = 0;
        error = "espeak-ng did not start: install espeak-ng-data";
        return std::nullopt;
      }
      espeak_SetSynthCallback(collect);
    }
    const std::string voice = entry.stringParam("voice", "en-us+f3");
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
      error = "espeak-ng has no voice '" + voice + "'";
      return std::nullopt;
    }
    // A little slower and higher than the default: bright and friendly for children.
    espeak_SetParameter(espeakRATE, entry.intParam("rate", 140), 0);
    espeak_SetParameter(espeakPITCH, entry.intParam("pitch", 72), 0);
    espeak_SetParameter(espeakRANGE, entry.intParam("range", 85), 0);
    espeak_SetParameter(espeakVOLUME, 100, 0);
    gSink = &raw;
    const espeak_ERROR status =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    gSink = nullptr;
    if (status != EE_OK || raw.empty()) {
      error = "espeak-ng could not speak '" + text + "'";
      return std::nullopt;
    }
  }
  // Trim the silence espeak leaves around the words, keep a short breath.
  size_t first = 0, last = raw.size();
  while (first < raw.size() && std::abs(raw[first]) < 300) ++first;
  while (last > first && std::abs(raw[last - 1]) < 300) --last;
  Pcm pcm;
  pcm.rate = gSpeechRate;
  const size_t pad = size_t(0.04 * gSpeechRate);
  pcm.samples.assign(pad, 0.0f);
  double peak = 1.0;
  for (size_t i = first; i < last; ++i) peak = std::max(peak, double(std::abs(raw[i])));
  for (size_t i = first; i < last; ++i) pcm.samples.push_back(float(raw[i] / peak * 0.9));
  pcm.samples.insert(pcm.samples.end(), pad * 2, 0.0f);
  return encodeMp3(pcm, 64, error);
}

}  // namespace busyday::assets
