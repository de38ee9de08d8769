#pragma once
// The tilesets read under a stage, by the file they came from and its text;
// one cache belongs to the stage. The game's maps all name the same few
// tileset files, which are read once; a file whose text has changed since (a
// map maker editing it) is read afresh.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "engine/tmx/tmx.h"

namespace engine::tmx {

class TilesetCache {
 public:
  // The tileset that text, the contents of the .tsx file at source, reads as,
  // starting at firstGid. Throws LoadError, and keeps nothing, when it does
  // not read.
  Tileset read(const std::string& source, const std::string& text, uint32_t firstGid);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Tileset> read_;
};

// The same without a cache: every text is parsed.
Tileset readTilesetFile(const std::string& source, const std::string& text, uint32_t firstGid);

}  // namespace engine::tmx
