// The colouring canvas's two costly touches, on the whole game headless
// (Mesa's GLES2 through an EGL pbuffer, 1024 x 768):
// - a fill tap on picture 6 that ends on region 1, the sky under everything,
//   so it draws and reads back all 28 regions offscreen one after another;
// - one touch move of 40 points with the thick brush: 40 dabs into the
//   drawing layer and one flush, finished on the GPU (glFinish) inside the time.
//
// Prints "bench colour.fill_tap_picture6_ms V ms" and "bench colour.stroke40_ms V ms",
// the mean times of this run; a frame at 60 Hz has 16.7 ms.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

#include "AppDelegate.h"
#include "GameSetup.h"
#include "Globals.h"
#include "LevelRegistry.h"
#include "colouring/ColorView.h"
#include "level10.h"
#include "report.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/headless_runner.h"
#include "stage/log.h"
#include "stage/platform/headless_view.h"
#include "stage/recording_audio_backend.h"
#include "stage/renderer.h"

namespace {

using namespace stage;

double gFillMs = 0;
double gStrokeMs = 0;

// The game launched headless with a drawing view, on the canvas of picture 6.
struct Canvas {
  RefPtr<HeadlessView> view;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<HeadlessRunner> runner;
  ColorView* canvas = nullptr;

  Canvas() {
    view = HeadlessView::create("bench-colouring", {1024, 768});
    if (!view) return;
    Director::getInstance()->setOpenGLView(view);
    renderer = Renderer::create(view.get());
    if (!renderer) return;
    runner = std::make_unique<HeadlessRunner>(*createApplication());
    AudioEngine::getInstance().setBackend(std::make_unique<RecordingAudioBackend>([this] { return runner->now(); }));
    GameSetup setup;
    setup.assetsDir = BUSYDAY_ASSET_DIR;
    setup.clock = [this] { return runner->now(); };
    std::string error;
    if (!installGame(setup, &error)) return;
    registerLevels();
    runner->launch();
    Color_PainSelection = 6;
    Director::getInstance()->replaceScene(ColorView::createScene());
    runner->advance(1.2);
    Robot robot(*runner);
    canvas = robot.screen<ColorView>();
  }
};

Canvas& canvas() {
  static Canvas made;
  return made;
}

void BM_FillTapPicture6(benchmark::State& state) {
  Canvas& c = canvas();
  if (!c.canvas || c.canvas->regions() != 28) {
    state.SkipWithError("no canvas of picture 6 (no GL, or assets missing)");
    return;
  }
  const std::optional<Vec2> sky = regionTapPoints(*c.canvas)[1];
  if (!sky) {
    state.SkipWithError("region 1 of picture 6 shows no pixel of its own");
    return;
  }
  int64_t taps = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    c.runner->touchDown(*sky);
    c.runner->touchUp(*sky);
    ++taps;
  }
  gFillMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / taps;
  if (c.canvas->region(1)->getColor() != ColorView::paletteColour(1)) state.SkipWithError("the tap filled nothing");
}
BENCHMARK(BM_FillTapPicture6)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Stroke40(benchmark::State& state) {
  Canvas& c = canvas();
  if (!c.canvas) {
    state.SkipWithError("no canvas (no GL, or assets missing)");
    return;
  }
  // The thick brush, chosen as a child does; its colour panel slides in.
  const Vec2 tool = Robot::centreOf(c.canvas->toolButton(ColorView::ThickBrush));
  c.runner->tap(tool);
  c.runner->advance(1.5);
  const Vec2 from{400, 380}, to{440, 380};
  c.runner->touchDown(from);
  bool forth = true;
  int64_t strokes = 0;
  double ms = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    c.runner->touchMove(forth ? to : from);
    glFinish();
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    forth = !forth;
    ++strokes;
  }
  c.runner->touchUp(from);
  gStrokeMs = ms / strokes;
}
BENCHMARK(BM_Stroke40)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // llvmpipe's thread count decides a lot: fix it so runs on different machines compare.
  setenv("LP_NUM_THREADS", "2", 0);
  stage::setLogToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::reportFigure("colour.fill_tap_picture6_ms", gFillMs, "ms");
  bench::reportFigure("colour.stroke40_ms", gStrokeMs, "ms");
  return 0;
}
