#include <algorithm>
#include <string_view>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"
#include "engine/tmx/layer_data.h"
#include "engine/tmx/load_support.h"
#include "engine/tmx/tileset_cache.h"
#include "engine/tmx/tileset_failures.h"
#include "engine/tmx/tileset_reader.h"
#include "engine/tmx/tmx.h"

namespace engine::tmx {
namespace {

// Files larger than these are not maps a designer made.
constexpr size_t kMaxMapBytes = 16u << 20;
constexpr size_t kMaxTilesetBytes = 4u << 20;
// The largest GID the bits below the flip bits can hold.
constexpr int64_t kMaxGid = (int64_t{1} << 29) - 1;

// True the first time a tileset file in this state fails under this stage;
// with no stage every failure is told.
bool firstFailureOf(const std::filesystem::path& file) {
  TilesetFailures* failures = services().tilesetFailures;
  return !failures || failures->firstFailureOf(file);
}

// A .tsx file's tileset, read once per stage while its text stays the same.
Tileset readTilesetText(const std::string& source, const std::string& text, uint32_t firstGid) {
  TilesetCache* cache = services().tilesetCache;
  return cache ? cache->read(source, text, firstGid) : readTilesetFile(source, text, firstGid);
}

void logFailure(const std::string& file, const LoadError& error) {
  log::write(error.alreadySaid() ? LogLevel::Debug : LogLevel::Error, "tmx",
             file + ": " + error.what());
}

}  // namespace

// Builds a Map from its file, checking each part as it goes. The file and
// the tilesets it names lie in a tree: the asset tree, or for a map from
// outside the game the map's own folder.
class MapReader {
 public:
  MapReader(std::filesystem::path root, std::string name, std::string shownPath, const char* tree)
      : root_(std::move(root)), name_(std::move(name)), tree_(tree) {
    map_.path_ = std::move(shownPath);
  }

  Map read() {
    std::string text = readTreeText(root_, tree_, name_, kMaxMapBytes);
    pugi::xml_document doc;
    pugi::xml_node root = parseDocument(text, doc, "map");
    readHeader(root);
    for (pugi::xml_node node : root.children("tileset")) readTileset(node);
    checkTilesetRanges();
    int64_t cells = 0;
    for (pugi::xml_node node : root.children("layer")) {
      cells += int64_t{map_.width_} * map_.height_;
      if (cells > kMaxTotalCells) {
        fail("layers hold more than %lld cells", static_cast<long long>(kMaxTotalCells));
      }
      readLayer(node);
    }
    return std::move(map_);
  }

 private:
  void readHeader(const pugi::xml_node& root) {
    std::string_view orientation = root.attribute("orientation").value();
    if (orientation != "orthogonal") {
      fail("orientation \"%.32s\" is not orthogonal", orientation.data());
    }
    if (intAttribute(root, "infinite", 0, 1, 0) == 1) fail("infinite maps are not supported");
    map_.width_ = static_cast<int>(intAttribute(root, "width", 1, kMaxMapTiles));
    map_.height_ = static_cast<int>(intAttribute(root, "height", 1, kMaxMapTiles));
    if (int64_t{map_.width_} * map_.height_ > kMaxMapTiles) {
      fail("%d x %d tiles is more than the %lld allowed", map_.width_, map_.height_,
           static_cast<long long>(kMaxMapTiles));
    }
    map_.tileWidth_ = static_cast<int>(intAttribute(root, "tilewidth", 1, kMaxTileSide));
    map_.tileHeight_ = static_cast<int>(intAttribute(root, "tileheight", 1, kMaxTileSide));
    map_.properties_ = readProperties(root.child("properties"));
  }

