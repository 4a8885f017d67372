// The three scenes the peer programs draw, written once so that the stage,
// SFML and Allegro programs draw the same things: the same pictures (made
// here, premultiplied), the same positions and motion, the same texts.
//
// Each program is run as `PROGRAM SCENE FONT FRAMES` in a 1024 x 768 window,
// draws FRAMES frames after a short warm-up, each ending with a one-pixel read
// (so the GPU's work is inside the frame) and the swap, and prints one line:
// "frame_ms MEAN cpu_ms MEAN process_ms MEAN" (wall time, the drawing
// thread's own CPU time and the CPU time of all the program's threads, the
// GL rasteriser's included, a frame). The scene "empty" only clears and shows the window: the
// floor of each program's window.
#pragma once

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace peers {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWarmUpFrames = 30;

// Empty: the window cleared and shown, nothing drawn: each program's floor.
enum class Scene { Labels200, Sprites2000, Sprites20kSmall, Empty, Unknown };

inline Scene sceneNamed(const char* name) {
  const std::string n = name ? name : "";
  return n == "labels200"          ? Scene::Labels200
         : n == "sprites2000"      ? Scene::Sprites2000
         : n == "sprites20k_small" ? Scene::Sprites20kSmall
         : n == "empty"            ? Scene::Empty
                                   : Scene::Unknown;
}

// The command line every peer program takes: SCENE FONT FRAMES. False (with
// a usage line) when it does not read.
struct Args {
  Scene scene = Scene::Unknown;
  const char* font = nullptr;
  int frames = 0;
};
inline bool readArgs(int argc, char** argv, Args& args) {
  if (argc >= 4) args = {sceneNamed(argv[1]), argv[2], std::atoi(argv[3])};
  if (args.scene != Scene::Unknown && args.frames > 0) return true;
  std::fprintf(stderr, "usage: %s labels200|sprites2000|sprites20k_small|empty FONT FRAMES\n", argv[0]);
  return false;
}

// --- Labels: 200 texts that all change every frame -------------------------------

constexpr int kLabels = 200;
constexpr int kFontPixels = 22;

// Where label i's text starts (its left end, its baseline), from the window's top-left corner.
inline std::array<float, 2> labelOrigin(int i) { return {12.0f + (i % 8) * 126.0f, 26.0f + (i / 8) * 29.5f}; }

// Label i's text in a frame: a counting score, so every frame's glyphs change
// but come from a small set, as a game's counters do.
inline std::string labelText(int i, int64_t frame) {
  char text[32];
  std::snprintf(text, sizeof text, "P%d: %lld", i, static_cast<long long>((frame * 7 + i * 131) % 100000));
  return text;
}

// --- Sprites ----------------------------------------------------------------------

// One sprite: centre (window pixels from the top-left), velocity (pixels a
// second), angle (degrees, clockwise) and its spin, and which picture.
struct Sprite {
  float x, y, vx, vy, angle, spin;
  int picture;
};

struct SpriteLoad {
  int sprites;
  int pictures;  // textures (big), or regions of one atlas (small)
  int size;      // pixels, square
  bool atlas;    // all pictures in one texture
};
inline SpriteLoad spriteLoad(Scene scene) {
  return scene == Scene::Sprites2000 ? SpriteLoad{2000, 4, 64, false} : SpriteLoad{20000, 16, 16, true};
}

// The sprites, grouped by picture as a scene would keep them.
inline std::vector<Sprite> makeSprites(const SpriteLoad& load) {
  std::vector<Sprite> sprites;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / float(1 << 24);
  };
  for (int i = 0; i < load.sprites; ++i) {
    const float heading = next() * 6.2831853f, speed = 40 + next() * 80;
    sprites.push_back({next() * kWidth, next() * kHeight, std::cos(heading) * speed, std::sin(heading) * speed,
                       next() * 360, 30 + next() * 90, i * load.pictures / load.sprites});
  }
  return sprites;
}

