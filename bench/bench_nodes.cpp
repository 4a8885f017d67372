// One frame of updating 10,000 nodes, each running a sequence of three actions,
// beside the same work done on a flat array (the limit an engine could reach),
// and tearing such a scene down.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "report.h"
#include "stage/actions.h"
#include "stage/director.h"
#include "stage/layer.h"
#include "stage/scene.h"

namespace {

using namespace stage;

constexpr int kNodes = 10000;
constexpr double kFrame = 1.0 / 60;

Layer* buildScene(int count) {
  Director::destroyInstance();
  auto scene = Scene::create();
  auto layer = Layer::create();
  scene->addChild(layer);
  for (int i = 0; i < count; ++i) {
    auto node = Node::create();
    node->setPosition(static_cast<float>(i % 1024), static_cast<float>(i % 768));
    // Long enough that no sequence ends during the measurement.
    node->runAction(RepeatForever::create(Sequence::create(MoveBy::create(1.0f, {10, 0}), ScaleTo::create(1.0f, 1.5f),
                                                           RotateBy::create(1.0f, 90))));
    layer->addChild(node);
  }
  Director::getInstance()->runWithScene(scene);
  return layer.get();
}

// The same animation on plain structs in one array: no tree, no objects, no
// dispatch. Each node keeps what the three actions would keep (start values,
// its clock), so the arithmetic per frame is the engine's.
struct FlatNode {
  float x, y, scale, rotation;
  float fromX, fromY, fromScale, fromRotation;
  double time;  // seconds into the current 3 s cycle
  int part;     // the part running: 0 move, 1 scale, 2 rotate
};

struct FlatCrowd {
  explicit FlatCrowd(int count) : nodes(count) {
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(i % 1024), y = static_cast<float>(i % 768);
      nodes[i] = {x, y, 1, 0, x, y, 1, 0, 0, 0};
    }
  }
  static void apply(FlatNode& n, float t) {
    switch (n.part) {
      case 0: n.x = n.fromX + 10 * t; break;
      case 1: n.scale = n.fromScale + (1.5f - n.fromScale) * t; break;
      default: n.rotation = n.fromRotation + 90 * t; break;
    }
  }
  static void begin(FlatNode& n, int part) {
    n.part = part;
    n.fromX = n.x, n.fromY = n.y, n.fromScale = n.scale, n.fromRotation = n.rotation;
  }
  void step(double dt) {
    for (FlatNode& n : nodes) {
      n.time += dt;
      // A part that ends in this frame makes its last update at 1, as the engine's.
      while (n.part < 3 && n.time + 1e-4 >= n.part + 1) {
        apply(n, 1);
        begin(n, n.part + 1);
      }
      if (n.part == 3) {
        n.time -= 3;
        begin(n, 0);
      }
      apply(n, static_cast<float>(std::clamp(n.time - n.part, 0.0, 1.0)));
    }
  }
  std::vector<FlatNode> nodes;
};

void BM_Nodes10kUpdate(benchmark::State& state) {
  buildScene(kNodes);
  auto* director = Director::getInstance();
  for (auto _ : state) director->mainLoop(kFrame);
  Director::destroyInstance();
}
BENCHMARK(BM_Nodes10kUpdate)->Unit(benchmark::kMillisecond);

void BM_Nodes10kFlatLimit(benchmark::State& state) {
  FlatCrowd crowd(kNodes);
  for (auto _ : state) {
    crowd.step(kFrame);
    benchmark::DoNotOptimize(crowd.nodes.data());
  }
}
BENCHMARK(BM_Nodes10kFlatLimit)->Unit(benchmark::kMillisecond);

void BM_Nodes10kTeardown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Layer* layer = buildScene(kNodes);
    state.ResumeTiming();
    layer->removeAllChildren();
  }
  Director::destroyInstance();
}
BENCHMARK(BM_Nodes10kTeardown)->Unit(benchmark::kMillisecond)->Iterations(3);

template <typename F>
double medianMs(int frames, F&& frame) {
  std::vector<double> ms;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// The headline figures: medians of many single frames, the engine's and the
// flat array's interleaved in rounds so that both see the same machine load.
void reportHeadline() {
  buildScene(kNodes);
  auto* director = Director::getInstance();
  FlatCrowd crowd(kNodes);
  std::vector<double> engine, flat;
  for (int round = 0; round < 10; ++round) {
    engine.push_back(medianMs(30, [&] { director->mainLoop(kFrame); }));
    flat.push_back(medianMs(30, [&] {
      crowd.step(kFrame);
      benchmark::DoNotOptimize(crowd.nodes.data());
    }));
  }
  std::sort(engine.begin(), engine.end());
  std::sort(flat.begin(), flat.end());
  const double update = engine[engine.size() / 2], limit = flat[flat.size() / 2];
  bench::reportFigure("nodes10k.update_ms", update, "ms");
  bench::reportFigure("nodes10k.limit_ms", limit, "ms");
  bench::reportFigure("nodes10k.update_over_limit", update / limit, "x");

  std::vector<double> teardown;
  for (int i = 0; i < 3; ++i) {
    Layer* layer = buildScene(kNodes);
    const auto t0 = std::chrono::steady_clock::now();
    layer->removeAllChildren();
    teardown.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(teardown.begin(), teardown.end());
  bench::reportFigure("nodes10k.teardown_ms", teardown[1], "ms");
  Director::destroyInstance();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  reportHeadline();
  return 0;
}
