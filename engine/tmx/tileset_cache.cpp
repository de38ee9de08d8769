/*
 * Turns .tsx text into tilesets and hands out copies renumbered to the caller's first GID, so maps
 * that place a tileset at different GIDs share one parse.
 */
#include "engine/tmx/tileset_cache.h"

#include <pugixml.hpp>

#include "engine/tmx/load_support.h"
#include "engine/tmx/tileset_reader.h"

namespace engine::tmx {

Tileset readTilesetFile(const std::string& source, const std::string& text, uint32_t firstGid) {
  std::string buffer = text;  // the parse is done in place, and the cache keeps the text
  pugi::xml_document doc;
  pugi::xml_node root = parseDocument(buffer, doc, "tileset");
  return TilesetReader::read(root, firstGid, source);
}

Tileset TilesetCache::read(const std::string& source, const std::string& text,
                           uint32_t firstGid) {
  // Held through the parse, so threads asking for the same new text parse it once.
  std::lock_guard lock(mutex_);
  auto key = std::make_pair(source, text);
  auto found = read_.find(key);
  if (found == read_.end()) {
    // A throw while parsing comes before the insertion.
    found = read_.emplace(std::move(key), readTilesetFile(source, text, firstGid)).first;
  }
  return TilesetReader::startingAt(found->second, firstGid);
}

}  // namespace engine::tmx
