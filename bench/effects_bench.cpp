// The busiest moment the effects can make: every armature effect, every burst
// and a volley of bullets started at once, then a second of frames stepped
// and drawn on the built assets, until everything has gone.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "counting_renderer.h"
#include "engine/base/assets.h"
#include "engine/gfx/armature.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "track/particle_effect.h"

namespace {

// Bullets in one volley: a skill fired at a screenful of hazards.
constexpr int kBullets = 12;
constexpr int kFramesPerSecond = 60;

void startEverything(engine::Node* layer) {
  for (int type = EFFECT_BULLET; type <= EFFECT_GETTILI; ++type) {
    ParticleEffect::creatEffectWithLayer(layer, {480, 270}, static_cast<EffectType>(type));
  }
  for (EffectType burst : {EFFECT_BULLET, EFFECT_DEAD, EFFECT_TIPS}) {
    ParticleEffect::showStarParticleEffect(layer, {600, 300}, burst);
  }
  // The track's fire joins in where its definition is built.
  if (engine::assets::exists("particle/fire.plist")) {
    ParticleEffect::showStarParticleEffect(layer, {600, 300}, EFFECT_FIRE);
  }
  for (int i = 0; i < kBullets; ++i) {
    engine::Node* target = engine::Node::create();
    target->setPosition(500.0f + 50.0f * static_cast<float>(i), 150.0f + 30.0f * static_cast<float>(i));
    layer->addChild(target);
    layer->addChild(ParticleEffect::creatAutoAttWithLayer(nullptr, target, {230, 200}), 2);
  }
}

void BM_EveryEffectAtOnceForASecond(benchmark::State& state) {
  engine::Stage stage;
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::KeyValueStore::instance().open(FLIPSIDE_BUILD_DIR "/bench-profile");
  engine::Stage::current()->armatures().load("effection/Effection.ExportJson");
  engine::Scene* scene = engine::Scene::create();
  stage.runFirst(scene);
  engine::CountingRenderer renderer;
  size_t peakChildren = 0;
  for (auto _ : state) {
    engine::Node* layer = engine::Node::create();
    scene->addChild(layer);
    startEverything(layer);
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
      stage.step();
      stage.draw(renderer);
      peakChildren = std::max(peakChildren, layer->children().size());
    }
    layer->removeFromParent(true);
  }
  // Frames stepped and drawn per second of processor time: its inverse is a frame's cost.
  state.counters["frames"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFramesPerSecond, benchmark::Counter::kIsRate);
  state.counters["peakNodes"] = static_cast<double>(peakChildren);
  state.counters["vertices/frame"] = static_cast<double>(renderer.total) /
                                     static_cast<double>(state.iterations() * kFramesPerSecond);
}
BENCHMARK(BM_EveryEffectAtOnceForASecond)->Unit(benchmark::kMillisecond);

}  // namespace
