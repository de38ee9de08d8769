// The property-list reader and its two users: the document parser itself,
// the sprite-sheet reader and the particle-definition reader, all on the same
// bundle (the list, the pictures it names). A definition that loads is also
// run for a few seconds and drawn, since its ranges promise a sane system.
#include <cmath>

#include "engine/gfx/particle_config.h"
#include "engine/gfx/particles.h"
#include "engine/render/plist.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/sprite_sheet.h"
#include "engine/render/texture.h"
#include "fuzz_support.h"

namespace {

using engine::Rect;

class NullRenderer : public engine::Renderer {
 public:
  void drawTriangles(const engine::Texture*, const engine::Vertex* vertices,
                     size_t count) override {
    FUZZ_CHECK(count % 3 == 0);
    // Every number of a definition is bounded, so two seconds of it stay finite.
    for (size_t i = 0; i < count; ++i) {
      const engine::Vertex& v = vertices[i];
      FUZZ_CHECK(std::isfinite(v.position.x) && std::isfinite(v.position.y));
      FUZZ_CHECK(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
    }
  }
};

void checkSheet(const engine::SheetFrames& frames) {
  for (const auto& [name, frame] : frames) {
    FUZZ_CHECK(!name.empty() && frame != nullptr && frame->texture() != nullptr);
    Rect region = frame->textureRegion();
    FUZZ_CHECK(region.minX() >= 0 && region.minY() >= 0);
    FUZZ_CHECK(region.maxX() <= frame->texture()->size().width);
    FUZZ_CHECK(region.maxY() <= frame->texture()->size().height);
  }
}

void runParticles() {
  engine::ParticleSystem* system = engine::ParticleSystem::create("main.plist");
  if (!system) return;
  NullRenderer renderer;
  for (int step = 0; step < 120; ++step) {
    system->update(1.0f / 60);
    FUZZ_CHECK(system->particleCount() >= 0 && system->particleCount() <= system->capacity());
    if (step % 30 == 0) system->draw(renderer, engine::Transform::identity(), 255);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  fuzz::ScratchTree::instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bundle = fuzz::bytesOf(data, size);
  std::string error;
  engine::plist::parse(bundle.substr(0, bundle.find("\n@@ ")), &error);

  fuzz::ScratchTree& tree = fuzz::ScratchTree::instance();
  tree.fill(bundle, "main.plist");
  if (auto frames = engine::readSpriteSheet("main.plist", "")) checkSheet(*frames);
  if (auto config = engine::loadParticleConfig("main.plist")) {
    FUZZ_CHECK(config->maxParticles >= 1 &&
               config->maxParticles <= engine::ParticleSystem::kMaxParticles);
    FUZZ_CHECK(config->life > 0);
    runParticles();
  }
  tree.clear();
  return 0;
}
