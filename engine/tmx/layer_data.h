#pragma once
// The cells of a layer's <data> element, in any encoding Tiled writes.

#include <cstdint>
#include <pugixml.hpp>
#include <vector>

namespace engine::tmx {

// Exactly cellCount raw GIDs (flip bits included), row by row from the top.
// Throws LoadError when the data is damaged or holds another number of cells.
std::vector<uint32_t> decodeLayerData(const pugi::xml_node& data, size_t cellCount);

}  // namespace engine::tmx
