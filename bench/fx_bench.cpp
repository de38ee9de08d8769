// Costs of the effects as the game meets them: making a particle system for
// each bullet, stepping and drawing a busy one every frame, drawing one again
// after a minute unseen, and posing an armature every frame.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "counting_renderer.h"
#include "engine/base/assets.h"
#include "engine/base/ref.h"
#include "engine/gfx/armature.h"
#include "engine/gfx/particles.h"
#include "engine/render/renderer.h"
#include "engine/stage/stage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A throw-away asset tree: a particle definition of 1000 particles that spray
// under gravity, and an armature of twelve parts with a tweened loop.
class BenchAssets {
 public:
  static constexpr int kParts = 12;

  BenchAssets() {
    root_ = fs::temp_directory_path() / ("flipside-fx-bench-" + std::to_string(getpid()));
    fs::create_directories(root_);
    SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(dot, nullptr, 0xffffffff);
    IMG_SavePNG(dot, (root_ / "dot.png").c_str());
    SDL_FreeSurface(dot);

    std::ofstream plist(root_ / "spray.plist");
    plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    auto real = [&](const char* key, double value) {
      plist << "<key>" << key << "</key><real>" << value << "</real>";
    };
    real("maxParticles", 1000), real("duration", -1), real("particleLifespan", 1.0);
    real("particleLifespanVariance", 0.3), real("angle", 90), real("angleVariance", 60);
    real("speed", 150), real("speedVariance", 50), real("gravityy", -300);
    real("radialAcceleration", 10), real("tangentialAcceleration", 20);
    real("startParticleSize", 12), real("finishParticleSize", 2), real("rotationEnd", 180);
    real("startColorRed", 1), real("startColorGreen", 0.6), real("startColorBlue", 0.2);
    real("startColorAlpha", 1), real("finishColorAlpha", 0);
    plist << "<key>textureFileName</key><string>dot.png</string></dict></plist>\n";

    std::ofstream json(root_ / "bench.ExportJson");
    json << R"({"armatures": {"bench": {"size": [100, 120], "parts": [)";
    for (int i = 0; i < kParts; ++i) {
      json << (i ? "," : "") << R"({"name": "p)" << i << R"(", "picture": "dot.png", "z": )" << i
           << "}";
    }
    json << R"(], "animations": {"run": {"loop": true, "tween": true, "frames": [)";
    for (int f = 0; f < 8; ++f) {
      json << (f ? "," : "") << R"({"duration": 0.05, "parts": {)";
      for (int i = 0; i < kParts; ++i) {
        json << (i ? "," : "") << "\"p" << i << "\": {\"position\": [" << f * 3 << ", " << i * 4
             << "], \"rotation\": " << f * 10 << "}";
      }
      json << "}}";
    }
    json << "]}}}}}\n";
    json.close();
    assets::setRoot(root_);
  }
  ~BenchAssets() { fs::remove_all(root_); }

 private:
  // The caches the benchmark reads belong to a stage; made before anything else.
  Stage stage_;
  fs::path root_;
};

BenchAssets& benchAssets() {
  static BenchAssets assets;
  return assets;
}

// Reading and checking a definition: done once for every bullet the skill fires.
void BM_ParticleSystemCreate(benchmark::State& state) {
  benchAssets();
  for (auto _ : state) {
    ParticleSystem* system = ParticleSystem::create("spray.plist");
    benchmark::DoNotOptimize(system);
    Stage::current()->releasePool().drain();
  }
}
BENCHMARK(BM_ParticleSystemCreate);

// One frame of a full system of 1000 particles: ageing, emitting and drawing.
void BM_ParticleSystemFrame(benchmark::State& state) {
  benchAssets();
  ParticleSystem* system = ParticleSystem::create("spray.plist");
  system->retain();
  system->setSeed(1);
  for (int i = 0; i < 120; ++i) system->update(1 / 60.0f);  // fill the pool
  CountingRenderer renderer;
  for (auto _ : state) {
    system->update(1 / 60.0f);
    system->draw(renderer, Transform::identity(), 255);
  }
  state.counters["particles"] = system->particleCount();
  system->release();
}
BENCHMARK(BM_ParticleSystemFrame);

// The first draw of a system of 1000 particles that moved with its emitter
// and was not drawn for a minute (the runner's aura between two skills): it
// takes the 3600 steps it owes then. The cost of seeing it again, in one frame.
void BM_ParticleSystemFirstDrawAfterAMinuteUnseen(benchmark::State& state) {
  benchAssets();
  ParticleSystem* system = ParticleSystem::create("spray.plist");
  system->retain();
  system->setSeed(1);
  system->setMotion(ParticleMotion::Grouped);
  CountingRenderer renderer;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 3600; ++i) system->update(1 / 60.0f);
    state.ResumeTiming();
    system->draw(renderer, Transform::identity(), 255);
  }
  state.counters["particles"] = system->particleCount();
  system->release();
}
BENCHMARK(BM_ParticleSystemFirstDrawAfterAMinuteUnseen)->Unit(benchmark::kMillisecond);

// One frame of an armature of twelve parts playing a tweened loop, drawn.
void BM_ArmatureFrame(benchmark::State& state) {
  benchAssets();
  Stage::current()->armatures().load("bench.ExportJson");
  Armature* armature = Armature::create("bench");
  armature->retain();
  armature->animation().play("run");
  CountingRenderer renderer;
  for (auto _ : state) {
    armature->update(1 / 60.0f);
    armature->visit(renderer, Transform::identity(), 255);
  }
  armature->release();
}
BENCHMARK(BM_ArmatureFrame);

}  // namespace
}  // namespace engine
