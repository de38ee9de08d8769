#pragma once
// Pictures loaded from PNG files, kept in memory as 32-bit RGBA pixels and
// shared through a store. A backend that draws them keeps its own copies on
// its device; a texture only tells it, through its life token, when it is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/pixel_bytes.h"

namespace engine {

class Texture : public RefCounted {
 public:
  // Loads an asset-tree relative PNG; null (and one log line) when it cannot.
  static Texture* load(const std::string& path);
  // A picture made in code: width x height RGBA bytes, rows top to bottom.
  // Null (and one log line) when the sizes do not match. Autoreleased.
  static Texture* fromPixels(int width, int height, PixelBytes rgba, std::string name);

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  // The asset path it came from, or the name it was given.
  const std::string& name() const { return name_; }
  // RGBA bytes, rows top to bottom, 4 x width per row.
  const PixelBytes& pixels() const { return pixels_; }
  // Unique in the process and never reused: the key of a device copy.
  uint64_t serial() const { return serial_; }
  // Expires when the texture is destroyed, so that a device copy can go too.
  std::weak_ptr<const void> lifeToken() const { return life_; }

 private:
  Texture(int width, int height, PixelBytes rgba, std::string name);
  int width_;
  int height_;
  PixelBytes pixels_;
  std::string name_;
  uint64_t serial_;
  std::shared_ptr<const bool> life_;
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
  // Whether path's texture is loaded already; asking reads no file.
  bool holds(const std::string& path) const { return textures_.contains(path); }
  // Drops every texture that nothing else holds.
  void removeUnused();
  void clear();

 private:
  std::unordered_map<std::string, Texture*> textures_;
  // Paths that did not load: said once, not read again.
  std::unordered_set<std::string> failed_;
};

// The stage's texture for path (TextureStore::get); null without a stage.
Texture* textureFromStage(const std::string& path);
// Whether the stage holds path's texture already (TextureStore::holds).
bool textureLoadedInStage(const std::string& path);

}  // namespace engine
