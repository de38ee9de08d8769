#pragma once
// Pictures loaded from PNG files, kept in memory as 32-bit RGBA pixels and
// shared through a cache. A backend that draws them keeps its own copy on its
// device, remembered in the texture's device slot.

#include <SDL2/SDL.h>

#include <string>
#include <unordered_map>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Texture : public RefCounted {
 public:
  // Loads an asset-tree relative PNG; null (and one log line) when it cannot.
  static Texture* load(const std::string& path);
  // Takes ownership of a surface (converted to RGBA32); null when the surface is.
  static Texture* fromSurface(SDL_Surface* surface, std::string name);
  ~Texture() override;

  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  Size size() const { return Size(static_cast<float>(width()), static_cast<float>(height())); }
  // The asset path it came from, or the name it was given.
  const std::string& name() const { return name_; }
  // RGBA32 pixels, owned by the texture.
  SDL_Surface* surface() const { return surface_; }

  // A device copy made by a renderer; freed with the texture or when another
  // renderer takes the slot.
  SDL_Texture* deviceTexture(SDL_Renderer* renderer) const;
  // Frees every texture's device copy made on renderer; call it before
  // destroying that renderer, whose textures die with it.
  static void dropDeviceTextures(SDL_Renderer* renderer);

 private:
  Texture(SDL_Surface* surface, std::string name);
  SDL_Surface* surface_;
  std::string name_;
  mutable SDL_Texture* device_ = nullptr;
  mutable SDL_Renderer* deviceOwner_ = nullptr;
};

// Textures by asset path, loaded once; one store belongs to the stage.
class TextureStore {
 public:
  TextureStore() = default;
  ~TextureStore() { clear(); }
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;
  // The cached texture for path, loading it on first use; null when it cannot be loaded.
  Texture* get(const std::string& path);
  void add(const std::string& path, Texture* texture);
  // Drops every texture that nothing else holds.
  void removeUnused();
  void clear();

 private:
  std::unordered_map<std::string, Texture*> textures_;
};

// The stage's texture for path (TextureStore::get); null without a stage.
Texture* textureFromStage(const std::string& path);

}  // namespace engine
