/*
 * Turns a Tiled map into a MapLayout: a filled cell of the "itemground" layer becomes an item,
 * with type, picture and flip code from the tile's properties and size from the picture's sheet
 * frame. Both readers differ only in how they load the map and share layoutOf. A layout can come
 * back together with entries in problems, so a caller has to look at both. The current stage must
 * already hold the item pictures.
 */
#include "checker/map_checker_reader.h"

#include <cstdio>

#include "defs/game_defs.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "engine/tmx/tmx.h"

namespace map_checker {
namespace {

// The index in ITEM_TYPE_NAMES is used as the ITEM_TYPE value, so both must keep the same order.
// An unknown name becomes ITEM_NULL, which layoutOf reports.
int typeOf(const std::string& name) {
  for (size_t i = 1; i < ITEM_TYPE_NAMES.size(); ++i) {
    if (name == ITEM_TYPE_NAMES[i]) return static_cast<int>(i);
  }
  return ITEM_NULL;
}

// As a scan for one integer reads it: blanks, a sign, digits up to the first other character.
int flipCodeOf(const std::string& text) {
  // "12a" gives 12, while an empty text or "a12" gives 0, which stands for no flip.
  int value = 0;
  return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

// The Tiled flip bits that show a cell the way the game's flip code mirrors it.
uint32_t flipBitsOf(int fanzhuan) {
  switch (fanzhuan) {
    case 2:
    case 3: return engine::tmx::kFlipHorizontal | engine::tmx::kFlipVertical;
    case 4:
    case 7: return engine::tmx::kFlipVertical;
    case 5:
    case 6: return engine::tmx::kFlipHorizontal;
    default: return 0;
  }
}

std::string cellName(const std::string& path, int column, int row) {
  char text[64];
  std::snprintf(text, sizeof text, ": column %d, row %d", column, row);
  return path + text;
}

std::optional<MapLayout> layoutOf(const std::optional<engine::tmx::Map>& map,
                                  const std::string& path, const ReadOptions& options,
                                  std::vector<std::string>& problems) {
  if (!map) {
    problems.push_back(path + ": cannot be read");
    return std::nullopt;
  }
  const engine::tmx::TileLayer* layer = map->layer("itemground");
  if (!layer) {
    problems.push_back(path + ": has no \"itemground\" layer");
    return std::nullopt;
  }
  MapLayout layout;
  layout.path = path;
  auto tileWidth = static_cast<float>(map->tileWidth());
  auto tileHeight = static_cast<float>(map->tileHeight());
  layout.width = static_cast<float>(map->width()) * tileWidth;
  layout.height = static_cast<float>(map->height()) * tileHeight;
  // With columns outside, the items come out from left to right.
  for (int c = 0; c < map->width(); ++c) {
    for (int r = 0; r < map->height(); ++r) {
      uint32_t gid = layer->gid(c, r);
      if (gid == 0) continue;
      const engine::tmx::Properties& properties = map->tileProperties(gid);
      MapItem item;
      item.column = c;
      item.row = r;
      item.type = typeOf(std::string(properties.getString("type")));
      item.image = std::string(properties.getString("imagename"));
      item.fanzhuan = flipCodeOf(std::string(properties.getString("fanzhuan")));
      std::string where = cellName(path, c, r);
      if (item.type == ITEM_NULL || item.type == ITEM_HERO) {
        problems.push_back(where + ": type \"" + std::string(properties.getString("type")) +
                           "\" is no item");
      }
      if (layer->flips(c, r) != flipBitsOf(item.fanzhuan)) {
        problems.push_back(where + ": Tiled shows it flipped otherwise than fanzhuan " +
                           std::to_string(item.fanzhuan) + " mirrors it");
      }
      engine::SheetFrame* frame = engine::Stage::current()->frames().frame(item.image + ".png");
      if (!frame) {
        problems.push_back(where + ": no picture \"" + item.image + ".png\" in the item sheet");
        // Without a picture the item has no size, so it is dropped; the two problems above leave
        // it in the layout.
        continue;
      }
      engine::Size size = frame->originalSize();
      if (item.type == ITEM_ZHANGAI_JIAN) size.height /= 2;
      float x = static_cast<float>(c) * tileWidth;
      // The row gives the item's lower edge: with tiles 20 high, row 10 puts it at 340, and a
      // picture 100 high gets its centre at 390.
      float y = 540 - static_cast<float>(r) * tileHeight;
      item.centre = {x + size.width / 2, y + size.height / 2};
      // The centre is already set, so the taller body grows equally up and down. The range test
      // depends on the order of the ITEM_TYPE values.
      if (options.firstGame && item.type >= ITEM_TEACH_DOWN && item.type <= ITEM_ADDSKILL) {
        size.height = 540;
      }
      if (item.type == ITEM_SPEED || item.type == ITEM_AUTOMOVE || item.type == ITEM_JIANMONEY) {
        // A picture 200 wide keeps its centre 100 from the cell's left edge, and its body covers
        // 75 to 125.
        size.width /= 4;
      }
      item.body = size;
      layout.items.push_back(std::move(item));
    }
  }
  return layout;
}

}  // namespace

std::optional<MapLayout> readMapLayout(const std::string& path, const ReadOptions& options,
                                       std::vector<std::string>& problems) {
  return layoutOf(engine::tmx::Map::load(path), path, options, problems);
}

std::optional<MapLayout> readMapLayoutFile(const std::filesystem::path& file,
                                           const ReadOptions& options,
                                           std::vector<std::string>& problems) {
  return layoutOf(engine::tmx::Map::loadFile(file), file.string(), options, problems);
}

}  // namespace map_checker