// One frame of motion (1/60 s): moves, wrapping round the window, and turns.
inline void step(std::vector<Sprite>& sprites) {
  for (Sprite& s : sprites) {
    s.x += s.vx / 60;
    s.y += s.vy / 60;
    if (s.x < 0) s.x += kWidth;
    if (s.x >= kWidth) s.x -= kWidth;
    if (s.y < 0) s.y += kHeight;
    if (s.y >= kHeight) s.y -= kHeight;
    s.angle += s.spin / 60;
  }
}

// Picture `which` of `size` x `size`: a soft disc with a ring, in one of
// sixteen colours (premultiplied RGBA, rows top down).
inline std::vector<uint8_t> makePicture(int which, int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
  const float hue = which * 0.3926991f;
  const float rgb[3] = {0.55f + 0.45f * std::cos(hue), 0.55f + 0.45f * std::cos(hue + 2.094f),
                        0.55f + 0.45f * std::cos(hue + 4.189f)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
      const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f) * (d > 0.55f && d < 0.7f ? 1.0f : 0.8f);
      uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(rgb[c] * a * 255);
      p[3] = static_cast<uint8_t>(a * 255);
    }
  }
  return pixels;
}

// The small scene's atlas: its pictures in a square grid (premultiplied RGBA).
constexpr int kAtlasColumns = 4;
inline std::vector<uint8_t> makeAtlas(const SpriteLoad& load, int& side) {
  side = kAtlasColumns * load.size;
  std::vector<uint8_t> atlas(static_cast<size_t>(side) * side * 4);
  for (int p = 0; p < load.pictures; ++p) {
    const auto picture = makePicture(p, load.size);
    const int ox = (p % kAtlasColumns) * load.size, oy = (p / kAtlasColumns) * load.size;
    for (int row = 0; row < load.size; ++row)
      std::memcpy(&atlas[((static_cast<size_t>(oy) + row) * side + ox) * 4], &picture[row * load.size * 4],
                  load.size * 4);
  }
  return atlas;
}
// Where picture p sits in the atlas (pixels from its top-left corner).
inline std::array<int, 2> atlasCell(const SpriteLoad& load, int p) {
  return {(p % kAtlasColumns) * load.size, (p / kAtlasColumns) * load.size};
}

// --- Measuring --------------------------------------------------------------------

inline double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// With PEER_SHOT=FILE.ppm in the environment, the window's last frame goes to
// that file, to check that the programs draw the same pictures. `read` reads
// the window's pixels (RGBA rows bottom up, as glReadPixels gives them).
template <typename Read>
void writeShotIfAsked(Read&& read) {
  const char* path = std::getenv("PEER_SHOT");
  if (!path || !*path) return;
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
  read(rgba.data());
  if (FILE* f = std::fopen(path, "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (int y = kHeight - 1; y >= 0; --y)
      for (int x = 0; x < kWidth; ++x) std::fwrite(&rgba[(static_cast<size_t>(y) * kWidth + x) * 4], 1, 3, f);
    std::fclose(f);
  }
}

// Whether the frame being drawn is the last one measured (its picture is the shot).
inline bool gLastFrame = false;

// Runs `frame(n)` for the warm-up and then `frames` measured frames, and prints the result line.
template <typename Frame>
int measure(int frames, Frame&& frame) {
  int64_t n = 0;
  for (; n < kWarmUpFrames; ++n) frame(n);
  const auto wall = std::chrono::steady_clock::now();
  const double cpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (int i = 0; i < frames; ++i, ++n) {
    gLastFrame = i == frames - 1;
    frame(n);
  }
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
  const double cpuMs = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu) * 1000;
  const double processMs = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process) * 1000;
  std::printf("frame_ms %.4f cpu_ms %.4f process_ms %.4f\n", wallMs / frames, cpuMs / frames, processMs / frames);
  return 0;
}

}  // namespace peers
