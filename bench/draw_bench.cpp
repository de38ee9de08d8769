// Drawing cost of one frame of the engine showcase with 200 extra sprites:
// through SDL's software renderer (what pictures use, no display needed) and
// through a window's renderer where a display is there (skipped otherwise).

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/assets.h"
#include "engine/gfx/sprite.h"
#include "engine/render/texture.h"
#include "engine/sdl/sdl_window.h"
#include "engine/sdl/software_canvas.h"
#include "engine/stage/stage.h"
#include "showcase/showcase.h"

namespace {

constexpr int kExtraSprites = 200;

// The showcase one second in, with kExtraSprites stars turning, tinted and faded.
std::unique_ptr<engine::Stage> busyShowcase() {
  auto stage = std::make_unique<engine::Stage>();
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::Scene* scene = flipside::demo::firstScene();
  for (int i = 0; i < kExtraSprites; ++i) {
    engine::Sprite* star = engine::Sprite::create("demo/star.png");
    if (!star) break;
    star->setPosition(static_cast<float>(24 + (i * 37) % 920),
                      static_cast<float>(20 + (i * 53) % 500));
    star->setScale(0.4f + static_cast<float>(i % 5) * 0.1f);
    star->setColor({255, static_cast<uint8_t>(120 + i % 136), 200});
    star->setOpacity(static_cast<uint8_t>(120 + i % 136));
    star->run(engine::forever(engine::rotateBy(1.0f + static_cast<float>(i % 3), 360)));
    scene->addChild(star, 2);
  }
  stage->runFirst(scene);
  stage->advance(1.0);
  return stage;
}

void BM_ShowcaseSoftwareCanvas(benchmark::State& state) {
  auto stage = busyShowcase();
  auto canvas = engine::SoftwareCanvas::create(stage->designSize());
  if (!canvas) {
    state.SkipWithError("no software canvas");
    return;
  }
  for (auto _ : state) {
    canvas->draw(*stage);
    benchmark::DoNotOptimize(canvas->surface()->pixels);
  }
  state.SetLabel("960x540, " + std::to_string(kExtraSprites) + " extra sprites");
}
BENCHMARK(BM_ShowcaseSoftwareCanvas)->Unit(benchmark::kMillisecond);

// The scenery of a run: three pictures wider than the screen at scrolled
// offsets, and kExtraSprites upright stars (state.range(0) == 0) or the same
// stars turned by half a degree (1), which the software renderer cannot copy
// and draws as triangles.
void BM_SceneryOnTheSoftwareCanvas(benchmark::State& state) {
  engine::Stage stage;
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::Scene* scene = engine::Scene::create();
  for (int strip = 0; strip < 3; ++strip) {
    engine::PixelBytes rgba(1280 * 540 * 4, static_cast<uint8_t>(60 + strip * 60));
    engine::Texture* wide = engine::Texture::fromPixels(1280, 540, std::move(rgba), "strip");
    engine::Sprite* picture = engine::Sprite::fromTexture(wide);
    picture->setAnchor({0, 0});
    picture->setPosition(-137.5f * static_cast<float>(strip + 1), 0);
    scene->addChild(picture);
  }
  const bool turned = state.range(0) == 1;
  for (int i = 0; i < kExtraSprites; ++i) {
    engine::Sprite* star = engine::Sprite::create("demo/star.png");
    if (!star) break;
    star->setPosition(static_cast<float>(24 + (i * 37) % 920),
                      static_cast<float>(20 + (i * 53) % 500));
    if (turned) star->setRotation(0.5f);
    scene->addChild(star, 2);
  }
  stage.runFirst(scene);
  stage.step();
  auto canvas = engine::SoftwareCanvas::create(stage.designSize());
  if (!canvas) {
    state.SkipWithError("no software canvas");
    return;
  }
  for (auto _ : state) {
    canvas->draw(stage);
    benchmark::DoNotOptimize(canvas->surface()->pixels);
  }
  state.SetLabel(std::string("3 wide pictures, ") + std::to_string(kExtraSprites) +
                 (turned ? " turned stars (triangles)" : " upright stars (copies)"));
}
BENCHMARK(BM_SceneryOnTheSoftwareCanvas)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ShowcaseWindow(benchmark::State& state) {
  auto stage = busyShowcase();
  auto window = engine::SdlWindow::open({960, 540, false}, stage->designSize());
  if (!window) {
    state.SkipWithError("no display for a window");
    return;
  }
  for (auto _ : state) {
    window->present(*stage);
    SDL_PumpEvents();
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  state.SetLabel(std::string(driver ? driver : "?") +
                 (window->isAccelerated() ? ", accelerated" : ", software"));
  stage.reset();  // its textures go before the window's renderer
}
BENCHMARK(BM_ShowcaseWindow)->Unit(benchmark::kMillisecond);

}  // namespace
