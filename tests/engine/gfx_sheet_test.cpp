// Sprite sheets read into the frame cache.

#include <gtest/gtest.h>

#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

class SheetTest : public GfxTest {
 protected:
  // Initialised after the GfxTest base and its stage_ member have been built, so it binds to the
  // frame cache of the stage current at that point. A test must not use it beyond that stage's
  // life.
  FrameCache& cache = Stage::current()->frames();
};

TEST_F(SheetTest, ReadsNormalAndRotatedFramesOfAFormat2Sheet) {
  ASSERT_TRUE(cache.addSheet("sheet.plist"));
  EXPECT_TRUE(cache.hasSheet("sheet.plist"));
  EXPECT_EQ(cache.frameCount(), 2u);

  SheetFrame* plain = cache.frame("plain.png");
  ASSERT_NE(plain, nullptr);
  // Pointer equality: the frame shares the texture held by the texture cache and does not load a
  // copy.
  EXPECT_EQ(plain->texture(), Stage::current()->textures().get("sheet.png"));
  EXPECT_EQ(plain->rect(), Rect(2, 4, 10, 6));
  EXPECT_FALSE(plain->rotated());
  EXPECT_EQ(plain->offset(), Vec2(1, -1));
  EXPECT_EQ(plain->originalSize(), Size(14, 10));
  // The trimmed picture is placed inside its original size by centring it and adding the offset: x
  // = (14 - 10) / 2 + 1 = 3 and y = (10 - 6) / 2 - 1 = 1.
  EXPECT_EQ(plain->placement(), Rect(3, 1, 10, 6));

  SheetFrame* turned = cache.frame("turned.png");
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->rotated());
  EXPECT_EQ(turned->rect(), Rect(20, 2, 12, 8));
  // rect() keeps the upright size, 12 x 8, while the area occupied in the texture has the sides
  // swapped: 8 wide and 12 high from the same corner.
  EXPECT_EQ(turned->textureRegion(), Rect(20, 2, 8, 12));
  EXPECT_EQ(turned->originalSize(), Size(12, 8));
  EXPECT_EQ(cache.frame("absent.png"), nullptr);
}

TEST_F(SheetTest, ReadsFormat3KeysAndAliases) {
  ASSERT_TRUE(cache.addSheet("sheet3.plist"));
  SheetFrame* coin = cache.frame("coin.png");
  ASSERT_NE(coin, nullptr);
  EXPECT_TRUE(coin->rotated());
  EXPECT_EQ(coin->textureRegion(), Rect(20, 2, 8, 12));
  // An alias leads to the same frame object, not to a copy.
  EXPECT_EQ(cache.frame("coin_copy.png"), coin);
}

TEST_F(SheetTest, TakesAnExplicitTextureAndLoadsASheetOnce) {
  fs::create_directories(root_ / "item");
  fs::copy_file(root_ / "sheet.png", root_ / "item" / "item.png");
  std::string sheet = readText(root_ / "sheet.plist");
  // Changes the first mention of the texture inside the sheet, so the name checked below shows
  // that the explicit argument wins over the one the sheet gives.
  writeText(root_ / "item" / "item.plist", sheet.replace(sheet.find("sheet.png"), 9, "gone.png"));
  ASSERT_TRUE(cache.addSheet("item/item.plist", "item/item.png"));
  EXPECT_EQ(cache.frame("plain.png")->texture()->name(), "item/item.png");

  // Both sheets define plain.png, so the cache is emptied before the second one is loaded.
  // Removing the frames must also forget which sheets were loaded, or a later addSheet would have
  // nothing to return.
  cache.removeAll();
  EXPECT_FALSE(cache.hasSheet("item/item.plist"));
  EXPECT_EQ(cache.frameCount(), 0u);
  // A sheet already loaded is not read again: its frames stay the same objects.
  ASSERT_TRUE(cache.addSheet("sheet.plist"));
  SheetFrame* first = cache.frame("plain.png");
  EXPECT_TRUE(cache.addSheet("sheet.plist"));
  EXPECT_EQ(cache.frame("plain.png"), first);
}

