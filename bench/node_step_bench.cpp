// Cost of one stage step per node: 1,000 nodes, each running one action.
#include <benchmark/benchmark.h>

#include "engine/action/action.h"
#include "engine/stage/stage.h"

namespace {

void BM_StepNodesWithOneActionEach(benchmark::State& state) {
  const auto nodeCount = static_cast<int>(state.range(0));
  engine::Stage stage;
  engine::Scene* scene = engine::Scene::create();
  stage.runFirst(scene);
  for (int i = 0; i < nodeCount; ++i) {
    engine::Node* node = engine::Node::create();
    scene->addChild(node, i % 7);
    node->setPosition(static_cast<float>(i), 0);
    node->run(engine::forever(engine::sequence(
        {engine::moveTo(1.0f, {static_cast<float>(i), 540}), engine::moveTo(1.0f, {0, 0})})));
  }
  for (auto _ : state) stage.step();
  // Printed in seconds with an SI prefix: "85n" is 85 ns per node per step.
  state.counters["per_node_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * nodeCount,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepNodesWithOneActionEach)->Arg(1000);

}  // namespace
