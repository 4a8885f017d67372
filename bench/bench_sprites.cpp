// 2,000 textured, rotated, alpha-blended 64 x 64 sprites from 4 textures, one
// frame at a time, drawn three ways on the same GL (Mesa through EGL, in SDL
// windows): by the stage renderer (nodes, queue, batching), by a minimal
// hand-written GLES2 program (one vertex buffer, one draw call per texture)
// and by SDL2's own renderer. Each frame recomputes every rotated quad and
// ends with a one-pixel read, so the GPU work is inside the measured time.
//
// Prints "bench sprites2000.stage_ms V ms", "...minimal_gl_ms" and
// "...sdl_renderer_ms": the mean frame times of this one run.
//
// A second set, "small", draws 10,000 sprites of 16 x 16 from 8 textures:
// there the rasteriser's share is small and the cost is the drawing thread's
// own work (building quads, the queue, the GL calls), measured as that
// thread's CPU time a frame (the rasteriser's threads not counted). Prints
// "bench sprites_small.stage_over_minimal V" and "sprites_small.stage_over_sdl
// V" (ratios of those CPU times in this one run) and the three times.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "report.h"
#include "stage/director.h"
#include "stage/image.h"
#include "stage/log.h"
#include "stage/node.h"
#include "stage/platform/sdl_window.h"
#include "stage/renderer.h"
#include "stage/shader_program.h"
#include "stage/sprite.h"
#include "stage/texture.h"

namespace {

using namespace stage;

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kMaxTextures = 8;

// What a run draws: `sprites` sprites of `size` x `size` pixels from `textures` textures.
struct Load {
  const char* name;
  int sprites;
  int textures;
  int size;
};
constexpr Load kLoads[] = {{"sprites2000", 2000, 4, 64}, {"sprites_small", 10000, 8, 16}};

// Per load: mean wall time and mean drawing-thread CPU time a frame (ms).
struct Times {
  double wallMs = 0, cpuMs = 0;
};
Times gStage[2], gMinimal[2], gSdl[2];

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// Measures a benchmark loop's frames: wall and this thread's CPU time.
class FrameClock {
 public:
  FrameClock() : wall_(std::chrono::steady_clock::now()), cpu_(threadCpuSeconds()) {}
  void frame() { ++frames_; }
  Times result() const {
    if (frames_ == 0) return {};
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    return {wall * 1000 / frames_, (threadCpuSeconds() - cpu_) * 1000 / frames_};
  }

 private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
  int64_t frames_ = 0;
};

struct SpriteSpec {
  float x, y, angle, spin;
  int texture;
};

// The same sprites for all three: grouped by texture, as a scene would keep them.
std::vector<SpriteSpec> makeSprites(const Load& load) {
  const int kSprites = load.sprites, kTextures = load.textures;
  std::vector<SpriteSpec> sprites;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / float(1 << 24);
  };
  for (int i = 0; i < kSprites; ++i)
    sprites.push_back({next() * kWidth, next() * kHeight, next() * 360, 30 + next() * 90, i * kTextures / kSprites});
  return sprites;
}

// A soft disc in one of eight colours (premultiplied RGBA, rows top down).
Image makePicture(int which, int size) {
  static const std::array<std::array<uint8_t, 3>, kMaxTextures> colours{
      {{255, 80, 80}, {80, 200, 80}, {80, 120, 255}, {240, 200, 40}, {200, 80, 200}, {80, 200, 200},
       {255, 160, 80}, {160, 160, 160}}};
  Image image{size, size, std::vector<uint8_t>(size * size * 4)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
      const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f) * 0.8f;
      uint8_t* p = &image.pixels[(y * size + x) * 4];
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(colours[which][c] * a);
      p[3] = static_cast<uint8_t>(a * 255);
    }
  }
  return image;
}


struct GlWindow {
  RefPtr<SdlView> view;
  std::unique_ptr<Renderer> renderer;
};

GlWindow& glWindow() {
  static GlWindow w = [] {
    GlWindow made;
    made.view = SdlView::create("bench", Size(kWidth, kHeight), false);
    if (made.view) {
      made.view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::ExactFit);
      made.renderer = Renderer::create(made.view.get());
    }
    return made;
  }();
  return w;
}

