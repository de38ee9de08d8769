// The two sets of pictures: which one a stage draws from, and that whatever
// comes from the sharper set takes the same design points as the plain one.

#include <gtest/gtest.h>

#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/stage/stage.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

// One output size in pixels and the scale expected for it. The name becomes the last part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct ScaleCase {
  const char* name;
  float width, height;
  int scale;
};

class PictureScaleFor : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScaleFor, TakesTheSharperSetFromOneAndAHalfTimesTheDesignSizeOnBothSides) {
  const ScaleCase& c = GetParam();
  // The design size is fixed at 960 x 540, which puts the line at 1440 x 810: 960 * 1.5 and 540 *
  // 1.5.
  EXPECT_EQ(assets::pictureScaleFor(c.width, c.height, 960, 540), c.scale);
}

// The line itself counts as sharper, and one pixel less in width does not. Both sides must reach
// it: 2880 x 540 is three times the design width but only once its height, so it stays at 1. Four
// times the design size still gives 2, and an empty output gives 1.
INSTANTIATE_TEST_SUITE_P(
    PictureSets, PictureScaleFor,
    ::testing::Values(ScaleCase{"designSize", 960, 540, 1}, ScaleCase{"justShort", 1439, 810, 1},
                      ScaleCase{"exactlyOneAndAHalf", 1440, 810, 2},
                      ScaleCase{"fullHd", 1920, 1080, 2}, ScaleCase{"fourK", 3840, 2160, 2},
                      ScaleCase{"wideButLow", 2880, 540, 1},
                      ScaleCase{"highButNarrow", 960, 1620, 1}, ScaleCase{"smaller", 480, 270, 1},
                      ScaleCase{"nothing", 0, 0, 1}),
    [](const ::testing::TestParamInfo<ScaleCase>& c) { return std::string(c.param.name); });

// The fixtures' sheet and font again at twice their pixels under the sharper
// set, and a picture "pic.png" of 6 x 4 pixels with a copy of 12 x 8 there.
class PictureSetsTest : public GfxTest {
 protected:
  // The base set-up must run first, because the sharper sheet and font are made by editing the
  // plain ones it leaves under root_.
  void SetUp() override {
    GfxTest::SetUp();
    const fs::path sharper = root_ / std::string(assets::kSharperSet);
    fs::create_directories(sharper);
    writePng(root_ / "pic.png", 6, 4, [](int, int) { return kRed; });
    writePng(sharper / "pic.png", 12, 8, [](int, int) { return kBlue; });
    // This picture gets no sharper copy, so asking for it at scale 2 exercises the fallback.
    writePng(root_ / "only_plain.png", 3, 3, [](int, int) { return kGreen; });
    writePng(sharper / "sheet.png", 128, 64, [](int, int) { return kWhite; });
    // Each edit doubles a measure given in pixels, the page size included, so that halving gives
    // back the plain sheet's points. The search strings repeat the plain sheet's text and have to
    // change along with it.
    writeText(
        sharper / "sheet.plist",
        applyEdits(readText(root_ / "sheet.plist"),
                   {replace("{{2,4},{10,6}}", "{{4,8},{20,12}}"), replace("{1,-1}", "{2,-2}"),
                    replace("{14,10}", "{28,20}"), replace("{{20,2},{12,8}}", "{{40,4},{24,16}}"),
                    replace("<string>{12,8}</string>", "<string>{24,16}</string>"),
                    replace("{64,32}", "{128,64}")}));
    writePng(sharper / "font.png", 64, 64, [](int, int) { return kWhite; });
    // Line height, base, page size, glyph boxes, offsets, advances and the kerning amount are all
    // doubled. One left out would shift the sharper text against the plain text in the layout
    // test.
    writeText(sharper / "font.fnt",
              applyEdits(readText(root_ / "font.fnt"),
                         {replace("lineHeight=20 base=16 scaleW=32 scaleH=32",
                                  "lineHeight=40 base=32 scaleW=64 scaleH=64"),
                          replace("x=0     y=0     width=0     height=0     xoffset=0     "
                                  "yoffset=0     xadvance=5",
                                  "x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10"),
                          replace("x=0     y=0     width=8     height=12    xoffset=1     "
                                  "yoffset=4     xadvance=10",
                                  "x=0 y=0 width=16 height=24 xoffset=2 yoffset=8 xadvance=20"),
                          replace("x=10    y=0     width=7     height=12    xoffset=0     "
                                  "yoffset=4     xadvance=9",
                                  "x=20 y=0 width=14 height=24 xoffset=0 yoffset=8 xadvance=18"),
                          replace("amount=-2", "amount=-4")}));
  }
};

