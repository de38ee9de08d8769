#include "engine/render/texture.h"

#include <png.h>

#include <atomic>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"

namespace engine {
namespace {
// A picture larger than this is a mistake in the asset tree, not a picture.
constexpr int kMaxSide = 8192;

uint64_t nextSerial() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width),
      height_(height),
      pixels_(std::move(rgba)),
      name_(std::move(name)),
      serial_(nextSerial()),
      life_(std::make_shared<const bool>(true)) {}

Texture* Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    log::error("gfx", "%s: %zu bytes are not %d x %d RGBA pixels", name.c_str(), rgba.size(), width,
               height);
    return nullptr;
  }
  return autoreleased(new Texture(width, height, std::move(rgba), std::move(name)));
}

// libpng's simplified reader: any PNG (palette, grey, 16-bit, with or without
// alpha) comes out as 8-bit RGBA.
Texture* Texture::load(const std::string& path) {
  auto bytes = assets::readFile(path);
  if (!bytes) return nullptr;
  if (bytes->empty()) {
    // libpng's own word for it is "invalid argument".
    log::error("gfx", "%s: not a readable PNG (the file is empty)", path.c_str());
    return nullptr;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) {
    log::error("gfx", "%s: not a readable PNG (%s)", path.c_str(), image.message);
    return nullptr;
  }
  auto width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    log::error("gfx", "%s: %u x %u pixels is out of range", path.c_str(), image.width,
               image.height);
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    log::error("gfx", "%s: not a readable PNG (%s)", path.c_str(), image.message);
    png_image_free(&image);
    return nullptr;
  }
  return fromPixels(width, height, std::move(pixels), path);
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

}  // namespace engine
