#include "engine/tmx/tileset_reader.h"

#include "engine/tmx/load_support.h"

namespace engine::tmx {

Tileset TilesetReader::read(const pugi::xml_node& node, uint32_t firstGid, std::string source) {
  Tileset tileset;
  tileset.name_ = node.attribute("name").value();
  tileset.source_ = std::move(source);
  tileset.firstGid_ = firstGid;
  tileset.tileWidth_ = static_cast<int>(intAttribute(node, "tilewidth", 1, kMaxTileSide));
  tileset.tileHeight_ = static_cast<int>(intAttribute(node, "tileheight", 1, kMaxTileSide));
  tileset.tileCount_ = static_cast<uint32_t>(intAttribute(node, "tilecount", 0, kMaxTilesetTiles));
  // A tileset cut from one picture has exactly its tile count of tiles. An
  // image collection keeps its ids after tiles are deleted, so there ids may
  // run past the count; such a tileset owns every id it lists.
  const bool onePicture = static_cast<bool>(node.child("image"));
  for (pugi::xml_node tile : node.children("tile")) {
    auto id = static_cast<uint32_t>(intAttribute(tile, "id", 0, kMaxTilesetTiles - 1));
    if (id >= tileset.tileCount_) {
      if (onePicture) fail("tile id %u is outside the tileset's %u tiles", id, tileset.tileCount_);
      tileset.tileCount_ = id + 1;
    }
    Properties properties = readProperties(tile.child("properties"));
    if (properties.empty()) continue;
    if (tileset.tileProperties_.size() <= id) tileset.tileProperties_.resize(id + 1);
    tileset.tileProperties_[id] = std::move(properties);
  }
  return tileset;
}

Tileset TilesetReader::startingAt(Tileset tileset, uint32_t firstGid) {
  tileset.firstGid_ = firstGid;
  return tileset;
}

}  // namespace engine::tmx