TEST_F(PictureSetsTest, APictureComesFromTheSharperSetWhereItIsChosenAndHasIt) {
  struct Case {
    int scale;
    const char* file;
    int width;
    float pixelsPerPoint;
  };
  for (const Case& c : {Case{1, "pic.png", 6, 1}, Case{2, "@2x/pic.png", 12, 2}}) {
    SCOPED_TRACE(c.scale);
    Stage stage;  // a stage of its own: a set is chosen before its pictures load
    assets::setRoot(root_);
    assets::setPictureScale(c.scale);
    Texture* texture = stage.textures().get("pic.png");
    ASSERT_NE(texture, nullptr);
    // The texture's name carries the folder of the set it came from, which is how these tests tell
    // the two apart.
    EXPECT_EQ(texture->name(), c.file);
    EXPECT_EQ(texture->width(), c.width);
    EXPECT_EQ(texture->scale(), c.pixelsPerPoint);
    Sprite* sprite = Sprite::create("pic.png");
    ASSERT_NE(sprite, nullptr);
    // At scale 2 the 12 x 8 pixels are divided by 2 pixels per point, giving the same 6 x 4 as the
    // plain picture.
    EXPECT_EQ(sprite->contentSize(), Size(6, 4)) << "drawn at its design size";
    Texture* plain = stage.textures().get("only_plain.png");
    ASSERT_NE(plain, nullptr);
    // Scale belongs to each texture, not to the stage: a fallback picture marked 2 would be drawn
    // at half its size.
    EXPECT_EQ(plain->scale(), 1) << "a picture the sharper set lacks comes from the plain one";
  }
}

TEST_F(PictureSetsTest, ASheetOfTheSharperSetGivesFramesOfTheSameDesignPoints) {
  assets::setPictureScale(2);
  FrameCache& cache = Stage::current()->frames();
  ASSERT_TRUE(cache.addSheet("sheet.plist"));
  SheetFrame* plain = cache.frame("plain.png");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->texture()->name(), "@2x/sheet.png");
  // The rect cuts the frame out of the page, so it stays in pixels, while the offset, original
  // size and placement below are halved into points.
  EXPECT_EQ(plain->rect(), Rect(4, 8, 20, 12)) << "in the page's own pixels";
  EXPECT_EQ(plain->offset(), Vec2(1, -1));
  EXPECT_EQ(plain->originalSize(), Size(14, 10));
  // The 10 x 6 frame is centred in 14 x 10, leaving 2 on each side, then moved by the offset (1,
  // -1): 2 + 1 = 3 and 2 - 1 = 1.
  EXPECT_EQ(plain->placement(), Rect(3, 1, 10, 6));
  SheetFrame* turned = cache.frame("turned.png");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->originalSize(), Size(12, 8));
  EXPECT_EQ(turned->placement(), Rect(0, 0, 12, 8));
}

TEST_F(PictureSetsTest, ASheetOnlyThePlainSetHasKeepsItsPlainPage) {
  // The sharper set has the page but not the sheet (a sheet written by hand):
  // the sheet's frames are plain pixels, so its page must be too.
  fs::remove(root_ / std::string(assets::kSharperSet) / "sheet.plist");
  assets::setPictureScale(2);
  ASSERT_TRUE(Stage::current()->frames().addSheet("sheet.plist"));
  SheetFrame* plain = Stage::current()->frames().frame("plain.png");
  ASSERT_NE(plain, nullptr);
  // The frame's 10 x 6 pixels count as 10 x 6 points only on a page of scale 1.
  EXPECT_EQ(plain->texture()->name(), "sheet.png");
  EXPECT_EQ(plain->placement(), Rect(3, 1, 10, 6));
}

