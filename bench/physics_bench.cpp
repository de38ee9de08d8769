// One physics step as the game has it: a runner box bobbing at a fixed x while
// a track of item outlines scrolls past at 384 points per second.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/stage/stage.h"

namespace engine {
namespace {

constexpr float kSpacing = 40;       // points between item centres
constexpr float kScrollStep = 6.4f;  // 384 points per second at 60 steps per second

PhysicsBody* reporting(PhysicsBody* body) {
  body->setCategories(1);
  body->setCollidesWith(1);
  body->setReportsWith(1);
  return body;
}

Node* nodeWith(PhysicsBody* body, Vec2 centre) {
  Node* node = Node::create();
  node->setContentSize(body->size());
  node->setAnchor({0.5f, 0.5f});
  node->setPosition(centre);
  setPhysicsBody(node, body);
  return node;
}

// range(0) bodies: one runner box and the rest item outlines; range(1) 1 when
// the world sees the bodies from the track's frame, 0 from the scene's.
void BM_PhysicsStepScrollingTrack(benchmark::State& state) {
  Stage stage;
  PhysicsScene* scene = PhysicsScene::create();
  stage.runFirst(scene);
  int64_t begins = 0;
  ContactListener* listener = ContactListener::create();
  listener->onBegin = [&](const Contact&) {
    ++begins;
    return false;
  };
  Stage::current()->input().addListener(listener, scene);

  Node* track = Node::create();
  scene->addChild(track);
  if (state.range(1)) scene->physicsWorld()->setFrame(track);
  const int items = static_cast<int>(state.range(0)) - 1;
  const float loop = items * kSpacing;
  for (int i = 0; i < items; ++i) {
    // Coins, obstacles and tall tutorial triggers at the heights the runner visits.
    Size size = i % 7 == 0 ? Size(30, 200) : Size(32, 32);
    float y = 160 + static_cast<float>((i * 37) % 5) * 40;
    track->addChild(nodeWith(reporting(PhysicsBody::outline(size, 1)), {300 + i * kSpacing, y}));
  }
  Node* runner = nodeWith(reporting(PhysicsBody::box({40, 60})), {230, 185});
  scene->addChild(runner);
  Stage::current()->releasePool().drain();

  int step = 0;
  for (auto _ : state) {
    track->setPositionX(track->position().x - kScrollStep);
    for (Node* item : track->children()) {
      if (item->position().x + track->position().x < -100)
        item->setPositionX(item->position().x + loop);
    }
    runner->setPositionY(185 + 150 * std::sin(static_cast<float>(step++) * 0.05f));
    scene->stepWorld(1.0f / 60);
  }
  state.counters["bodies"] = static_cast<double>(scene->physicsWorld()->bodyCount());
  state.counters["begins_per_step"] = static_cast<double>(begins) / static_cast<double>(step);
}
BENCHMARK(BM_PhysicsStepScrollingTrack)
    ->ArgsProduct({{30, 100, 300}, {0, 1}})
    ->ArgNames({"bodies", "trackFrame"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
