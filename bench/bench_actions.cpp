// Building and stepping the action trees the game runs most: the hint hand's
// repeated slide (an instant, an eased move, a fade, an instant, repeated) and
// a squash pulse repeated for ever, each on its own node.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "report.h"
#include "stage/action_manager.h"
#include "stage/actions.h"
#include "stage/node.h"

namespace {

using namespace stage;

RefPtr<Action> handSlide() {
  return Sequence::create(
      DelayTime::create(0.5f), Place::create({100, 100}),
      Repeat::create(Sequence::create(FadeTo::create(0, 255), EaseBackOut::create(MoveTo::create(1.0f, {400, 300})),
                                      FadeTo::create(0.5f, 0), MoveTo::create(0, {100, 100})),
                     UINT_MAX),
      FadeTo::create(0, 0), Place::create({10000, 10000}));
}

RefPtr<Action> pulse() {
  return RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 0.9f, 1.1f), ScaleTo::create(0.1f, 1.1f, 0.9f),
                                                CallFunc::create([] {})));
}

struct Crowd {
  explicit Crowd(int count) {
    for (int i = 0; i < count; ++i) {
      nodes.push_back(Node::create());
      manager.addAction(i % 2 ? handSlide() : pulse(), nodes.back().get(), false);
    }
  }
  ActionManager manager;
  std::vector<RefPtr<Node>> nodes;
};

void BM_Build(benchmark::State& state) {
  for (auto _ : state) {
    auto action = handSlide();
    benchmark::DoNotOptimize(action.get());
  }
}
BENCHMARK(BM_Build);

void BM_Step10kNodes(benchmark::State& state) {
  Crowd crowd(10000);
  for (auto _ : state) crowd.manager.update(1.0 / 60);
}
BENCHMARK(BM_Step10kNodes)->Unit(benchmark::kMillisecond);

// One frame of 10 s, as after a stall: every repeat runs tens of cycles.
void BM_LongFrame10kNodes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Crowd crowd(10000);
    state.ResumeTiming();
    crowd.manager.update(10.0);
  }
}
BENCHMARK(BM_LongFrame10kNodes)->Unit(benchmark::kMillisecond)->Iterations(5);

// The headline figure: the median of many single frames of 10,000 nodes.
void reportHeadline() {
  Crowd crowd(10000);
  std::vector<double> ms;
  for (int i = 0; i < 300; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    crowd.manager.update(1.0 / 60);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  bench::reportFigure("actions10k.step_ms", ms[ms.size() / 2], "ms");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  reportHeadline();
  benchmark::Shutdown();
  return 0;
}
