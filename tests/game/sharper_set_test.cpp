// The built tree's sharper set: every picture the game draws is there at
// twice its pixels, and its sheets and fonts, read from either set, take the
// same design points.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/assets.h"
#include "engine/render/bitmap_font.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/sprite_sheet.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"
#include "support/picture_measures.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::pngSize;
const fs::path kRoot = FLIPSIDE_ASSETS;
const fs::path kSharper = kRoot / std::string(engine::assets::kSharperSet);

// Asset-tree paths of the plain set's files ending in extension, the sharper
// set and the maps' tiles (the Tiled editor's own, never drawn) left out.
std::vector<std::string> plainFiles(const std::string& extension) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot)) {
    std::string relative = fs::relative(entry.path(), kRoot).generic_string();
    if (entry.path().extension() != extension ||
        relative.starts_with(engine::assets::kSharperSet) || relative.starts_with("map/")) {
      continue;
    }
    found.push_back(relative);
  }
  return found;
}

// A sheet's or a font's page: packed with gaps of fixed pixels, so not
// exactly twice as large; its description is what must agree.
bool isPage(const std::string& png) {
  fs::path stem = fs::path(png).replace_extension();
  return fs::exists(kRoot / (stem.string() + ".fnt")) ||
         fs::exists(kRoot / (stem.string() + ".plist"));
}

TEST(SharperSet, HoldsEveryPictureTheGameDrawsAtTwiceItsPixels) {
  int pictures = 0;
  for (const std::string& png : plainFiles(".png")) {
    SCOPED_TRACE(png);
    ASSERT_TRUE(fs::exists(kSharper / png));
    if (isPage(png)) continue;
    auto [width, height] = pngSize(kRoot / png);
    EXPECT_EQ(pngSize(kSharper / png), std::make_pair(2 * width, 2 * height));
    ++pictures;
  }
  EXPECT_GT(pictures, 80);
}

class SharperSetRead : public ::testing::Test {
 protected:
  engine::Stage stage_;
  void SetUp() override { engine::assets::setRoot(kRoot); }
};

TEST_F(SharperSetRead, EverySheetsFramesTakeTheSamePointsInEitherSet) {
  int sheets = 0;
  for (const std::string& plist : plainFiles(".plist")) {
    if (!fs::exists(kSharper / plist)) continue;  // particle definitions are not drawn
    SCOPED_TRACE(plist);
    engine::assets::setPictureScale(1);
    auto plain = engine::readSpriteSheet(plist, "");
    engine::assets::setPictureScale(2);
    auto sharper = engine::readSpriteSheet(plist, "");
    ASSERT_TRUE(plain && sharper);
    ASSERT_EQ(plain->size(), sharper->size());
    for (size_t i = 0; i < plain->size(); ++i) {
      const auto& [name, frame] = (*plain)[i];
      EXPECT_EQ((*sharper)[i].first, name);
      EXPECT_EQ((*sharper)[i].second->texture()->scale(), 2) << name;
      EXPECT_EQ((*sharper)[i].second->originalSize(), frame->originalSize()) << name;
      EXPECT_EQ((*sharper)[i].second->placement(), frame->placement()) << name;
    }
    ++sheets;
  }
  EXPECT_GE(sheets, 2);  // the items' and the tutorial's
}

TEST_F(SharperSetRead, EveryFontLaysOutItsCharactersInTheSamePointsInEitherSet) {
  int fonts = 0;
  for (const std::string& fnt : plainFiles(".fnt")) {
    SCOPED_TRACE(fnt);
    engine::assets::setPictureScale(1);
    engine::BitmapFont* plain = engine::BitmapFont::load(fnt);
    engine::assets::setPictureScale(2);
    engine::BitmapFont* sharper = engine::BitmapFont::load(fnt);
    ASSERT_TRUE(plain && sharper);
    EXPECT_EQ(sharper->pages()[0]->scale(), 2);
    EXPECT_EQ(sharper->lineHeight(), plain->lineHeight());
    std::string every;
    for (uint32_t code = 32; code < 127; ++code) {
      const engine::Glyph* glyph = plain->glyph(code);
      if (!glyph) continue;
      every += static_cast<char>(code);
      ASSERT_NE(sharper->glyph(code), nullptr) << code;
      EXPECT_EQ(sharper->glyph(code)->advance, glyph->advance) << code;
    }
    ASSERT_FALSE(every.empty());
    EXPECT_EQ(engine::layoutText(*sharper, every, engine::TextAlign::Left).size,
              engine::layoutText(*plain, every, engine::TextAlign::Left).size);
    ++fonts;
  }
  EXPECT_GE(fonts, 3);  // the counters', the frame overlay's and the showcase's
}

}  // namespace
