#include "engine/render/texture.h"

#include <SDL2/SDL_image.h>

#include <unordered_set>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"

namespace engine {
namespace {
// A picture larger than this is a mistake in the asset tree, not a picture.
constexpr int kMaxSide = 8192;

// Every live texture, so a renderer going away can take its device copies back.
std::unordered_set<const Texture*>& liveTextures() {
  static auto* live = new std::unordered_set<const Texture*>();
  return *live;
}
}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), name_(std::move(name)) {
  liveTextures().insert(this);
}

Texture::~Texture() {
  liveTextures().erase(this);
  if (device_) SDL_DestroyTexture(device_);
  SDL_FreeSurface(surface_);
}

Texture* Texture::fromSurface(SDL_Surface* surface, std::string name) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    log::error("gfx", "%s: cannot convert pixels (%s)", name.c_str(), SDL_GetError());
    return nullptr;
  }
  auto* texture = new Texture(rgba, std::move(name));
  texture->autorelease();
  return texture;
}

Texture* Texture::load(const std::string& path) {
  auto bytes = assets::readFile(path);
  if (!bytes) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!surface) {
    log::error("gfx", "%s: not a readable PNG (%s)", path.c_str(), IMG_GetError());
    return nullptr;
  }
  if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) {
    log::error("gfx", "%s: %d x %d pixels is out of range", path.c_str(), surface->w, surface->h);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return fromSurface(surface, path);
}

SDL_Texture* Texture::deviceTexture(SDL_Renderer* renderer) const {
  if (device_ && deviceOwner_ == renderer) return device_;
  if (device_) SDL_DestroyTexture(device_);
  device_ = SDL_CreateTextureFromSurface(renderer, surface_);
  deviceOwner_ = renderer;
  if (device_) SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
  return device_;
}

void Texture::dropDeviceTextures(SDL_Renderer* renderer) {
  for (const Texture* texture : liveTextures()) {
    if (texture->deviceOwner_ != renderer || !texture->device_) continue;
    SDL_DestroyTexture(texture->device_);
    texture->device_ = nullptr;
    texture->deviceOwner_ = nullptr;
  }
}

Texture* TextureStore::get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  Texture* texture = Texture::load(path);
  if (texture) add(path, texture);
  return texture;
}

void TextureStore::add(const std::string& path, Texture* texture) {
  texture->retain();
  auto [it, inserted] = textures_.try_emplace(path, texture);
  if (!inserted) {
    it->second->release();
    it->second = texture;
  }
}

void TextureStore::removeUnused() {
  std::erase_if(textures_, [](auto& entry) {
    if (entry.second->refCount() > 1) return false;
    entry.second->release();
    return true;
  });
}

void TextureStore::clear() {
  for (auto& [path, texture] : textures_) texture->release();
  textures_.clear();
}

Texture* textureFromStage(const std::string& path) {
  return haveStage("a texture") ? services().textures->get(path) : nullptr;
}

}  // namespace engine
