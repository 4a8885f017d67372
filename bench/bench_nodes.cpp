// One frame of updating 10,000 nodes, each running a sequence of three actions,
// beside the same animation on flat arrays, and tearing such a scene down.
//
// Prints "bench nodes10k.update_ms", "nodes10k.limit_ms" (a flat array doing
// the engine's arithmetic, checked to give the engine's values to the bit),
// "nodes10k.update_over_limit", "nodes10k.simple_limit_ms" (a flat array doing
// the least this animation needs), "nodes10k.update_over_simple_limit" and
// "nodes10k.teardown_ms". Exits 1 when the exact model's values differ.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
// dispatch, one clock per node, and only the one axis each part changes. The
// least any engine could do for this animation.
struct SimpleNode {
  float x, y, scale, rotation;
  float fromX, fromY, fromScale, fromRotation;
  double time;  // seconds into the current 3 s cycle
  int part;     // the part running: 0 move, 1 scale, 2 rotate
};

struct SimpleCrowd {
  explicit SimpleCrowd(int count) : nodes(count) {
    for (int i = 0; i < count; ++i) {
      const float x = static_cast<float>(i % 1024), y = static_cast<float>(i % 768);
      nodes[i] = {x, y, 1, 0, x, y, 1, 0, 0, 0};
    }
  }
  static void apply(SimpleNode& n, float t) {
    switch (n.part) {
      case 0: n.x = n.fromX + 10 * t; break;
      case 1: n.scale = n.fromScale + (1.5f - n.fromScale) * t; break;
      default: n.rotation = n.fromRotation + 90 * t; break;
    }
  }
  static void begin(SimpleNode& n, int part) {
    n.part = part;
    n.fromX = n.x, n.fromY = n.y, n.fromScale = n.scale, n.fromRotation = n.rotation;
  }
  void step(double dt) {
    for (SimpleNode& n : nodes) {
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
  std::vector<SimpleNode> nodes;
};

// The animation as the engine defines it, on plain structs in one array: what
// each node and each of its actions keep, side by side, and the same
// arithmetic in the same order (the repeat-forever's, the sequence's and the
// part's clocks, a progress divided by the part's duration, moves and turns
// that add up with other moves, both axes, the node's dirty flag), so that
// every value comes out as the engine's to the bit (checked below). What is
// left out is what the engine needs beyond this one animation: objects of many
// kinds, their links and calls, and a list of actions any code may change.
struct ExactNode {
  // The node.
  Vec2 position;
  float scaleX = 1, scaleY = 1, rotation = 0;
  bool dirty = false;
  // The repeat-forever's clocks.
  double elapsed = 0, cycleTime = 0, innerTime = 0;
  // The sequence's clocks and its current part.
  double sequenceElapsed = 0, currentTime = 0;
  unsigned current = 0;
  bool currentStarted = false;
  // The parts: when each starts in the sequence, how long it lasts, the
  // running one's clock, and what each keeps from its start.
  double starts[3] = {0, 1, 2}, durations[3] = {1, 1, 1};
  double partElapsed = 0;
  Vec2 moveDelta{10, 0}, moveStart, moveEnd, moveDrift, moveWritten;
  float scaleToX = 1.5f, scaleToY = 1.5f, scaleStartX = 1, scaleStartY = 1;
  float turnAngle = 90, turnStart = 0, turnDrift = 0, turnWritten = 0;
};

struct ExactCrowd {
  static constexpr double kTolerance = Action::kTimeTolerance;

  explicit ExactCrowd(int count) : nodes(count) {
    for (int i = 0; i < count; ++i)
      nodes[i].position = Vec2(static_cast<float>(i % 1024), static_cast<float>(i % 768));
  }
  static float mix(float from, float to, float t) { return from * (1 - t) + to * t; }
  static Vec2 mix(Vec2 from, Vec2 to, float t) { return from * (1 - t) + to * t; }

  static void startPart(ExactNode& n) {
    n.partElapsed = 0;
    switch (n.current) {
      case 0:
        n.moveStart = n.position;
        n.moveEnd = n.moveStart + n.moveDelta;
        n.moveDrift = Vec2::ZERO;
        n.moveWritten = n.moveStart;
        break;
      case 1:
        n.scaleStartX = n.scaleX;
        n.scaleStartY = n.scaleY;
        break;
      default:
        n.turnStart = n.rotation;
        n.turnDrift = 0;
        n.turnWritten = n.turnStart;
        break;
    }
  }
  static void update(ExactNode& n, float t) {
    switch (n.current) {
      case 0:
        n.moveDrift += n.position - n.moveWritten;
        n.moveWritten = mix(n.moveStart, n.moveEnd, t) + n.moveDrift;
        n.position = n.moveWritten;
        break;
      case 1:
        n.scaleX = mix(n.scaleStartX, n.scaleToX, t);
        n.scaleY = mix(n.scaleStartY, n.scaleToY, t);
        break;
      default:
        n.turnDrift += n.rotation - n.turnWritten;
        n.turnWritten = n.turnStart + n.turnAngle * t + n.turnDrift;
        n.rotation = n.turnWritten;
        break;
    }
    n.dirty = true;
  }
  // The part's step; whether it is done.
  static bool stepPart(ExactNode& n, double dt) {
    n.partElapsed += dt;
    const double duration = n.durations[n.current];
    const double progress = n.partElapsed + kTolerance >= duration ? 1.0 : n.partElapsed / duration;
    update(n, static_cast<float>(std::clamp(progress, 0.0, 1.0)));
    return n.partElapsed + kTolerance >= duration;
  }
  // The sequence's step to `time`; whether it is done.
  static bool advanceSequence(ExactNode& n, double time) {
    n.sequenceElapsed = time;
    while (n.current < 3) {
      const double local = n.sequenceElapsed - n.starts[n.current];
      if (!n.currentStarted) {
        if (local + kTolerance < 0) return false;
        startPart(n);
        n.currentStarted = true;
        n.currentTime = 0;
      }
      const double delta = std::max(0.0, local - n.currentTime);
      n.currentTime = std::max(n.currentTime, local);
      if (!stepPart(n, delta)) return false;
      n.currentStarted = false;
      ++n.current;
    }
    return true;
  }
  static void step(ExactNode& n, double dt) {
    n.elapsed += dt;
    n.cycleTime += dt;
    const double cycle = n.starts[2] + n.durations[2];
    for (unsigned ended = 0;;) {
      const double delta = std::max(0.0, n.cycleTime - n.innerTime);
      n.innerTime = std::max(n.innerTime, n.cycleTime);
      if (!advanceSequence(n, n.sequenceElapsed + delta)) return;
      n.cycleTime -= cycle;
      n.innerTime = 0;
      n.sequenceElapsed = 0;
      n.current = 0;
      n.currentStarted = false;
      if (++ended >= Repeat::kMaxCyclesPerStep) return;
    }
  }
  void step(double dt) {
    for (ExactNode& n : nodes) step(n, dt);
  }
  std::vector<ExactNode> nodes;
};

// Whether the exact model and the engine's nodes hold the same values to the bit.
bool sameAsEngine(const ExactCrowd& crowd, const Layer& layer) {
  const auto& children = layer.getChildren();
  if (children.size() != crowd.nodes.size()) return false;
  for (size_t i = 0; i < children.size(); ++i) {
    const Node& a = *children[i];
    const ExactNode& b = crowd.nodes[i];
    if (a.getPosition().x != b.position.x || a.getPosition().y != b.position.y || a.getScaleX() != b.scaleX ||
        a.getScaleY() != b.scaleY || a.getRotation() != b.rotation)
      return false;
  }
  return true;
}

void BM_Nodes10kUpdate(benchmark::State& state) {
  buildScene(kNodes);
  auto* director = Director::getInstance();
  for (auto _ : state) director->mainLoop(kFrame);
  Director::destroyInstance();
}
BENCHMARK(BM_Nodes10kUpdate)->Unit(benchmark::kMillisecond);

// One frame of a flat model, kept from being optimised away.
template <typename Crowd>
void stepFlat(Crowd& crowd) {
  crowd.step(kFrame);
  benchmark::DoNotOptimize(crowd.nodes.data());
}

template <typename Crowd>
void BM_Nodes10kFlat(benchmark::State& state) {
  Crowd crowd(kNodes);
  for (auto _ : state) stepFlat(crowd);
}
BENCHMARK_TEMPLATE(BM_Nodes10kFlat, ExactCrowd)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Nodes10kFlat, SimpleCrowd)->Unit(benchmark::kMillisecond);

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
bool reportHeadline() {
  Layer* layer = buildScene(kNodes);
  auto* director = Director::getInstance();
  ExactCrowd exact(kNodes);
  SimpleCrowd simple(kNodes);
  std::vector<double> engine, limit, simpleLimit;
  for (int round = 0; round < 10; ++round) {
    engine.push_back(medianMs(30, [&] { director->mainLoop(kFrame); }));
    limit.push_back(medianMs(30, [&] { stepFlat(exact); }));
    simpleLimit.push_back(medianMs(30, [&] { stepFlat(simple); }));
  }
  // The limit is only a limit if it does the engine's work: after the same
  // frames, every node must be where the engine's is.
  if (!sameAsEngine(exact, *layer)) {
    std::fprintf(stderr, "bench_nodes: the flat model's nodes differ from the engine's\n");
    return false;
  }
  const auto median = [](std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
  };
  const double update = median(engine), exactMs = median(limit), simpleMs = median(simpleLimit);
  bench::reportFigure("nodes10k.update_ms", update, "ms");
  bench::reportFigure("nodes10k.limit_ms", exactMs, "ms");
  bench::reportFigure("nodes10k.update_over_limit", update / exactMs, "x");
  bench::reportFigure("nodes10k.simple_limit_ms", simpleMs, "ms");
  bench::reportFigure("nodes10k.update_over_simple_limit", update / simpleMs, "x");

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
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return reportHeadline() ? 0 : 1;
}
