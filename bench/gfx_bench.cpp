// Costs of the graphics layer as the game meets them: reading a sprite sheet
// at loading time, and per frame the ribbon, a HUD number and many sprites.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "counting_renderer.h"
#include "engine/base/assets.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/streak.h"
#include "engine/gfx/text.h"
#include "engine/render/renderer.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A throw-away asset tree: a 256 x 256 sheet of 16 x 16 frames (every other
// one rotated), a font with the ten digits, and a ribbon picture.
class BenchAssets {
 public:
  static constexpr int kFrames = 256;

  BenchAssets() {
    root_ = fs::temp_directory_path() / ("flipside-gfx-bench-" + std::to_string(getpid()));
    fs::create_directories(root_);
    writePng("sheet.png", 256, 256);
    writePng("font.png", 128, 16);
    writePng("ribbon.png", 8, 8);
    std::ofstream sheet(root_ / "sheet.plist");
    sheet << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
             "<key>frames</key><dict>";
    for (int i = 0; i < kFrames; ++i) {
      int x = 16 * (i % 16), y = 16 * (i / 16);
      sheet << "<key>f" << i << ".png</key><dict><key>frame</key><string>{{" << x << "," << y
            << "},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>"
            << (i % 2 ? "<true/>" : "<false/>")
            << "<key>sourceSize</key><string>{16,16}</string></dict>";
    }
    sheet << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
             "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n";
    std::ofstream font(root_ / "font.fnt");
    font << "common lineHeight=16 base=12 scaleW=128 scaleH=16 pages=1\n"
            "page id=0 file=\"font.png\"\nchars count=10\n";
    for (int d = 0; d < 10; ++d) {
      font << "char id=" << 48 + d << " x=" << 12 * d
           << " y=0 width=10 height=14 xoffset=0 yoffset=1 xadvance=11 page=0 chnl=15\n";
    }
    assets::setRoot(root_);
  }
  ~BenchAssets() {
    Stage::current()->frames().removeAll();
    Stage::current()->fonts().clear();
    Stage::current()->textures().clear();
    Stage::current()->releasePool().drain();
    fs::remove_all(root_);
  }

 private:
  // The caches the benchmark reads belong to a stage; made before anything else.
  Stage stage_;
  void writePng(const char* name, int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, 0xFFFFFFFF);
    IMG_SavePNG(surface, (root_ / name).c_str());
    SDL_FreeSurface(surface);
  }
  fs::path root_;
};

// Reading and checking the whole sheet (the texture stays cached).
void BM_ReadSheetOf256Frames(benchmark::State& state) {
  BenchAssets assets;
  for (auto _ : state) {
    Stage::current()->frames().removeAll();
    benchmark::DoNotOptimize(Stage::current()->frames().addSheet("sheet.plist"));
    Stage::current()->releasePool().drain();
  }
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * BenchAssets::kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadSheetOf256Frames);

// One game frame of the ribbon: a head moving 6.4 points a step (the scroll
// speed), 0.99 s of life, so about 60 points on the strip.
void BM_StreakUpdateAndDraw(benchmark::State& state) {
  BenchAssets assets;
  Streak* streak = Streak::create(0.99f, 1, 60, {255, 255, 0}, "ribbon.png");
  streak->retain();
  CountingRenderer renderer;
  float x = 0;
  for (auto _ : state) {
    x += 6.4f;
    streak->setPosition(x, 200 + 40 * std::sin(x / 100));
    streak->update(1.0f / 60);
    streak->visit(renderer, Transform::identity(), 255);
  }
  state.counters["points"] = static_cast<double>(streak->points().size());
  streak->release();
}
BENCHMARK(BM_StreakUpdateAndDraw);

// A HUD score refresh: a new six-digit string laid out and drawn.
void BM_TextSetStringAndDraw(benchmark::State& state) {
  BenchAssets assets;
  Text* text = Text::create("font.fnt", "0");
  text->retain();
  CountingRenderer renderer;
  int score = 100000;
  for (auto _ : state) {
    text->setString(std::to_string(score++));
    text->visit(renderer, Transform::identity(), 255);
  }
  text->release();
}
BENCHMARK(BM_TextSetStringAndDraw);

// Drawing a layer of sheet sprites, as the track's items are drawn.
void BM_DrawSprites(benchmark::State& state) {
  BenchAssets assets;
  Stage::current()->frames().addSheet("sheet.plist");
  Node* layer = Node::create();
  layer->retain();
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    Sprite* sprite = Sprite::fromFrameName("f" + std::to_string(i % 256) + ".png");
    sprite->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 540));
    sprite->setRotation(static_cast<float>(i % 360));
    layer->addChild(sprite);
  }
  CountingRenderer renderer;
  for (auto _ : state) layer->visit(renderer, Transform::identity(), 255);
  state.counters["per_sprite"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  layer->release();
}
BENCHMARK(BM_DrawSprites)->Arg(1000);

}  // namespace
}  // namespace engine
