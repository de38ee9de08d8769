// Bitmap fonts, text layout and the Text node.

#include "engine/gfx/text.h"

#include <gtest/gtest.h>

#include "engine/stage/stage.h"
#include "gfx_test_support.h"

namespace engine::gfxtest {
namespace {

// font.fnt: line height 20 on a 32 x 32 page; 'A' 8 x 12 at (0,0) drawn 1 right
// and 4 down from the pen, advance 10; 'B' 7 x 12 at (10,0), 4 down, advance 9;
// space advance 5; kerning A-B -2.
class TextTest : public GfxTest {
 protected:
  BitmapFont* font() {
    BitmapFont* f = Stage::current()->fonts().get("font.fnt");
    EXPECT_NE(f, nullptr);
    return f;
  }
  // Keeps just the placement of the quads, so that layouts can be compared without their texture
  // coordinates.
  static std::vector<Rect> rects(const TextLayout& layout) {
    std::vector<Rect> out;
    for (const auto& quad : layout.quads) out.push_back(quad.rect);
    return out;
  }
};

TEST_F(TextTest, ReadsTheFontsMetricsGlyphsAndKernings) {
  BitmapFont* f = font();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->lineHeight(), 20);
  EXPECT_EQ(f->base(), 16);
  ASSERT_EQ(f->pages().size(), 1u);
  EXPECT_EQ(f->pages()[0]->name(), "font.png");
  const Glyph* b = f->glyph('B');
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rect, Rect(10, 0, 7, 12));
  EXPECT_EQ(b->offset, Vec2(0, 4));
  EXPECT_EQ(b->advance, 9);
  EXPECT_EQ(f->glyph('C'), nullptr);
  EXPECT_EQ(f->kerning('A', 'B'), -2);
  // Kerning belongs to an ordered pair, so the reverse of a known pair has none.
  EXPECT_EQ(f->kerning('B', 'A'), 0);
  EXPECT_EQ(Stage::current()->fonts().get("font.fnt"), f) << "loaded once";
}

TEST_F(TextTest, LaysOutGlyphsWithOffsetsAdvancesAndKerning) {
  TextLayout layout = layoutText(*font(), "A B", TextAlign::Left);
  // The width is the sum of the advances, 10 + 5 + 9 = 24, and B starts at 10 + 5 = 15. Rects are
  // in y-up coordinates from the bottom left of the text: a glyph 12 high drawn 4 down from the
  // top of a 20 high line has its bottom at 20 - 4 - 12 = 4.
  EXPECT_EQ(layout.size, Size(24, 20));
  EXPECT_EQ(rects(layout), (std::vector<Rect>{{1, 4, 8, 12}, {15, 4, 7, 12}}))
      << "the space advances but draws nothing";

  layout = layoutText(*font(), "AB", TextAlign::Left);
  // The kerning pulls B back to 10 - 2 = 8, and its advance of 9 ends the line at 17.
  EXPECT_EQ(layout.size, Size(17, 20));
  EXPECT_EQ(rects(layout), (std::vector<Rect>{{1, 4, 8, 12}, {8, 4, 7, 12}}));
  // Texture coordinates are fractions of the 32 x 32 page, given as origin and size, with the
  // origin at the top of the picture as in the font file.
  EXPECT_EQ(layout.quads[1].uv, Rect(10.0f / 32, 0, 7.0f / 32, 12.0f / 32));
}

TEST_F(TextTest, SkipsCharactersTheFontLacksAndBytesThatAreNotUtf8) {
  TextLayout clean = layoutText(*font(), "AB", TextAlign::Left);
  // In order: a character the font lacks, a valid two-byte character it lacks, two bytes that
  // begin no valid sequence, a three-byte sequence cut after two bytes, and a carriage return. The
  // literals are split before B because B is a hex digit and would otherwise become part of the \x
  // escape.
  for (const char* text : {"A?B",
                           "A\xC3\xA9"
                           "B",
                           "A\xFF\xC3"
                           "B",
                           "A\xE2\x82"
                           "B",
                           "A\r"
                           "B"}) {
    TextLayout layout = layoutText(*font(), text, TextAlign::Left);
    // Equality with "AB" also means that the kerning between A and B still applies across whatever
    // was skipped, and that a broken sequence does not swallow the B after it.
    EXPECT_EQ(rects(layout), rects(clean)) << text;
    EXPECT_EQ(layout.size, clean.size) << text;
  }
  // An empty string has no line at all, whereas a string of nothing but skipped characters still
  // takes up one line of height 20 and no width.
  EXPECT_EQ(layoutText(*font(), "", TextAlign::Left).size, Size(0, 0));
  EXPECT_EQ(layoutText(*font(), "???", TextAlign::Left).size, Size(0, 20));
}