TEST_F(SheetTest, FramesOutliveTheCacheThatHeldThem) {
  ASSERT_TRUE(cache.addSheet("sheet.plist"));
  SheetFrame* plain = cache.frame("plain.png");
  // Takes a reference of the test's own before the cache drops its one. Without it, plain could be
  // destroyed by removeAll() and the reads below would use freed memory.
  plain->retain();
  cache.removeAll();
  // With the texture cache emptied too, the frame's own reference is what keeps the texture alive.
  Stage::current()->textures().clear();
  EXPECT_EQ(plain->texture()->width(), 64) << "the frame keeps its texture alive";
  // Balances the retain() above. The pointer must not be used after this.
  plain->release();
}

// Each case edits a good sheet; every one must be refused whole, with one log
// line naming the file at fault and the reason.
TEST_F(SheetTest, RefusesDamagedSheetsWithOneLogLine) {
  struct Case {
    const char* what;
    const char* base;  // the fixture edited
    // Applied in order, each to the result of the one before.
    std::vector<Edit> edits;
    const char* reason;  // expected in the log line
    // The file the log line must name. The sheet itself is the usual culprit; only the case with
    // an unreadable picture overrides this, since there the texture is at fault.
    const char* file = "bad.plist";
  };
  writeText(root_ / "broken.png", "not a png at all");
  // Includes the start of the following size key so that the edit hits the texture entry in front
  // of it and not another mention of sheet.png. It depends on the fixture's exact line break and
  // indentation, and each replacement has to put "<key>size" back.
  const char* metadataTexture = "<string>sheet.png</string>\n            <key>size";
  // The bounds cases rest on the 64 x 32 texture. A 10-wide picture at x 60 ends at 70. The
  // rotated one at y 22 would fit upright (22 + 8 = 30) but occupies 12 rows and ends at 34, so
  // the check must use the swapped sides. An offset of 9 puts the left edge at 2 + 9 = 11 and the
  // right at 21, past the source width of 14. Cases of wrong type insert a value and a spare key,
  // so the original value moves under the spare key and the XML stays well formed.
  const std::vector<Case> cases = {
      {"truncated XML", "sheet.plist", {truncateBefore("<key>turned.png</key>")}, "not XML"},
      {"garbage",
       "sheet.plist",
       {[](std::string) {
         return std::string(
             "\x7f"
             "ELF\x02\x01");
       }},
       "not XML"},
      {"root is an array",
       "sheet.plist",
       {replace("<plist version=\"1.0\">", "<plist version=\"1.0\"><array>"),
        replace("</plist>", "</array></plist>")},
       "the top value is not a dict"},
      {"no frames",
       "sheet.plist",
       {replace("<key>frames</key>", "<key>pictures</key>")},
       "no frames dict"},
      {"frames of wrong type",
       "sheet.plist",
       {replace("<key>frames</key>", "<key>frames</key><array/><key>x</key>")},
       "no frames dict"},
      {"frame not a dict",
       "sheet.plist",
       {replace("<key>plain.png</key>",
                "<key>odd.png</key><integer>3</integer><key>plain.png</key>")},
       "\"odd.png\": is not a dict"},
      {"rectangle malformed",
       "sheet.plist",
       {replace("{{2,4},{10,6}}", "{{2,4},{10}}")},
       "frame is missing or not {{x,y},{w,h}}"},
      {"rectangle of wrong type",
       "sheet.plist",
       {replace("<string>{{2,4},{10,6}}</string>", "<integer>2</integer>")},
       "frame is missing"},
      {"rectangle missing",
       "sheet.plist",
       {replace("<key>frame</key>\n                <string>{{2,4},{10,6}}</string>", "")},
       "frame is missing"},
      {"rectangle past the texture",
       "sheet.plist",
       {replace("{{2,4},{10,6}}", "{{60,4},{10,6}}")},
       "outside the 64x32 texture"},
      {"rotated region past the texture",
       "sheet.plist",
       {replace("{{20,2},{12,8}}", "{{20,22},{12,8}}")},
       "\"turned.png\": its rectangle lies outside"},
      {"negative position",
       "sheet.plist",
       {replace("{{2,4},{10,6}}", "{{-2,4},{10,6}}")},
       "outside"},
      {"negative size", "sheet.plist", {replace("{{2,4},{10,6}}", "{{2,4},{-10,6}}")}, "negative"},
      {"huge size", "sheet.plist", {replace("{{2,4},{10,6}}", "{{2,4},{100000,6}}")}, "too large"},
      {"not a number",
       "sheet.plist",
       {replace("{{2,4},{10,6}}", "{{2,4},{ten,6}}")},
       "not {{x,y},{w,h}}"},
      {"source smaller than picture",
       "sheet.plist",
       {replace("{14,10}", "{4,10}")},
       "source size does not hold"},
      {"offset outside the source", "sheet.plist", {replace("{1,-1}", "{9,-1}")}, "offset puts"},
      {"rotated not a bool",
       "sheet.plist",
       {replace("<true/>", "<string>yes</string>")},
       "rotated is not true or false"},
      {"unsupported format",
       "sheet.plist",
       {replace("<integer>2</integer>", "<integer>1</integer>")},
       "format 1 is not one we read"},
      {"format of wrong type",
       "sheet.plist",
       {replace("<integer>2</integer>", "<string>2</string>")},
       "format string is not one we read"},
      {"metadata not a dict",
       "sheet.plist",
       {replace("<key>metadata</key>", "<key>metadata</key><string>x</string><key>meta</key>")},
       "metadata is not a dict"},
      {"no texture named",
       "sheet.plist",
       {replaceAll("extureFileName</key>", "extureFile</key>")},
       "names no textureFileName"},
      {"texture leaves the tree",
       "sheet.plist",
       {replace(metadataTexture, "<string>../sheet.png</string><key>size")},
       "leaves the asset tree"},
      {"texture missing",
       "sheet.plist",
       {replace(metadataTexture, "<string>nothere.png</string><key>size")},
       "\"nothere.png\" is missing"},
      {"texture not a PNG",
       "sheet.plist",
       {replace(metadataTexture, "<string>broken.png</string><key>size")},
       "not a readable PNG",
       "broken.png"},
      {"empty frame name",
       "sheet.plist",
       {replace("<key>plain.png</key>", "<key></key>")},
       "empty name"},
      {"aliases not an array",
       "sheet3.plist",
       {replace(
           "<array>\n                    <string>coin_copy.png</string>\n                </array>",
           "<string>coin_copy.png</string>")},
       "aliases is not an array"},
  };
  for (const Case& c : cases) {
    std::string text = applyEdits(readText(root_ / c.base), c.edits);
    // Catches a replace() whose text is no longer in the fixture, which would otherwise test a
    // file that is merely garbage. The other edits leave no marker: when they match nothing the
    // sheet stays good, and the refusal checks below fail instead.
    ASSERT_EQ(text.find("edit does not apply"), std::string::npos) << c.what << ": " << text;
    // The name is the same for each case, so a refusal must not be remembered: the next case has
    // to be read and logged afresh.
    writeText(root_ / "bad.plist", text);
    // Created anew for each case, so the count below covers this sheet alone.
    LogCapture log;
    EXPECT_FALSE(cache.addSheet("bad.plist")) << c.what;
    EXPECT_FALSE(cache.hasSheet("bad.plist")) << c.what;
    // Holds even when the fault sits in one frame and the others are good, so a sheet has to be
    // checked in full before any of its frames are added.
    EXPECT_EQ(cache.frameCount(), 0u) << c.what << ": a refused sheet adds nothing";
    // Has to stop the test on a mismatch, because the lines below index the first entry.
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_EQ(log.lines[0].level, LogLevel::Error) << c.what;
    EXPECT_NE(log.lines[0].text.find(c.file), std::string::npos)
        << c.what << ": " << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find(c.reason), std::string::npos)
        << c.what << ": " << log.lines[0].text;
  }
}

TEST_F(SheetTest, AMissingSheetLogsOneLine) {
  LogCapture log;
  EXPECT_FALSE(cache.addSheet("absent.plist"));
  // A path that climbs out of the asset root fails in the same way as a missing file: false and
  // one log line.
  EXPECT_FALSE(cache.addSheet("../outside.plist"));
  EXPECT_EQ(log.lines.size(), 2u);
}

}  // namespace
}  // namespace engine::gfxtest
