// The TMX map reader: a map bundle (the map, the .tsx tilesets it names)
// through Map::load, and what a loaded map promises about its GIDs.
#include "engine/tmx/tmx.h"
#include "fuzz_support.h"

// Creating the tree here sets the asset root before the first Map::load.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  fuzz::ScratchTree::instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine::tmx;
  fuzz::ScratchTree& tree = fuzz::ScratchTree::instance();
  tree.fill(fuzz::bytesOf(data, size), "main.tmx");
  // A refused bundle is an ordinary outcome; the promises are checked only when a map comes back.
  if (std::optional<Map> map = Map::load("main.tmx")) {
    FUZZ_CHECK(map->width() >= 1 && map->height() >= 1);
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int instead of failing the
    // limit.
    FUZZ_CHECK(int64_t{map->width()} * map->height() <= kMaxMapTiles);
    for (const TileLayer& layer : map->layers()) {
      FUZZ_CHECK(layer.width() == map->width() && layer.height() == map->height());
      FUZZ_CHECK(layer.gids().size() == size_t(layer.width()) * size_t(layer.height()));
      for (int row = 0; row < layer.height(); ++row) {
        for (int column = 0; column < layer.width(); ++column) {
          uint32_t gid = layer.gid(column, row);
          FUZZ_CHECK((gid & kFlipMask) == 0);
          FUZZ_CHECK((layer.flips(column, row) & ~kFlipMask) == 0);
          // GID 0 marks an empty cell, which needs no owning tileset.
          if (gid == 0) continue;
          const Tileset* owner = map->tilesetFor(gid);
          FUZZ_CHECK(owner != nullptr && owner->owns(gid));
          // The result is dropped; the call only exercises the property lookup.
          map->tileProperties(gid).getInt("type");
        }
      }
      FUZZ_CHECK(map->layer(layer.name()) != nullptr);
    }
  }
  // Reached for refused maps too, since fill() expects an empty tree.
  tree.clear();
  return 0;
}
