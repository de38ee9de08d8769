#pragma once
// Pictures loaded from PNG files, kept in memory as 32-bit RGBA pixels and
// shared through a store. A backend that draws them keeps its own copies on
// its device; a texture only tells it, through its life token, when it is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/render/pixel_bytes.h"

namespace engine {

class Texture : public RefCounted {
 public:
  // Loads an asset-tree relative PNG, at the scale of the set it lies in
  // (assets::scaleOfFile); null (and one log line) when it cannot.
  static Texture* load(const std::string& path);
  // A picture made in code: width x height RGBA bytes, rows top to bottom, at
  // scale pixels per design point. Null (and one log line) when the sizes do
  // not match. Autoreleased.
  static Texture* fromPixels(int width, int height, PixelBytes rgba, std::string name,
                             float scale = 1);

  // In pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  // Pixels per design point: what is drawn from it takes size() / scale() points.
  float scale() const { return scale_; }
  // The asset path it came from, or the name it was given.
  const std::string& name() const { return name_; }
  // RGBA bytes, rows top to bottom, 4 x width per row.
  const PixelBytes& pixels() const { return pixels_; }
  // Unique in the process and never reused: the key of a device copy.
  uint64_t serial() const { return serial_; }
  // Expires when the texture is destroyed, so that a device copy can go too.
  std::weak_ptr<const void> lifeToken() const { return life_; }
  // Takes the picture of other, the same picture from the other set, in its
  // place: what holds this texture draws the new pixels at the same design
  // size; device copies of the old pixels go as if the texture were gone.
  void takePicture(Texture& other);

 private:
  Texture(int width, int height, PixelBytes rgba, std::string name, float scale);
  int width_;
  int height_;
  float scale_;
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
  // The cached texture for path, from the set the tree draws
  // (assets::drawnFile), loading it on first use; null when it cannot be loaded.
  Texture* get(const std::string& path);
  // The same for exactly that file, whatever set is drawn: the page of a
  // sheet or a font, which must be in its description's set.
  Texture* getFile(const std::string& file);
  void add(const std::string& path, Texture* texture);
  // After the tree's set of pictures changed: every texture read through
  // get() takes, in its place, the picture of the file the new set reads it
  // from. One that cannot be read keeps its picture (its loader said why).
  void followPictureSet();
  // Whether path's texture (from whichever set get() reads it) is loaded
  // already; asking reads no file.
  bool holds(const std::string& path) const {
    auto file = files_.find(path);
    return textures_.contains(file == files_.end() ? path : file->second);
  }
  // Goes up with every texture added: a backend that has seen this many has seen them all.
  uint64_t additions() const { return additions_; }
  template <typename Visit>
  void forEach(Visit visit) const {
    for (const auto& [file, texture] : textures_) visit(*texture);
  }
  // Drops every texture that nothing else holds.
  void removeUnused();
  void clear();

 private:
  uint64_t additions_ = 0;
  std::unordered_map<std::string, Texture*> textures_;  // by file
  std::unordered_map<std::string, std::string> files_;  // path -> the file it is read from
  // Textures that took another file's picture while that file was loaded
  // already: held for their holders, found by no name.
  std::vector<Texture*> unnamed_;
  // Paths that did not load: said once, not read again.
  std::unordered_set<std::string> failed_;
};

// The stage's texture for path (TextureStore::get); null without a stage.
Texture* textureFromStage(const std::string& path);
// The stage's texture of exactly that file (TextureStore::getFile); null without a stage.
Texture* textureFileFromStage(const std::string& file);
// Whether the stage holds path's texture already (TextureStore::holds).
bool textureLoadedInStage(const std::string& path);

}  // namespace engine
