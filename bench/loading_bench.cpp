// The menu's loading step: the shared sheets and armatures, the profile and a
// new game scene, in one frame. Every iteration starts from empty caches, as
// the first start of the app's life does.
#include <benchmark/benchmark.h>

#include "engine/audio/audio.h"
#include "engine/base/assets.h"
#include "engine/gfx/armature.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "menu/load_scene.h"

namespace {

void BM_LoadingStep(benchmark::State& state) {
  engine::Stage stage;
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::KeyValueStore::instance().open(FLIPSIDE_BUILD_DIR "/bench-profile");
  engine::Scene* menu = LoadScene::scene();
  stage.runFirst(menu);
  auto* loader = static_cast<LoadScene*>(menu->children()[0]);
  for (auto _ : state) {
    state.PauseTiming();
    engine::Stage::current()->frames().removeAll();
    engine::Stage::current()->armatures().clear();
    engine::Stage::current()->textures().clear();
    state.ResumeTiming();
    loader->doLoading();
    state.PauseTiming();
    stage.step();  // the new scene is released with the next replacement's pool drain
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadingStep)->Unit(benchmark::kMillisecond);

}  // namespace
