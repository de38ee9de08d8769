#pragma once
// The renderer of the SDL backend, shared by the window and the software
// canvas. Everything in engine/sdl runs on the main thread; no other folder of
// the engine, nor the launcher, includes SDL (it asks engine/sdl/platform.h).

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace engine {

class TextureStore;

// A design point (origin bottom-left) -> output pixel (origin top-left), each
// axis stretched on its own so the design area covers the whole output.
SDL_FPoint designToPixel(Vec2 designPoint, Size designSize, Size outputSize);

// Draws through an SDL_Renderer, keeping a device copy of every texture it
// has drawn (on SDL's software renderer, one for each way it is drawn) until
// that texture is gone. Upright quads (sprites, text, plain rectangles) are
// copies and fills; turned quads, ribbons and particles are triangles.
class SdlRenderer final : public Renderer {
 public:
  // renderer is not owned and must outlive this object.
  SdlRenderer(SDL_Renderer* renderer, Size designSize);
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
  // A mirrored upright quad as the device draws it: the texels it shows,
  // stretched to the pixels it covers and mirrored.
  struct MirroredCopy {
    DeviceCopy copy;
    SDL_Rect source;
    int width, height;
    uint32_t way;  // how it is tinted
  };
  struct StretchScratch {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  static bool quarterTurned(const SDL_Vertex* triangle);
  // The device copy for one way of drawing the picture (one for all but on
  // the software renderer).
  SDL_Texture* deviceCopyOf(const Texture& texture, uint32_t way);
  SDL_Vertex toPixel(const Vertex& v) const;
  // Draws scratch_ as triangles, then empties it.
  void drawScratch(SDL_Texture* texture);
  void submit(SDL_Texture* texture, size_t first, size_t count);
  // An upright quad: the texels it shows, the pixels it covers, its mirroring.
  struct Upright {
    SDL_Rect source;
    SDL_FRect target;
    SDL_RendererFlip flip;
    SDL_Color color;
  };
  // The quad of pixel corners bl, br, tr, tl as one, when a copy (or a fill,
  // without a texture) shows it as its triangles would.
  static std::optional<Upright> upright(const Texture* texture, const SDL_Vertex* corners);
  void drawUpright(const Texture* texture, const Upright& quad);
  // SDL's software renderer makes and frees scratch pictures for every
  // mirrored copy; a plain copy of what its mirrored copy drew needs none.
  // One for each part of a picture shown mirrored at a pixel size and way of
  // tinting, drawn the first time; null when the device cannot draw into a
  // picture.
  SDL_Texture* mirroredCopyOf(const Texture& texture, const Upright& quad);
  // False when the device cannot draw into a picture: then SDL stretches it.
  bool drawStretchedPastAnEdge(const Texture& texture, const Upright& quad);
  void dropMirroredCopies();
  SDL_Renderer* device_;
  std::unordered_map<uint64_t, DeviceCopy> copies_;  // by texture serial * ways + way
  // By texture serial * 4 + flip.
  std::unordered_map<uint64_t, std::vector<MirroredCopy>> mirrors_;
  bool software_ = false;
  const TextureStore* preparedStore_ = nullptr;
  uint64_t preparedAdditions_ = 0;
  Size design_;
  Size output_;
  std::vector<SDL_Vertex> scratch_;
  std::array<StretchScratch, 4> stretchScratch_{};  // by way of tinting
};

}  // namespace engine
