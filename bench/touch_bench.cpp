// Cost of one touch (its beginning and its end) in a scene the size of a
// run's: 2,300 nodes in layers, with the handful of touch listeners a run
// has (the buttons and the panels), one of them claiming the touch.
#include <benchmark/benchmark.h>

#include "engine/input/input.h"
#include "engine/stage/stage.h"

namespace {

void BM_TouchInARunSizedScene(benchmark::State& state) {
  constexpr int kLayers = 23;
  constexpr int kNodesPerLayer = 99;
  constexpr int kListeners = 8;
  engine::Stage stage;
  engine::Scene* scene = engine::Scene::create();
  stage.runFirst(scene);
  for (int layer = 0; layer < kLayers; ++layer) {
    engine::Node* holder = engine::Node::create();
    scene->addChild(holder, layer - 2);
    for (int i = 0; i < kNodesPerLayer; ++i) holder->addChild(engine::Node::create(), i % 5 - 1);
  }
  for (int i = 0; i < kListeners; ++i) {
    engine::Node* layer = scene->children()[static_cast<size_t>(i * 3)];
    auto* listener = engine::TouchListener::create();
    listener->onBegan = [claims = i == 0](const engine::Touch&) { return claims; };
    listener->onEnded = [](const engine::Touch&) {};
    stage.input().addListener(listener, layer->children()[static_cast<size_t>(i * 11)]);
  }
  engine::Touch touch;
  for (auto _ : state) {
    stage.input().dispatchTouch(engine::TouchPhase::Began, touch, scene);
    stage.input().dispatchTouch(engine::TouchPhase::Ended, touch, scene);
  }
}
BENCHMARK(BM_TouchInARunSizedScene);

}  // namespace
