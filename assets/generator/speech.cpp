// Spoken praise: espeak-ng speaks the text into a buffer (retrieval mode, no
// audio device), then the clip is trimmed, levelled and encoded like any sound.
//
// espeak-ng keeps state from one utterance to the next that it never resets,
// so the same text comes out slightly differently depending on what was
// spoken before. Each clip is therefore spoken by a fresh process: the
// generator runs itself with --speak-pcm and reads the samples from a pipe.
#include "audio.h"
#include "outputs.h"

#include <espeak-ng/speak_lib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace busyday::assets {

namespace {

std::vector<short>* gSink = nullptr;

int collect(short* wav, int count, espeak_EVENT*) {
  if (wav && count > 0 && gSink) gSink->insert(gSink->end(), wav, wav + count);
  return 0;
}

bool writeAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

int speakToStdout(const std::string& text, const std::string& voice, int rate, int pitch, int range) {
  const int sampleRate = espeak_Initialize(AUDIO_OUTPUT_RETRIEVAL, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (sampleRate <= 0) return 3;
  espeak_SetSynthCallback(collect);
  if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) return 4;
  espeak_SetParameter(espeakRATE, rate, 0);
  espeak_SetParameter(espeakPITCH, pitch, 0);
  espeak_SetParameter(espeakRANGE, range, 0);
  espeak_SetParameter(espeakVOLUME, 100, 0);
  std::vector<short> samples;
  gSink = &samples;
  const espeak_ERROR status =
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  espeak_Synchronize();
  gSink = nullptr;
  if (status != EE_OK || samples.empty()) return 5;
  const int32_t header = sampleRate;
  if (!writeAll(STDOUT_FILENO, &header, sizeof header)) return 6;
  if (!writeAll(STDOUT_FILENO, samples.data(), samples.size() * sizeof(short))) return 6;
  return 0;
}

std::optional<Bytes> makeSpeech(const AssetEntry& entry, std::string& error) {
  const std::string text = entry.stringParam("text", "");
  if (text.empty()) {
    error = "speech '" + entry.name + "' needs a \"text\"";
    return std::nullopt;
  }
  // A little slower and higher than the default: bright and friendly for children.
  const std::string voice = entry.stringParam("voice", "en-us+f3");
  const std::string rate = std::to_string(entry.intParam("rate", 140));
  const std::string pitch = std::to_string(entry.intParam("pitch", 72));
  const std::string range = std::to_string(entry.intParam("range", 85));
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    error = "cannot make a pipe for espeak-ng";
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<std::string> args = {"busyday_assets", "--speak-pcm", text, voice, rate, pitch, range};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::vector<uint8_t> raw;
  if (spawned == 0) {
    uint8_t buf[65536];
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
      if (n <= 0) break;
      raw.insert(raw.end(), buf, buf + n);
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  if (spawned == 0) ::waitpid(pid, &status, 0);
  if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || raw.size() < 8) {
    error = "espeak-ng could not speak '" + text + "' with voice '" + voice + "' (is espeak-ng-data installed?)";
    return std::nullopt;
  }
  int32_t sampleRate = 0;
  std::memcpy(&sampleRate, raw.data(), sizeof sampleRate);
  std::vector<short> samples((raw.size() - 4) / 2);
  std::memcpy(samples.data(), raw.data() + 4, samples.size() * 2);

  // Trim the silence espeak leaves around the words, keep a short breath.
  size_t first = 0, last = samples.size();
  while (first < samples.size() && std::abs(samples[first]) < 300) ++first;
  while (last > first && std::abs(samples[last - 1]) < 300) --last;
  Pcm pcm;
  pcm.rate = sampleRate;
  const size_t pad = size_t(0.04 * sampleRate);
  pcm.samples.assign(pad, 0.0f);
  double peak = 1.0;
  for (size_t i = first; i < last; ++i) peak = std::max(peak, double(std::abs(samples[i])));
  for (size_t i = first; i < last; ++i) pcm.samples.push_back(float(samples[i] / peak * 0.9));
  pcm.samples.insert(pcm.samples.end(), pad * 2, 0.0f);
  return encodeMp3(pcm, 64, error);
}

}  // namespace busyday::assets
