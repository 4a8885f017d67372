#include "stage/mp3_info.h"

#include <gtest/gtest.h>

#include <random>

#include "sound_files.h"

using namespace stage;
using services_test::encodeTone;
using services_test::handMadeFrames;
using services_test::ToneSpec;

TEST(Mp3Info, ReadsTheExactLengthOfALameFileFromItsInfoTag) {
  struct Case {
    ToneSpec spec;
    int samplesPerFrame;
  };
  const Case cases[] = {
      {{.sampleRate = 44100, .channels = 1, .samples = 33075, .kbps = 64}, 1152},   // 0.75 s
      {{.sampleRate = 44100, .channels = 2, .samples = 4410, .kbps = 128}, 1152},   // 0.1 s, stereo
      {{.sampleRate = 22050, .channels = 1, .samples = 22050, .kbps = 64}, 576},    // MPEG-2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec.sampleRate);
    const auto bytes = encodeTone(c.spec);
    const auto info = parseMp3(bytes);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->hasLengthHeader);
    EXPECT_EQ(info->sampleRate, c.spec.sampleRate);
    EXPECT_EQ(info->channels, c.spec.channels);
    EXPECT_EQ(info->samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(info->samples, c.spec.samples);
    EXPECT_DOUBLE_EQ(mp3DurationSeconds(bytes), double(c.spec.samples) / c.spec.sampleRate);
  }
}

TEST(Mp3Info, CountsTheFramesOfAFileWithoutInfoTag) {
  const ToneSpec tagged{.samples = 33075};
  ToneSpec bare = tagged;
  bare.infoTag = false;
  const auto withTag = parseMp3(encodeTone(tagged));
  const auto bytes = encodeTone(bare);
  const auto info = parseMp3(bytes);
  ASSERT_TRUE(withTag);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->hasLengthHeader);
  // The same audio frames, found by walking instead of read from the tag.
  EXPECT_EQ(info->frames, withTag->frames);
  EXPECT_EQ(info->samples, info->frames * 1152);
  // Without the tag the encoder's delay and padding count as playing time:
  // longer than the tone, by less than three frames.
  EXPECT_GT(info->samples, bare.samples);
  EXPECT_LT(info->samples, bare.samples + 3 * 1152);
  // A 64 kbit/s constant-rate stream: its length in bytes tells its length in time.
  EXPECT_NEAR(mp3DurationSeconds(bytes), bytes.size() * 8.0 / 64000.0, 2 * 1152.0 / 44100);
}

TEST(Mp3Info, WalksHandMadeFramesOfEveryVersionAndLayer) {
  struct Case {
    const char* what;
    uint8_t header[4];
    size_t frameLength;  // bytes, worked out by hand from the bitrate and rate
    int sampleRate;
    int samplesPerFrame;
    int channels;
  };
  const Case cases[] = {
      {"MPEG-1 layer III 128k 44.1k", {0xFF, 0xFB, 0x90, 0x00}, 417, 44100, 1152, 2},
      {"MPEG-1 layer III padded", {0xFF, 0xFB, 0x92, 0x00}, 418, 44100, 1152, 2},
      {"MPEG-1 layer III with CRC", {0xFF, 0xFA, 0x90, 0x00}, 417, 44100, 1152, 2},
      {"MPEG-2 layer III 64k 22.05k", {0xFF, 0xF3, 0x80, 0x00}, 208, 22050, 576, 2},
      {"MPEG-2.5 layer III 8k 8k mono", {0xFF, 0xE3, 0x18, 0xC0}, 72, 8000, 576, 1},
      {"MPEG-1 layer II 192k 48k", {0xFF, 0xFD, 0xA4, 0x00}, 576, 48000, 1152, 2},
      {"MPEG-1 layer I 384k 32k", {0xFF, 0xFF, 0xC8, 0x00}, 576, 32000, 384, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = handMadeFrames(c.header, c.frameLength, 25);
    const auto info = parseMp3(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, 25u);
    EXPECT_EQ(info->sampleRate, c.sampleRate);
    EXPECT_EQ(info->samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(info->channels, c.channels);
    EXPECT_DOUBLE_EQ(info->durationSeconds(), 25.0 * c.samplesPerFrame / c.sampleRate);
  }
}

TEST(Mp3Info, SkipsTagsAndResynchronisesAfterDamage) {
  const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
  const auto frames = [&](size_t n) { return handMadeFrames(header, 417, n); };
  const auto append = [](std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
  };

  // An ID3v2 tag (500 bytes, sync-safe size) holding a fake frame header placed exactly one
  // frame before the first real one: a parser that does not skip the tag counts it as audio.
  std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 3, 116};
  id3.resize(510, 0);
  std::copy(header, header + 4, id3.begin() + (510 - 417));

  std::vector<uint8_t> tagged = id3;
  append(tagged, frames(20));
  std::vector<uint8_t> v1(128, 0);
  v1[0] = 'T', v1[1] = 'A', v1[2] = 'G';
  append(tagged, v1);

  std::vector<uint8_t> damaged = frames(20);
  damaged.resize(damaged.size() + 50, 0x55);  // a damaged stretch
  append(damaged, frames(10));

  std::vector<uint8_t> cutShort = frames(11);
  const auto partial = frames(1);
  cutShort.insert(cutShort.end(), partial.begin(), partial.begin() + 217);  // the last frame is incomplete

  struct Case {
    const char* what;
    const std::vector<uint8_t>& bytes;
    uint64_t frames;
  };
  const Case cases[] = {{"ID3v2 before, ID3v1 after", tagged, 20},
                        {"garbage between frames", damaged, 30},
                        {"last frame cut short", cutShort, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto info = parseMp3(c.bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames, c.frames);
  }
}

TEST(Mp3Info, RejectsBytesThatAreNotAnMp3) {
  std::mt19937 rng(7);
  std::vector<uint8_t> noise(4096);
  for (auto& b : noise) b = uint8_t(rng());
  const uint8_t header[4] = {0xFF, 0xFB, 0x90, 0x00};
  std::vector<uint8_t> lonelyHeader(header, header + 4);
  lonelyHeader.resize(1000, 0x11);  // one header, and no second frame where it should be
  const std::string wav = "RIFF\x24\x08\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00";
  std::vector<uint8_t> hugeId3 = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
  const auto freeFormat = [] {
    const uint8_t h[4] = {0xFF, 0xFB, 0x00, 0x00};  // bitrate index 0: no length in the header
    return handMadeFrames(h, 417, 10);
  }();

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"noise", noise},
      {"a header with nothing after it", lonelyHeader},
      {"a WAV file", std::vector<uint8_t>(wav.begin(), wav.end())},
      {"an ID3 tag larger than the file", hugeId3},
      {"free-format frames", freeFormat},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(parseMp3(c.bytes));
    EXPECT_EQ(mp3DurationSeconds(c.bytes), 0.0);
  }
}
