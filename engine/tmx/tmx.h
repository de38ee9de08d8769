#pragma once
// Level maps in the TMX format the Tiled editor writes: orthogonal, finite
// maps with tile layers (CSV, XML, base64, base64 + zlib or gzip data) and
// tilesets embedded in the map or kept in .tsx files beside it. Everything a
// map names is checked at load, so a loaded map never hands out a GID that
// no tileset owns.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::tmx {

// The flip bits a cell's GID carries in its top three bits, as Tiled stores them.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
constexpr uint32_t kFlipMask = kFlipHorizontal | kFlipVertical | kFlipDiagonal;

// Limits past which a file is a mistake, not a map.
constexpr int64_t kMaxMapTiles = 1'000'000;    // columns x rows of one map
constexpr int64_t kMaxTotalCells = 4'000'000;  // cells over all layers of one map
constexpr uint32_t kMaxTilesetTiles = 65'536;  // tiles in one tileset
constexpr int kMaxTileSide = 4096;             // tile width or height, pixels

// Named string values, as Tiled writes them (ints, bools and colours are text
// too). Small lists: lookups compare in place and allocate nothing.
class Properties {
 public:
  // The value of name, or null when there is none; valid while these properties live.
  const std::string* find(std::string_view name) const;
  // The value of name, or fallback when there is none.
  std::string_view getString(std::string_view name, std::string_view fallback = {}) const;
  // The value of name when it is a whole decimal integer (surrounding blanks
  // allowed) that fits an int; nothing when absent or not such a number.
  std::optional<int> getInt(std::string_view name) const;
  // Whether there are no values at all, and how many there are.
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  // Adds a value; a repeated name keeps its first value for lookups.
  void add(std::string name, std::string value);

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

// One tileset of a map, owning GIDs firstGid() .. firstGid() + tileCount() - 1.
class Tileset {
 public:
  // The name Tiled shows; may be empty.
  const std::string& name() const { return name_; }
  // The first GID the tileset owns, from the map that names it.
  uint32_t firstGid() const { return firstGid_; }
  // Number of GIDs the tileset owns (its tile count, or one past its highest tile id).
  uint32_t tileCount() const { return tileCount_; }
  // Tile size in pixels.
  int tileWidth() const { return tileWidth_; }
  int tileHeight() const { return tileHeight_; }
  // Path of the .tsx file it came from, in the map's tree; empty when embedded in the map.
  const std::string& source() const { return source_; }
  // Whether a (masked) GID falls in the tileset's range.
  bool owns(uint32_t gid) const { return gid >= firstGid_ && gid - firstGid_ < tileCount_; }
  // Properties of the tile with the given local id (GID - firstGid); empty when it has none.
  const Properties& tileProperties(uint32_t localId) const;

 private:
  friend class TilesetReader;
  std::string name_;
  std::string source_;
  uint32_t firstGid_ = 0;
  uint32_t tileCount_ = 0;
  int tileWidth_ = 0;
  int tileHeight_ = 0;
  std::vector<Properties> tileProperties_;  // by local id, up to the last tile that has any
};

// A grid of cells, row 0 at the top of the map, column 0 at its left.
class TileLayer {
 public:
  // The name Tiled shows; may be empty.
  const std::string& name() const { return name_; }
  // Size in cells; always the map's size.
  int width() const { return width_; }
  int height() const { return height_; }
  // GID of a cell with the flip bits masked off; 0 is an empty cell.
  // column and row must lie inside the layer.
  uint32_t gid(int column, int row) const { return gids_[index(column, row)]; }
  // The flip bits of a cell (kFlipHorizontal, kFlipVertical, kFlipDiagonal).
  uint32_t flips(int column, int row) const {
    return static_cast<uint32_t>(flips_[index(column, row)]) << 29;
  }
  // Every cell's masked GID, row by row from the top.
  std::span<const uint32_t> gids() const { return gids_; }

 private:
  friend class MapReader;
  size_t index(int column, int row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column);
  }
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> gids_;
  std::vector<uint8_t> flips_;  // the top three bits of each raw GID, shifted down
};

// A loaded map. Owns its layers and tilesets; pointers and references it hands
// out stay valid while it lives.
class Map {
 public:
  // Reads an asset-tree relative .tmx file and the tilesets it names. Nothing
  // (and one log line naming the file and the reason) when the file or a
  // tileset cannot be read or is not a well-formed orthogonal, finite map.
  static std::optional<Map> load(const std::string& path);
  // The same for a map file from outside the asset tree (a map maker's):
  // its tilesets are read from its own folder and must stay inside it.
  static std::optional<Map> loadFile(const std::filesystem::path& file);

  // The path it was loaded from: asset-tree relative, or the file as given.
  const std::string& path() const { return path_; }
  // Size in tiles.
  int width() const { return width_; }
  int height() const { return height_; }
  // Tile size in pixels.
  int tileWidth() const { return tileWidth_; }
  int tileHeight() const { return tileHeight_; }
  // The map's own properties; empty when it has none.
  const Properties& properties() const { return properties_; }

  // Tile layers in file order.
  const std::vector<TileLayer>& layers() const { return layers_; }
  // The first tile layer with that name, or null.
  const TileLayer* layer(std::string_view name) const;
  // Like layer(), but a missing layer is logged as one line naming the map.
  const TileLayer* requireLayer(std::string_view name) const;

  // Tilesets by rising first GID.
  const std::vector<Tileset>& tilesets() const { return tilesets_; }
  // The tileset that owns a (masked) GID, or null for 0.
  const Tileset* tilesetFor(uint32_t gid) const;
  // Properties of the tile a (masked) GID names; empty for 0 or a tile without any.
  const Properties& tileProperties(uint32_t gid) const;

 private:
  friend class MapReader;
  std::string path_;
  int width_ = 0;
  int height_ = 0;
  int tileWidth_ = 0;
  int tileHeight_ = 0;
  Properties properties_;
  std::vector<TileLayer> layers_;
  std::vector<Tileset> tilesets_;
};

}  // namespace engine::tmx
