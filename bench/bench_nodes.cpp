// One frame of updating 10,000 nodes, each running a sequence of three actions.
#include <benchmark/benchmark.h>

#include <chrono>

#include "report.h"
#include "stage/actions.h"
#include "stage/director.h"
#include "stage/layer.h"
#include "stage/scene.h"

namespace {

using namespace stage;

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

void BM_Nodes10kUpdate(benchmark::State& state) {
  buildScene(10000);
  auto* director = Director::getInstance();
  for (auto _ : state) director->mainLoop(1.0 / 60);
  Director::destroyInstance();
}
BENCHMARK(BM_Nodes10kUpdate)->Unit(benchmark::kMillisecond);

// The headline figure: the median of many single frames.
void reportHeadline() {
  buildScene(10000);
  auto* director = Director::getInstance();
  std::vector<double> ms;
  for (int i = 0; i < 300; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    director->mainLoop(1.0 / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  bench::reportFigure("nodes10k.update_ms", ms[ms.size() / 2], "ms");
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
