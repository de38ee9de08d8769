#pragma once
// Bitmap fonts in the AngelCode BMFont text format (.fnt), and laying out
// strings in them.
//
// A font is a set of glyph rectangles on one or more page pictures, which are
// PNG files next to the .fnt inside the asset tree. Loaded fonts are shared
// through a cache.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

class Texture;

// One character's picture and metrics (y down, as the format writes them).
struct Glyph {
  Rect rect;          // where the picture is on its page, in the page's pixels
  Vec2 offset;        // from the pen position to the picture's top-left corner, points
  float advance = 0;  // how far the pen moves after the glyph, points
  int page = 0;
};

class BitmapFont : public RefCounted {
 public:
  // Reads the .fnt at an asset-tree path and loads its pages; null, with one
  // log line naming the file and the reason, on any fault. Autoreleased; use
  // BitmapFontCache to share fonts.
  static BitmapFont* load(const std::string& path);

  BitmapFont() = default;
  ~BitmapFont() override;
  bool init(const std::string& path);

  const std::string& path() const { return path_; }
  // Distance between baselines of consecutive lines, design points.
  float lineHeight() const { return lineHeight_; }
  // From the top of a line to its baseline, design points.
  float base() const { return base_; }
  // Its pages' pixels per design point (every page is of one set).
  float scale() const { return scale_; }
  // The glyph of a Unicode code point, or null when the font has none.
  const Glyph* glyph(uint32_t codePoint) const;
  // Extra advance between two code points (usually negative, points), 0 when none.
  float kerning(uint32_t first, uint32_t second) const;
  // The page pictures, in page-id order (retained by the font).
  const std::vector<Texture*>& pages() const { return pages_; }
  // Takes over other, the same font read from the other set, in place.
  void takeFont(BitmapFont& other);
  // Counts the fonts taken over: a layout made before is out of date.
  int generation() const { return generation_; }

 private:
  friend class FntReader;
  std::string path_;
  float lineHeight_ = 0;
  float base_ = 0;
  float scale_ = 1;
  int generation_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, float> kernings_;
  std::vector<Texture*> pages_;
};

// Fonts by asset path, loaded once; one cache belongs to the stage.
class BitmapFontCache {
 public:
  BitmapFontCache() = default;
  ~BitmapFontCache() { clear(); }
  BitmapFontCache(const BitmapFontCache&) = delete;
  BitmapFontCache& operator=(const BitmapFontCache&) = delete;
  // The cached font for path, loading it on first use; null when it cannot be loaded.
  BitmapFont* get(const std::string& path);
  // After the tree's set of pictures changed: every font is read again from
  // the new set and takes the new reading in place. A font that cannot be
  // read keeps what it had (its reader said why).
  void followPictureSet();
  void clear();

 private:
  std::unordered_map<std::string, BitmapFont*> fonts_;
};

enum class TextAlign { Left, Center, Right };

// A string laid out in a font: one quad per drawn glyph.
struct TextLayout {
  struct Quad {
    Rect rect;  // in the text's space: points, y up, origin at the bottom left
    Rect uv;    // 0..1 on the page, top-left origin
    int page = 0;
  };
  struct Line {
    size_t firstQuad;
    float width;  // the pen's advance over the line
  };
  std::vector<Quad> quads;
  std::vector<Line> lines;
  // Widest line's advance by the line count times the line height.
  Size size;
};

// Lays out UTF-8 text, lines split at '\n', each line aligned inside the widest.
// Characters the font lacks and bytes that are not UTF-8 are skipped.
TextLayout layoutText(const BitmapFont& font, std::string_view text, TextAlign align);
// The same into layout, reusing its buffers: a label whose string changes
// every frame allocates nothing once they are large enough.
void layoutText(const BitmapFont& font, std::string_view text, TextAlign align, TextLayout& layout);

// The stage's font for path (BitmapFontCache::get); null without a stage.
BitmapFont* fontFromStage(const std::string& path);

}  // namespace engine