TEST_F(TextTest, AlignsLinesInsideTheWidest) {
  struct Case {
    TextAlign align;
    float firstLineX;
  };
  // "A" is 10 wide, "AB" 17: the short top line moves by 0, 3.5 or 7.
  for (const Case& c :
       {Case{TextAlign::Left, 1}, Case{TextAlign::Center, 4.5f}, Case{TextAlign::Right, 8}}) {
    TextLayout layout = layoutText(*font(), "A\nAB", c.align);
    EXPECT_EQ(layout.size, Size(17, 40));
    // Quads come in reading order, top line first. With two lines the text is 40 high, so the top
    // line's A has its bottom at 40 - 4 - 12 = 24. The expected x values include the glyph's own
    // offset of 1, hence 3.5 + 1 = 4.5 when centred.
    EXPECT_EQ(rects(layout),
              (std::vector<Rect>{{c.firstLineX, 24, 8, 12}, {1, 4, 8, 12}, {8, 4, 7, 12}}));
  }
}

TEST_F(TextTest, TextNodeSizesToItsStringAndDrawsTintedQuads) {
  Text* text = Text::create("font.fnt", "AB");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->string(), "AB");
  EXPECT_EQ(text->contentSize(), Size(17, 20));
  EXPECT_EQ(text->anchor(), Vec2(0.5f, 0.5f));
  text->setString("A\nAB");
  EXPECT_EQ(text->contentSize(), Size(17, 40));
  text->setAlignment(TextAlign::Right);
  // Changing the alignment lays the text out again at once: the short line moves right by 17 - 10
  // = 7, plus the glyph offset of 1.
  EXPECT_EQ(text->layout().quads[0].rect.origin.x, 8);

  // A single line is its own widest line, so the right alignment left over from above no longer
  // moves anything.
  text->setString("A");
  text->setColor({0, 0, 255});
  text->setPosition(100, 100);
  RecordingRenderer renderer;
  text->visit(renderer, Transform::identity(), 102);
  ASSERT_EQ(renderer.calls.size(), 1u);
  const DrawCall& call = renderer.calls[0];
  EXPECT_EQ(call.texture, text->font()->pages()[0]);
  ASSERT_EQ(call.vertices.size(), 6u);
  // Content 10 x 20 centred on (100, 100): its bottom left is (95, 90).
  EXPECT_EQ(call.vertices[0].position, Vec2(96, 94));
  EXPECT_EQ(call.vertices[2].position, Vec2(104, 106));
  // The bottom of the quad takes the larger v, since v grows downwards in the page while y grows
  // upwards on screen.
  EXPECT_EQ(call.vertices[0].uv, Vec2(0, 12.0f / 32));
  // The opacity passed to visit() ends up in alpha alone; blue is not multiplied by it.
  for (const Vertex& v : call.vertices) EXPECT_EQ(v.color, (Color4{0, 0, 255, 102}));
}

// The score label changes on every track tick; a frame must allocate nothing.
TEST_F(TextTest, ANewStringReusesTheTextsBuffers) {
  Text* text = Text::create("font.fnt", "A");
  ASSERT_NE(text, nullptr);
  // The address of the first quad stands for the whole buffer: it would normally change if the
  // vector had to grow. Even the one-letter text must therefore have room for the 16 glyphs of the
  // longest string below, and the shorter "B" in between must not give that room up.
  const TextLayout::Quad* quads = text->layout().quads.data();
  for (const char* s : {"AB", "ABABABAB", "B", "ABABABABABABABAB"}) {
    text->setString(s);
    EXPECT_EQ(text->layout().quads.data(), quads) << s;
  }
  EXPECT_EQ(text->layout().quads.size(), 16u);
}

TEST_F(TextTest, AMissingFontGivesNoTextAndOneLogLine) {
  LogCapture log;
  EXPECT_EQ(Text::create("absent.fnt", "1"), nullptr);
  // One line in total: the failed font load reports itself, and Text::create adds nothing of its
  // own.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].text.find("absent.fnt"), std::string::npos);
}

