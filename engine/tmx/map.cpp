#include <algorithm>

#include "engine/base/log.h"
#include "engine/tmx/tmx.h"

namespace engine::tmx {
namespace {

const Properties& noProperties() {
  static const Properties empty;
  return empty;
}

}  // namespace

const Properties& Tileset::tileProperties(uint32_t localId) const {
  return localId < tileProperties_.size() ? tileProperties_[localId] : noProperties();
}

const TileLayer* Map::layer(std::string_view name) const {
  for (const TileLayer& candidate : layers_) {
    if (candidate.name() == name) return &candidate;
  }
  return nullptr;
}

const TileLayer* Map::requireLayer(std::string_view name) const {
  const TileLayer* found = layer(name);
  if (!found) {
    log::error("tmx", "%s: no tile layer named \"%.*s\"", path_.c_str(),
               static_cast<int>(name.size()), name.data());
  }
  return found;
}

const Tileset* Map::tilesetFor(uint32_t gid) const {
  // The owner is the last tileset that starts at or before gid; loading made
  // sure every GID in a layer falls inside its owner's range.
  auto after = std::upper_bound(tilesets_.begin(), tilesets_.end(), gid,
                                [](uint32_t g, const Tileset& t) { return g < t.firstGid(); });
  if (after == tilesets_.begin()) return nullptr;
  const Tileset& owner = *(after - 1);
  return owner.owns(gid) ? &owner : nullptr;
}

const Properties& Map::tileProperties(uint32_t gid) const {
  const Tileset* owner = tilesetFor(gid);
  return owner ? owner->tileProperties(gid - owner->firstGid()) : noProperties();
}

}  // namespace engine::tmx