void syncOnePixel() {
  uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  benchmark::DoNotOptimize(pixel[0]);
}

// --- stage -------------------------------------------------------------------

void BM_StageSprites(benchmark::State& state) {
  const Load& load = kLoads[state.range(0)];
  const int kTextures = load.textures;
  state.SetLabel(load.name);
  GlWindow& w = glWindow();
  if (!w.renderer) {
    state.SkipWithError("no GL window");
    return;
  }
  w.view->makeCurrent();
  std::vector<RefPtr<Texture2D>> textures;
  for (int t = 0; t < kTextures; ++t) textures.push_back(Texture2D::createWithImage(makePicture(t, load.size), true));
  const auto specs = makeSprites(load);
  auto root = Node::create();
  std::vector<Sprite*> sprites;
  for (const auto& s : specs) {
    auto sprite = Sprite::createWithTexture(textures[s.texture]);
    sprite->setPosition(s.x, s.y);
    sprite->setRotation(s.angle);
    root->addChild(sprite);
    sprites.push_back(sprite.get());
  }
  FrameClock clock;
  for (auto _ : state) {
    for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(sprites[i]->getRotation() + specs[i].spin / 60);
    w.renderer->beginFrame();
    root->visit(w.renderer.get(), AffineTransform::IDENTITY, 0);
    w.renderer->endFrame();
    syncOnePixel();
    clock.frame();
  }
  gStage[state.range(0)] = clock.result();
  state.counters["draw_calls"] = static_cast<double>(w.renderer->getDrawCalls());
}
BENCHMARK(BM_StageSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// --- a minimal hand-written GLES2 program -------------------------------------------------

void BM_MinimalGlSprites(benchmark::State& state) {
  const Load& load = kLoads[state.range(0)];
  const int kSprites = load.sprites, kTextures = load.textures, kSize = load.size;
  state.SetLabel(load.name);
  GlWindow& w = glWindow();
  if (!w.renderer) {
    state.SkipWithError("no GL window");
    return;
  }
  w.view->makeCurrent();
  const char* vs =
      "attribute vec2 p; attribute vec4 c; attribute vec2 t; uniform mat4 m; varying vec4 vc; varying vec2 vt;"
      "void main() { gl_Position = m * vec4(p, 0.0, 1.0); vc = c; vt = t; }";
  const char* fs =
      "precision mediump float; varying vec4 vc; varying vec2 vt; uniform sampler2D s;"
      "void main() { gl_FragColor = vc * texture2D(s, vt); }";
  auto compile = [](GLenum type, const char* src) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    return sh;
  };
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
  glBindAttribLocation(program, 0, "p");
  glBindAttribLocation(program, 1, "c");
  glBindAttribLocation(program, 2, "t");
  glLinkProgram(program);
  glUseProgram(program);
  const Mat4 ortho = orthographic(0, kWidth, 0, kHeight);
  glUniformMatrix4fv(glGetUniformLocation(program, "m"), 1, GL_FALSE, ortho.data());
  glUniform1i(glGetUniformLocation(program, "s"), 0);
  GLuint textures[kMaxTextures];
  glGenTextures(kTextures, textures);
  for (int t = 0; t < kTextures; ++t) {
    const Image image = makePicture(t, kSize);
    glBindTexture(GL_TEXTURE_2D, textures[t]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  std::vector<GLushort> indices(kSprites * 6);
  for (int i = 0; i < kSprites; ++i) {
    const auto v = static_cast<GLushort>(i * 4);
    const GLushort q[6] = {v, GLushort(v + 1), GLushort(v + 2), GLushort(v + 3), GLushort(v + 2), GLushort(v + 1)};
    std::copy(q, q + 6, &indices[i * 6]);
  }
  GLuint buffers[2];
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, texCoord)));
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);

  auto specs = makeSprites(load);
  int firstOf[kMaxTextures + 1] = {};
  for (int t = 0, i = 0; t <= kTextures; ++t) {
    while (i < kSprites && specs[i].texture < t) ++i;
    firstOf[t] = i;
  }
  std::vector<Quad> quads(kSprites);
  const Color4B white{255, 255, 255, 255};
  FrameClock clock;
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      SpriteSpec& s = specs[i];
      s.angle += s.spin / 60;
      const float r = -s.angle * 3.14159265f / 180, c = std::cos(r), sn = std::sin(r), h = kSize / 2.0f;
      auto at = [&](float x, float y) { return Vec2{s.x + x * c - y * sn, s.y + x * sn + y * c}; };
      quads[i] = {{at(-h, h), white, {0, 0}}, {at(-h, -h), white, {0, 1}}, {at(h, h), white, {1, 0}},
                  {at(h, -h), white, {1, 1}}};
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBufferData(GL_ARRAY_BUFFER, quads.size() * sizeof(Quad), quads.data(), GL_STREAM_DRAW);
    for (int t = 0; t < kTextures; ++t) {
      glBindTexture(GL_TEXTURE_2D, textures[t]);
      glDrawElements(GL_TRIANGLES, (firstOf[t + 1] - firstOf[t]) * 6, GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(firstOf[t]) * 6 * 2));
    }
    syncOnePixel();
    clock.frame();
  }
  gMinimal[state.range(0)] = clock.result();
  glDeleteBuffers(2, buffers);
  glDeleteTextures(kTextures, textures);
  glDeleteProgram(program);
  // The stage renderer's cached bindings are stale now.
  w.renderer->invalidateStateCache();
}
BENCHMARK(BM_MinimalGlSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// --- SDL2's renderer --------------------------------------------------------------

void BM_SdlRendererSprites(benchmark::State& state) {
  const Load& load = kLoads[state.range(0)];
  const int kTextures = load.textures, kSize = load.size;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  // Linear filtering, as the other two sample (SDL's default is nearest, which is cheaper).
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* window = SDL_CreateWindow("bench-sdl", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  state.SetLabel(std::string(load.name) + " " + (info.name ? info.name : "?"));
  SDL_Texture* textures[kMaxTextures];
  for (int t = 0; t < kTextures; ++t) {
    Image image = makePicture(t, kSize);
    textures[t] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    SDL_UpdateTexture(textures[t], nullptr, image.pixels.data(), kSize * 4);
    // The pictures are premultiplied: (one, one minus source alpha), as the other two draw them.
    SDL_SetTextureBlendMode(textures[t],
                            SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                       SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                       SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
  }
  auto specs = makeSprites(load);
  FrameClock clock;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (SpriteSpec& s : specs) {
      s.angle += s.spin / 60;
      const SDL_FRect dst{s.x - kSize / 2.0f, kHeight - s.y - kSize / 2.0f, float(kSize), float(kSize)};
      SDL_RenderCopyExF(renderer, textures[s.texture], nullptr, &dst, s.angle, nullptr, SDL_FLIP_NONE);
    }
    uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
    clock.frame();
  }
  gSdl[state.range(0)] = clock.result();
  for (int t = 0; t < kTextures; ++t) SDL_DestroyTexture(textures[t]);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_SdlRendererSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Without a display, SDL draws through EGL offscreen: still Mesa's GLES2, like the windows.
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // llvmpipe's thread count decides a lot: fix it so runs on different machines compare.
  setenv("LP_NUM_THREADS", "2", 0);
  stage::setLogToStderr(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::reportFigure("sprites2000.stage_ms", gStage[0].wallMs, "ms");
  bench::reportFigure("sprites2000.minimal_gl_ms", gMinimal[0].wallMs, "ms");
  bench::reportFigure("sprites2000.sdl_renderer_ms", gSdl[0].wallMs, "ms");
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
  bench::reportFigure("sprites_small.stage_cpu_ms", gStage[1].cpuMs, "ms");
  bench::reportFigure("sprites_small.minimal_gl_cpu_ms", gMinimal[1].cpuMs, "ms");
  bench::reportFigure("sprites_small.sdl_renderer_cpu_ms", gSdl[1].cpuMs, "ms");
  bench::reportFigure("sprites_small.stage_over_minimal", ratio(gStage[1].cpuMs, gMinimal[1].cpuMs), "");
  bench::reportFigure("sprites_small.stage_over_sdl", ratio(gStage[1].cpuMs, gSdl[1].cpuMs), "");
  glWindow().renderer.reset();
  glWindow().view = nullptr;
  SDL_Quit();
  return 0;
}