TEST_F(PictureSetsTest, AFontOfTheSharperSetLaysOutTextInTheSamePoints) {
  // Laid out before the second stage exists, while the plain set is in use, to serve as the
  // measure for the sharper layout.
  TextLayout plain =
      layoutText(*Stage::current()->fonts().get("font.fnt"), "AB A", TextAlign::Left);
  Stage stage;
  assets::setRoot(root_);
  assets::setPictureScale(2);
  BitmapFont* font = stage.fonts().get("font.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->pages()[0]->name(), "@2x/font.png");
  EXPECT_EQ(font->lineHeight(), 20);
  EXPECT_EQ(font->base(), 16);
  TextLayout sharper = layoutText(*font, "AB A", TextAlign::Left);
  EXPECT_EQ(sharper.size, plain.size);
  ASSERT_EQ(sharper.quads.size(), plain.quads.size());
  for (size_t i = 0; i < plain.quads.size(); ++i) {
    EXPECT_EQ(sharper.quads[i].rect, plain.quads[i].rect) << i;
    // Texture coordinates are fractions of the page, so doubling both glyph and page leaves them
    // alone: 8 / 32 equals 16 / 64.
    EXPECT_EQ(sharper.quads[i].uv, plain.quads[i].uv) << i;
  }
}

TEST_F(PictureSetsTest, AStageFollowingItsOutputAcrossTheLineSwapsEveryPictureInPlace) {
  Stage& stage = *Stage::current();
  Sprite* sprite = Sprite::create("pic.png");
  ASSERT_TRUE(stage.frames().addSheet("sheet.plist"));
  SheetFrame* plain = stage.frames().frame("plain.png");
  Text* text = Text::create("font.fnt", "AB");
  ASSERT_TRUE(sprite && plain && text);
  // These pointers are kept across both switches below. The swap has to refill the objects behind
  // them, since sprites and texts go on holding them.
  Texture* picture = sprite->texture();
  BitmapFont* font = text->font();
  Size textSize = text->contentSize();

  // The result tells whether the set changed, so a size on the same side of the line gives false.
  EXPECT_FALSE(stage.followPictureScale({1439, 810})) << "still the plain set";
  ASSERT_TRUE(stage.followPictureScale({1920, 1080}));
  EXPECT_FALSE(stage.followPictureScale({1920, 1080})) << "already there";
  EXPECT_EQ(sprite->texture(), picture) << "the same texture, with the other set's picture";
  EXPECT_EQ(picture->name(), "@2x/pic.png");
  EXPECT_EQ(picture->width(), 12);
  // The sprite's frame must follow its texture: the old 6 x 4 rect would show only a quarter of
  // the 12 x 8 picture.
  EXPECT_EQ(sprite->frame()->rect(), Rect(0, 0, 12, 8));
  EXPECT_EQ(sprite->frame()->placement(), Rect(0, 0, 6, 4));
  EXPECT_EQ(sprite->contentSize(), Size(6, 4));
  EXPECT_EQ(stage.frames().frame("plain.png"), plain) << "the same frame, read again";
  EXPECT_EQ(plain->texture()->name(), "@2x/sheet.png");
  EXPECT_EQ(plain->rect(), Rect(4, 8, 20, 12));
  EXPECT_EQ(plain->placement(), Rect(3, 1, 10, 6));
  EXPECT_EQ(text->font(), font);
  EXPECT_EQ(font->pages()[0]->name(), "@2x/font.png");
  RecordingRenderer renderer;
  text->draw(renderer, Transform(), 255);
  // Both glyphs lie on one page, so the text goes out in a single call.
  ASSERT_EQ(renderer.calls.size(), 1u);
  EXPECT_EQ(renderer.calls[0].texture, font->pages()[0]) << "laid out again on the new page";
  EXPECT_EQ(text->contentSize(), textSize);

  // Going back down must work through the same objects, with the scale returning to 1 along with
  // the plain picture.
  ASSERT_TRUE(stage.followPictureScale({960, 540}));
  EXPECT_EQ(picture->name(), "pic.png");
  EXPECT_EQ(picture->scale(), 1);
  EXPECT_EQ(plain->texture()->name(), "sheet.png");
  EXPECT_EQ(font->pages()[0]->name(), "font.png");
}

}  // namespace
}  // namespace engine::gfxtest
