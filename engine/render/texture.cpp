#include "engine/render/texture.h"

#include <atomic>
#include <optional>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"
#include "engine/render/texture_decode.h"

namespace engine {
namespace {
// A picture larger than this is a mistake in the asset tree, not a picture.
constexpr int kMaxSide = 8192;

uint64_t nextSerial() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

Texture::Texture(int width, int height, PixelBytes rgba, std::string name)
    : width_(width),
      height_(height),
      pixels_(std::move(rgba)),
      name_(std::move(name)),
      serial_(nextSerial()),
      life_(std::make_shared<const bool>(true)) {}

Texture* Texture::fromPixels(int width, int height, PixelBytes rgba, std::string name) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log::error("gfx", "%s: %zu bytes are not %d x %d RGBA pixels", name.c_str(), rgba.size(), width,
               height);
    return nullptr;
  }
  return autoreleased(new Texture(width, height, std::move(rgba), std::move(name)));
}

Texture* Texture::load(const std::string& path) {
  auto bytes = assets::readFile(path);
  if (!bytes) return nullptr;
  std::string error;
  std::optional<DecodedPicture> picture = decodePng(*bytes, kMaxSide, error);
  if (!picture) {
    log::error("gfx", "%s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  return fromPixels(picture->width, picture->height, std::move(picture->rgba), path);
}

Texture* TextureStore::get(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  if (failed_.contains(path)) return nullptr;
  Texture* texture = Texture::load(path);
  if (texture) {
    add(path, texture);
  } else {
    failed_.insert(path);
  }
  return texture;
}

void TextureStore::add(const std::string& path, Texture* texture) {
  failed_.erase(path);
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
  failed_.clear();
}

Texture* textureFromStage(const std::string& path) {
  return haveStage("a texture") ? services().textures->get(path) : nullptr;
}

bool textureLoadedInStage(const std::string& path) {
  return services().textures && services().textures->holds(path);
}

}  // namespace engine
