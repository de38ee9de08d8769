/*
 * Builds textures from PNG files or raw pixels and shares them through a store. get turns a path
 * into the file of the drawn set and remembers the pairing; getFile loads that file and remembers
 * failures as well. The store owns one reference to each texture it keeps. When the set changes,
 * pixels are swapped inside the existing objects, so pointers held elsewhere stay valid.
 */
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

// Atomic, so textures made on different threads cannot share a number. The first is 1; 0 is not
// given out.
uint64_t nextSerial() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

Texture::Texture(int width, int height, PixelBytes rgba, std::string name, float scale)
    : width_(width),
      height_(height),
      scale_(scale),
      pixels_(std::move(rgba)),
      name_(std::move(name)),
      serial_(nextSerial()),
      life_(std::make_shared<const bool>(true)) {}

Texture* Texture::fromPixels(int width, int height, PixelBytes rgba, std::string name,
                             float scale) {
  // !(scale > 0) refuses NaN as well as zero and negative scales. The sides are checked before
  // they are multiplied as size_t.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !(scale > 0) ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log::error("gfx", "%s: %zu bytes are not %d x %d RGBA pixels", name.c_str(), rgba.size(), width,
               height);
    return nullptr;
  }
  return autoreleased(new Texture(width, height, std::move(rgba), std::move(name), scale));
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
  return fromPixels(picture->width, picture->height, std::move(picture->rgba), path,
                    assets::scaleOfFile(path));
}

// Leaves other without its pixels, so it should be dropped afterwards.
void Texture::takePicture(Texture& other) {
  width_ = other.width_;
  height_ = other.height_;
  scale_ = other.scale_;
  pixels_ = std::move(other.pixels_);
  name_ = std::move(other.name_);
  // A new serial and a new life token make copies of the old pixels stale, although the object
  // lives on.
  serial_ = nextSerial();
  life_ = std::make_shared<const bool>(true);
}

Texture* TextureStore::get(const std::string& path) {
  auto file = files_.find(path);
  if (file == files_.end()) file = files_.emplace(path, assets::drawnFile(path)).first;
  return getFile(file->second);
}

Texture* TextureStore::getFile(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  // Without this, each request for a broken file would read and log it again.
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
  ++additions_;
  failed_.erase(path);
  // Retained before the old entry is released, so adding the same texture again cannot destroy it.
  texture->retain();
  auto [it, inserted] = textures_.try_emplace(path, texture);
  if (!inserted) {
    it->second->release();
    it->second = texture;
  }
}

void TextureStore::followPictureSet() {
  for (auto& [path, file] : files_) {
    std::string drawn = assets::drawnFile(path);
    if (drawn == file) continue;
    auto loaded = textures_.find(file);
    // Nothing is loaded for this file, so only the pairing changes; the next get loads the new
    // file.
    if (loaded == textures_.end()) {
      file = drawn;
      continue;
    }
    Texture* fresh = Texture::load(drawn);
    // The pairing stays as it was, so a later call tries this path again.
    if (!fresh) continue;
    Texture* texture = loaded->second;
    texture->takePicture(*fresh);
    // Only the entry goes; the store's reference moves on to the new entry or to unnamed_.
    textures_.erase(loaded);
    if (!textures_.try_emplace(drawn, texture).second) unnamed_.push_back(texture);
    file = drawn;
  }
}

void TextureStore::removeUnused() {
  std::erase_if(textures_, [](auto& entry) {
    // A count of one is the store's own reference.
    if (entry.second->refCount() > 1) return false;
    entry.second->release();
    return true;
  });
  std::erase_if(unnamed_, [](Texture* texture) {
    if (texture->refCount() > 1) return false;
    texture->release();
    return true;
  });
}

// additions_ is not reset, since it must only go up. Emptying failed_ lets failed files be tried
// again.
void TextureStore::clear() {
  for (auto& [path, texture] : textures_) texture->release();
  textures_.clear();
  for (Texture* texture : unnamed_) texture->release();
  unnamed_.clear();
  files_.clear();
  failed_.clear();
}

Texture* textureFromStage(const std::string& path) {
  return haveStage("a texture") ? services().textures->get(path) : nullptr;
}

Texture* textureFileFromStage(const std::string& file) {
  return haveStage("a texture") ? services().textures->getFile(file) : nullptr;
}

bool textureLoadedInStage(const std::string& path) {
  return services().textures && services().textures->holds(path);
}

}  // namespace engine
