/*
 * Produces MP3 bytes in memory, either encoded by LAME or laid out from a bare header, and carries
 * bytes and text between tests and disk. The byte vectors can go straight to writeFile, with a
 * path taken from TempDir::file. A TempDir owns its folder for the length of its scope, so a test
 * must finish with the files in it before the object goes.
 */
#include "sound_files.h"

#include <gtest/gtest.h>
#include <lame/lame.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace services_test {

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and holds
  // the folder's real name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "busyday-services-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<uint8_t> encodeTone(const ToneSpec& spec) {
  std::vector<short> left(spec.samples), right(spec.samples);
  for (size_t i = 0; i < spec.samples; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * spec.frequency * double(i) / spec.sampleRate);
    left[i] = right[i] = short(std::lround(v * 32767));
  }
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, spec.sampleRate);
  lame_set_out_samplerate(lame, spec.sampleRate);
  lame_set_num_channels(lame, spec.channels);
  lame_set_mode(lame, spec.channels == 1 ? MONO : JOINT_STEREO);
  lame_set_VBR(lame, vbr_off);
  lame_set_brate(lame, spec.kbps);
  lame_set_bWriteVbrTag(lame, spec.infoTag ? 1 : 0);
  // An ID3v2 tag at the front would push the Info frame away from offset 0, where its final
  // contents are copied below.
  lame_set_write_id3tag_automatic(lame, 0);
  lame_set_quality(lame, 7);
  if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params failed");

  // LAME's worst case is 1.25 bytes per sample plus 7200; the rest is room for the flush. 44100
  // samples give 55125 + 7200 + 16384 = 78709 bytes.
  std::vector<uint8_t> out(spec.samples * 5 / 4 + 7200 + 16384);
  int n = lame_encode_buffer(lame, left.data(), right.data(), int(spec.samples), out.data(), int(out.size()));
  if (n < 0) throw std::runtime_error("lame_encode_buffer failed");
  const int m = lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
  if (m < 0) throw std::runtime_error("lame_encode_flush failed");
  out.resize(size_t(n + m));
  if (spec.infoTag) {
    // LAME leaves room for the Info frame at the start; its final contents are known only now.
    uint8_t tag[4096];
    const size_t size = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (size == 0 || size > out.size()) throw std::runtime_error("no LAME tag");
    std::memcpy(out.data(), tag, size);
  }
  lame_close(lame);
  return out;
}

std::vector<uint8_t> handMadeFrames(const uint8_t header[4], size_t frameLength, size_t count) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < count; ++i) {
    out.insert(out.end(), header, header + 4);
    // The length includes the header: 417 gives 4 header bytes and 413 zeros. Below 4, the resize
    // would cut into the header just added.
    out.resize(out.size() + frameLength - 4, 0);
  }
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> stderrLinesOf(const std::function<void()>& fn) {
  ::testing::internal::CaptureStderr();
  // GoogleTest allows one stderr capture at a time, so fn must not start its own.
  fn();
  std::istringstream text(::testing::internal::GetCapturedStderr());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

int TempDir::settingsTemporaries() const {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    if (entry.path().filename().string().rfind("settings.txt.tmp", 0) == 0) ++count;
  return count;
}

}  // namespace services_test