// Each case edits the good font; every one must be refused with one log line
// naming the file at fault and the reason.
TEST_F(TextTest, RefusesDamagedFontsWithOneLogLine) {
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    const char* reason;
    // The file the log line must name. It is the font except where the fault lies in the page
    // picture.
    const char* file = "bad.fnt";
  };
  // A picture that exists but cannot be decoded, so that this failure is told apart from a page
  // that is missing.
  writeText(root_ / "broken.png", "not a png");
  // Most edits change one detail of font.fnt, and the search text must be long enough to hit the
  // right line: "page=0  chnl=15\nchar id=66" reaches the char line just before B's. The binary
  // case passes its length of 7 because the bytes contain zeros. Some values sit just past a
  // limit: x=30 plus width 7 is 37 on a 32 wide page, and 1114112 is 0x110000, one more than the
  // last Unicode code point.
  const std::vector<Case> cases = {
      {"truncated before the common line", {truncateBefore("common")}, "no common line"},
      {"truncated among the chars", {truncateBefore("char id=66")}, "chars count=3 but 2"},
      {"binary garbage",
       {[](std::string) { return std::string("BMF\x03\x01\x00\x00", 7); }},
       "not a text BMFont file"},
      {"text garbage",
       {[](std::string) { return std::string("hello\nworld\n"); }},
       "unknown line \"hello\""},
      {"no line height", {replace("lineHeight=20", "")}, "common has no lineHeight"},
      {"negative line height", {replace("lineHeight=20", "lineHeight=-5")}, "out of range"},
      {"huge page size", {replace("scaleW=32", "scaleW=999999")}, "scaleW=999999 is out of range"},
      {"no pages", {replace("pages=1", "pages=0")}, "pages=0 is out of range"},
      {"a second common line",
       {replace("page id=0", "common lineHeight=1 base=1 scaleW=1 scaleH=1 pages=1\npage id=0")},
       "a second common line"},
      {"page before common",
       {replace("info", "page id=0 file=\"font.png\"\ninfo")},
       "page before the common line"},
      {"page id past the pages", {replace("page id=0", "page id=1")}, "id=1 is out of range"},
      {"page twice",
       {replace("chars count", "page id=0 file=\"font.png\"\nchars count")},
       "page 0 appears twice"},
      {"a page not named", {replace("pages=1", "pages=2")}, "page 1 is not named"},
      {"page leaves the tree",
       {replace("\"font.png\"", "\"../font.png\"")},
       "leaves the asset tree"},
      {"page missing", {replace("\"font.png\"", "\"gone.png\"")}, "\"gone.png\" is missing"},
      {"page not a PNG",
       {replace("\"font.png\"", "\"broken.png\"")},
       "not a readable PNG",
       "broken.png"},
      {"page without file", {replace("file=\"font.png\"", "")}, "page has no file"},
      {"chars count lies", {replace("chars count=3", "chars count=4")}, "chars count=4 but 3"},
      {"chars count huge", {replace("chars count=3", "chars count=99999999")}, "out of range"},
      {"char past the page", {replace("x=10 ", "x=30 ")}, "width=7 is out of range"},
      {"char of negative size", {replace("width=8", "width=-8")}, "width=-8 is out of range"},
      {"char on a missing page",
       {replace("page=0  chnl=15\nchar id=66", "page=3  chnl=15\nchar id=66")},
       "page=3 is out of range"},
      {"char twice", {replace("char id=66", "char id=65")}, "character 65 appears twice"},
      {"char without advance", {replace("xadvance=9 ", "")}, "char has no xadvance"},
      {"not a number", {replace("x=10 ", "x=ten ")}, "x=ten is not an integer"},
      {"number with junk", {replace("x=10 ", "x=10px ")}, "x=10px is not an integer"},
      {"code point past Unicode", {replace("char id=66", "char id=1114112")}, "out of range"},
      {"kernings count lies",
       {replace("kernings count=1", "kernings count=5")},
       "kernings count=5 but 1"},
      {"kerning without amount", {replace(" amount=-2", "")}, "kerning has no amount"},
      {"unterminated quote",
       {replace("file=\"font.png\"", "file=\"font.png")},
       "malformed key=value pair"},
      {"pair without value", {replace("chnl=15\nkernings", "chnl\nkernings")}, "malformed"},
  };
  for (const Case& c : cases) {
    std::string text = applyEdits(readText(root_ / "font.fnt"), c.edits);
    // An edit whose search text is gone from font.fnt shows up as this marker in the result.
    // Stopping here keeps such a case from passing or failing for the wrong reason.
    ASSERT_EQ(text.find("edit does not apply"), std::string::npos) << c.what << ": " << text;
    writeText(root_ / "bad.fnt", text);
    LogCapture log;
    // Every case reuses the name bad.fnt, so a failed load must not be remembered: the next get()
    // has to read the rewritten file and log its own reason.
    EXPECT_EQ(Stage::current()->fonts().get("bad.fnt"), nullptr) << c.what;
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].text.find(c.file), std::string::npos)
        << c.what << ": " << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find(c.reason), std::string::npos)
        << c.what << ": " << log.lines[0].text;
  }
}

}  // namespace
}  // namespace engine::gfxtest
