#pragma once
// Reads one <tileset> element, embedded in a map or the root of a .tsx file.

#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "engine/tmx/tmx.h"

namespace engine::tmx {

class TilesetReader {
 public:
  // The tileset a <tileset> element describes, starting at firstGid; source
  // is the .tsx path it was read from, or empty. Throws LoadError.
  static Tileset read(const pugi::xml_node& node, uint32_t firstGid, std::string source);
  // A copy of a tileset read before, starting at firstGid instead.
  static Tileset startingAt(Tileset tileset, uint32_t firstGid);
};

}  // namespace engine::tmx
