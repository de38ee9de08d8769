#pragma once
// The renderer of the SDL backend, shared by the window and the software
// canvas. Everything in engine/sdl runs on the main thread; no other folder of
// the engine, nor the launcher, includes SDL (it asks engine/sdl/platform.h).

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/renderer.h"
#include "engine/sdl/software_blits.h"
#include "engine/sdl/upright_copy.h"

namespace engine {

class TextureStore;

// A design point (origin bottom-left) -> output pixel (origin top-left), each
// axis stretched on its own so the design area covers the whole output.
SDL_FPoint designToPixel(Vec2 designPoint, Size designSize, Size outputSize);

// Draws through an SDL_Renderer, keeping a device copy of every texture it
// has drawn until that texture is gone. Upright quads (sprites, text, plain
// rectangles) are copies and fills; turned quads, ribbons and particles are
// triangles. On SDL's software renderer, upright copies are blitted onto its
// output by SoftwareBlits, and the device copies only draw triangles.
class SdlRenderer final : public Renderer {
 public:
  // renderer is not owned and must outlive this object. A software renderer
  // that draws into a surface of its own (not a window's) needs it as output.
  SdlRenderer(SDL_Renderer* renderer, Size designSize, SDL_Surface* output = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  // Design points across the output (the stage's design size).
  void setDesignSize(Size designSize) { design_ = designSize; }
  // Clears the output to black and takes its current pixel size; call at the
  // start of every frame. Device copies of textures that are gone go here.
  void beginFrame();
  // Frees every device copy; call before the SDL_Renderer is destroyed.
  void dropDeviceCopies();
  // Makes the device copy of every texture of the store that has none yet,
  // so that a picture first shown in play (a panel, a prompt, an effect)
  // makes none then; a store that gained no texture since costs nothing.
  // Call between frames.
  void prepareDeviceCopies(const TextureStore& store);
  void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) override;
  void drawQuads(const Texture* texture, const Vertex* corners, size_t quads) override;
  SDL_Renderer* device() const { return device_; }
  // Output pixels as of the last beginFrame.
  Size outputSize() const { return output_; }

 private:
  struct DeviceCopy {
    SDL_Texture* texture;
    std::weak_ptr<const void> life;  // the texture's: expired once it is gone
  };
  static bool quarterTurned(const SDL_Vertex* triangle);
  SDL_Texture* deviceCopyOf(const Texture& texture);
  SDL_Vertex toPixel(const Vertex& v) const;
  // Room in scratch_ for count vertices, grown ahead of a growing need.
  void reserveScratch(size_t count);
  // Draws scratch_ as triangles, then empties it.
  void drawScratch(SDL_Texture* texture);
  void submit(SDL_Texture* texture, size_t first, size_t count);
  // The quad of pixel corners bl, br, tr, tl as one, when a copy (or a fill,
  // without a texture) shows it as its triangles would.
  static std::optional<UprightCopy> upright(const Texture* texture, const SDL_Vertex* corners);
  void drawUpright(const Texture* texture, const UprightCopy& quad);
  SDL_Renderer* device_;
  std::unordered_map<uint64_t, DeviceCopy> copies_;  // by texture serial
  bool software_ = false;
  std::unique_ptr<SoftwareBlits> blits_;  // on SDL's software renderer, with its output known
  const TextureStore* preparedStore_ = nullptr;
  uint64_t preparedAdditions_ = 0;
  uint64_t preparedGeneration_ = 0;
  Size design_;
  Size output_;
  std::vector<SDL_Vertex> scratch_;
};

}  // namespace engine