  void readTileset(const pugi::xml_node& node) {
    auto firstGid = static_cast<uint32_t>(intAttribute(node, "firstgid", 1, kMaxGid));
    pugi::xml_attribute source = node.attribute("source");
    if (!source) {
      map_.tilesets_.push_back(TilesetReader::read(node, firstGid, {}));
      return;
    }
    auto path = assets::siblingPath(name_, source.value());
    if (!path) fail("tileset \"%.64s\" leaves %s", source.value(), tree_);
    try {
      std::string text = readTreeText(root_, tree_, *path, kMaxTilesetBytes);
      map_.tilesets_.push_back(readTilesetText(*path, text, firstGid));
    } catch (const LoadError& error) {
      auto file = assets::resolveIn(root_, *path);
      throw LoadError("tileset " + *path + ": " + error.what(), file && !firstFailureOf(*file));
    }
  }

  // Every GID must have exactly one owner, and fit below the flip bits.
  void checkTilesetRanges() {
    auto& sets = map_.tilesets_;
    std::stable_sort(sets.begin(), sets.end(), [](const Tileset& a, const Tileset& b) {
      return a.firstGid() < b.firstGid();
    });
    for (size_t i = 0; i < sets.size(); ++i) {
      int64_t end = int64_t{sets[i].firstGid()} + sets[i].tileCount();  // one past its last GID
      if (end - 1 > kMaxGid) {
        fail("tileset \"%s\" runs past the largest GID", sets[i].name().c_str());
      }
      if (i + 1 < sets.size() && end > sets[i + 1].firstGid()) {
        fail("tilesets \"%s\" and \"%s\" share GIDs", sets[i].name().c_str(),
             sets[i + 1].name().c_str());
      }
    }
  }

  void readLayer(const pugi::xml_node& node) {
    TileLayer layer;
    layer.name_ = node.attribute("name").value();
    const char* name = layer.name_.c_str();
    layer.width_ = static_cast<int>(intAttribute(node, "width", 1, kMaxMapTiles));
    layer.height_ = static_cast<int>(intAttribute(node, "height", 1, kMaxMapTiles));
    if (layer.width_ != map_.width_ || layer.height_ != map_.height_) {
      fail("layer \"%s\" is %d x %d, the map %d x %d", name, layer.width_, layer.height_,
           map_.width_, map_.height_);
    }
    pugi::xml_node data = node.child("data");
    if (!data) fail("layer \"%s\" has no <data>", name);
    std::vector<uint32_t> raw;
    try {
      raw = decodeLayerData(data, static_cast<size_t>(map_.width_) * map_.height_);
    } catch (const LoadError& error) {
      fail("layer \"%s\": %s", name, error.what());
    }
    layer.flips_.resize(raw.size());
    // Neighbouring cells mostly share a tileset: the last owner is asked first.
    const Tileset* owner = nullptr;
    for (size_t i = 0; i < raw.size(); ++i) {
      uint32_t gid = raw[i] & ~kFlipMask;
      if (gid != 0 && !(owner && owner->owns(gid)) && !(owner = map_.tilesetFor(gid))) {
        fail("layer \"%s\": GID %u at column %zu, row %zu is in no tileset", name, gid,
             i % static_cast<size_t>(map_.width_), i / static_cast<size_t>(map_.width_));
      }
      layer.flips_[i] = static_cast<uint8_t>(raw[i] >> 29);
      raw[i] = gid;
    }
    layer.gids_ = std::move(raw);
    map_.layers_.push_back(std::move(layer));
  }

  std::filesystem::path root_;
  std::string name_;  // of the map, relative to root_
  const char* tree_;  // what root_ is, for messages
  Map map_;
};

std::optional<Map> Map::load(const std::string& path) {
  try {
    return MapReader(assets::root(), path, path, "the asset tree").read();
  } catch (const LoadError& error) {
    logFailure(path, error);
    return std::nullopt;
  }
}

std::optional<Map> Map::loadFile(const std::filesystem::path& file) {
  try {
    return MapReader(file.parent_path().empty() ? "." : file.parent_path(),
                     file.filename().string(), file.string(), "the map's folder")
        .read();
  } catch (const LoadError& error) {
    logFailure(file.string(), error);
    return std::nullopt;
  }
}

}  // namespace engine::tmx
