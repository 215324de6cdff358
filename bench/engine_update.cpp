// One frame's update of a busy scene: 500 nodes, 300 running actions, 20 timers.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/backends/headless/HeadlessRunner.h"

namespace {

// Picks one of five kinds of action by i % 5, so the 300 calls below give 60 of each; i = 7 gives
// the rotation. Four kinds repeat forever, and the last runs 10000 rounds of 1.5 s, 15000 s of
// scene time.
fw::ActionPtr busyAction(int i) {
  using namespace fw;
  const float x = static_cast<float>(i % 700);
  switch (i % 5) {
    case 0:
      return repeatForever(sequence(moveTo(0.5, {x, 100}), moveTo(0.7, {x, 900})));
    case 1:
      return repeatForever(sequence(scaleTo(0.3, 0.8f), scaleTo(0.3, 1.0f)));
    case 2:
      return repeatForever(sequence(rotateTo(0.5, -10), rotateTo(0.6, 10)));
    case 3:
      return repeatForever(
          sequence(easeBackOut(scaleTo(0.5, 1.2f)), fadeTo(0.4, 128), fadeIn(0.4)));
    default:
      return repeat(sequence(place({x, 0}), show(), moveTo(1.0, {x, 500}), hide(), delayTime(0.5),
                             callFunc([] {})),
                    10000);
  }
}

void BM_EngineUpdate(benchmark::State& state) {
  fw::HeadlessRunner runner;
  auto scene = fw::Scene::create();
  fw::Layer* layer = scene->addChild(fw::Layer::create());
  std::vector<fw::Node*> nodes;
  // 499 nodes under the layer: 50 groups of a parent and 9 children (the layer is the 500th).
  for (int g = 0; g < 50 && nodes.size() < 499; ++g) {
    fw::Node* parent = layer->addChild(fw::Node::create());
    nodes.push_back(parent);
    // The size check cuts only the last group short: 49 full groups make 490 nodes, then a parent
    // and 8 children reach 499.
    for (int c = 0; c < 9 && nodes.size() < 499; ++c) {
      nodes.push_back(parent->addChild(fw::Node::create(), c % 3 - 1));
    }
  }
  // Spreads the actions so that no node gets two: i = 1 gives index 1, i = 2 gives 3 and i = 299
  // gives 497.
  for (int i = 0; i < 300; ++i)
    nodes[static_cast<std::size_t>(i) * 499 / 300]->runAction(busyAction(i));
  // Timers that keep rescheduling themselves, so 20 are always pending.
  std::vector<std::function<void(float)>> timers(20);
  // Delays run from 0.1 s to 1.05 s, and the highest node index is 19 * 17 = 323.
  for (int i = 0; i < 20; ++i) {
    fw::Node* n = nodes[static_cast<std::size_t>(i) * 17];
    const std::string key = "timer" + std::to_string(i);
    const float delay = 0.1f + 0.05f * static_cast<float>(i);
    // The callback finds itself through the reference to timers when it fires, because its slot is
    // still empty while the lambda is built. The vector must keep its size and outlive the ticks.
    timers[static_cast<std::size_t>(i)] = [n, key, delay, &timers, i](float) {
      n->scheduleOnce(timers[static_cast<std::size_t>(i)], delay, key);
    };
    n->scheduleOnce(timers[static_cast<std::size_t>(i)], delay, key);
  }
  fw::Director& director = runner.engine().director();
  director.runWithScene(scene);
  for (int i = 0; i < 120; ++i) director.tick();  // past the first restarts

  for (auto _ : state) director.tick();
  state.counters["actions"] = 300;
  state.counters["timers"] = 20;
}

BENCHMARK(BM_EngineUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
