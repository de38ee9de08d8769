/*
 * Turns a text font description into glyph boxes, kerning amounts and retained page textures, and
 * keeps one loaded font per path. A reader walks the text line by line and fills the font in
 * place; the common line must come first, because the ranges of later lines are checked against
 * it. Once the last line is read, the counts and pages are checked, the textures are loaded and
 * the metrics are divided by the picture scale. The cache hands out the same font object for a
 * path, and when the picture set changes it swaps new contents into that object, so pointers to it
 * stay good.
 */
#include "engine/render/bitmap_font.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Bounds no real font comes near; beyond them the file is damaged.
constexpr size_t kMaxFileBytes = 4u << 20;
constexpr int64_t kMaxMetric = 4096;
constexpr int64_t kMaxPageSide = 8192;
constexpr int64_t kMaxPages = 64;
// Bounds the kerning pairs and both declared counts as well as the glyphs.
constexpr size_t kMaxGlyphs = 65536;
constexpr int64_t kMaxCodePoint = 0x10FFFF;

// The order of the two characters counts: 65 then 86 gives 65 * 2^32 + 86, while 86 then 65 gives
// another key. The cast has to come before the shift, since shifting a 32-bit value by 32 is
// undefined.
uint64_t kerningKey(uint32_t first, uint32_t second) {
  return (static_cast<uint64_t>(first) << 32) | second;
}

// One line of the file: its tag and its key=value pairs (quotes removed).
struct FntLine {
  std::string tag;
  std::map<std::string, std::string> values;
};

// Splits a line into tag and pairs; false when a pair is malformed.
bool splitLine(std::string_view text, FntLine* line) {
  // Lines are cut at the newline alone, so a carriage return left at the end of one is skipped
  // here as space.
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < text.size() && isSpace(text[i])) ++i;
  };
  skipSpace();
  size_t start = i;
  while (i < text.size() && !isSpace(text[i])) ++i;
  line->tag = std::string(text.substr(start, i - start));
  line->values.clear();
  for (skipSpace(); i < text.size(); skipSpace()) {
    size_t keyStart = i;
    while (i < text.size() && text[i] != '=' && !isSpace(text[i])) ++i;
    // The equals sign must follow the key directly: "x =5", a bare word and "=5" all make the line
    // malformed.
    if (i >= text.size() || text[i] != '=' || i == keyStart) return false;
    std::string key(text.substr(keyStart, i - keyStart));
    ++i;
    std::string value;
    if (i < text.size() && text[i] == '"') {
      // A quoted value may hold spaces and equals signs, and ends at the very next quote; there is
      // no escape for a quote inside it.
      size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      value = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      size_t valueStart = i;
      while (i < text.size() && !isSpace(text[i])) ++i;
      value = std::string(text.substr(valueStart, i - valueStart));
    }
    // A key given twice on one line keeps its last value.
    line->values[key] = std::move(value);
  }
  return true;
}

}  // namespace

// Reads a .fnt file into a font; every fault ends with one log line.
class FntReader {
 public:
  // The font is read from the set the tree draws, and its pages from the same set.
  FntReader(const std::string& path, BitmapFont* font)
      : path_(assets::drawnFile(path)), font_(font) {}

  // On false the font may be partly filled, as lines are stored while they are read.
  bool read() {
    auto bytes = assets::readFile(path_, kMaxFileBytes);
    if (!bytes) return false;
    if (bytes->find('\0') != std::string::npos) return fail("not a text BMFont file");
    std::string_view all = *bytes;
    // For "a\nb", of size 3, the pieces start at 0 and 2, and the next start, 4, ends the loop. A
    // text that ends in a newline gives one more, empty piece, which readLine accepts as a blank
    // line.
    for (size_t start = 0; start <= all.size();) {
      size_t end = std::min(all.find('\n', start), all.size());
      ++lineNumber_;
      if (!readLine(all.substr(start, end - start))) return false;
      start = end + 1;
    }
    return finish();
  }

 private:
  // Returns false so that a caller can log and give up in one statement.
  bool fail(const std::string& reason) {
    log::error("gfx", "%s: %s", path_.c_str(), reason.c_str());
    return false;
  }
  bool failLine(const std::string& reason) {
    return fail("line " + std::to_string(lineNumber_) + ": " + reason);
  }

  // The integer under key, inside [low, high].
  std::optional<int64_t> integer(const FntLine& line, const char* key, int64_t low, int64_t high) {
    auto it = line.values.find(key);
    if (it == line.values.end()) {
      failLine(line.tag + " has no " + key);
      return std::nullopt;
    }
    const std::string& text = it->second;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing stops at the first character that is no digit, so the end is compared too: "12px"
    // would otherwise pass as 12. An empty value fails through the error code.
    if (ec != std::errc() || end != text.data() + text.size()) {
      failLine(std::string(key) + "=" + text + " is not an integer");
      return std::nullopt;
    }
    if (value < low || value > high) {
      failLine(std::string(key) + "=" + text + " is out of range");
      return std::nullopt;
    }
    return value;
  }

  bool readLine(std::string_view text) {
    FntLine line;
    if (!splitLine(text, &line)) return failLine("malformed key=value pair");
    const std::string& tag = line.tag;
    // Blank and info lines are passed over even before the common line.
    if (tag.empty() || tag == "info") return true;
    if (tag == "common") return readCommon(line);
    bool known =
        tag == "page" || tag == "chars" || tag == "char" || tag == "kernings" || tag == "kerning";
    if (!known) return failLine("unknown line \"" + tag + "\"");
    if (!common_) return failLine(tag + " before the common line");
    if (tag == "page") return readPage(line);
    if (tag == "chars") return readCount(line, &declaredChars_);
    if (tag == "char") return readChar(line);
    if (tag == "kernings") return readCount(line, &declaredKernings_);
    return readKerning(line);
  }

  bool readCommon(const FntLine& line) {
    if (common_) return failLine("a second common line");
    auto lineHeight = integer(line, "lineHeight", 1, kMaxMetric);
    // Each value is read only if the one before it was good, so a bad line logs its first fault
    // alone, and a value in pages proves that all the others are there to be dereferenced.
    auto base = lineHeight ? integer(line, "base", 0, kMaxMetric) : std::nullopt;
    auto scaleW = base ? integer(line, "scaleW", 1, kMaxPageSide) : std::nullopt;
    auto scaleH = scaleW ? integer(line, "scaleH", 1, kMaxPageSide) : std::nullopt;
    auto pages = scaleH ? integer(line, "pages", 1, kMaxPages) : std::nullopt;
    if (!pages) return false;
    font_->lineHeight_ = static_cast<float>(*lineHeight);
    font_->base_ = static_cast<float>(*base);
    scaleW_ = *scaleW;
    scaleH_ = *scaleH;
    pageCount_ = *pages;
    common_ = true;
    return true;
  }

  bool readPage(const FntLine& line) {
    auto id = integer(line, "id", 0, pageCount_ - 1);
    if (!id) return false;
    auto file = line.values.find("file");
    if (file == line.values.end() || file->second.empty()) return failLine("page has no file");
    auto path = assets::siblingPath(path_, file->second);
    if (!path) return failLine("page file \"" + file->second + "\" leaves the asset tree");
    // try_emplace leaves the first file in place and reports the repeat, which is then refused.
    if (!pageFiles_.try_emplace(*id, *path).second) {
      return failLine("page " + std::to_string(*id) + " appears twice");
    }
    return true;
  }

  bool readCount(const FntLine& line, std::optional<int64_t>* count) {
    if (*count) return failLine("a second " + line.tag + " line");
    *count = integer(line, "count", 0, static_cast<int64_t>(kMaxGlyphs));
    return count->has_value();
  }

  bool readChar(const FntLine& line) {
    if (font_->glyphs_.size() >= kMaxGlyphs) return failLine("more characters than a font holds");
    auto id = integer(line, "id", 0, kMaxCodePoint);
    auto x = id ? integer(line, "x", 0, scaleW_) : std::nullopt;
    auto y = x ? integer(line, "y", 0, scaleH_) : std::nullopt;
    // The width may use only what x leaves: with scaleW 256 and x 250 it is at most 6. An x equal
    // to scaleW passes with width 0 alone.
    auto width = y ? integer(line, "width", 0, scaleW_ - *x) : std::nullopt;
    auto height = width ? integer(line, "height", 0, scaleH_ - *y) : std::nullopt;
    auto xoffset = height ? integer(line, "xoffset", -kMaxMetric, kMaxMetric) : std::nullopt;
    auto yoffset = xoffset ? integer(line, "yoffset", -kMaxMetric, kMaxMetric) : std::nullopt;
    auto xadvance = yoffset ? integer(line, "xadvance", -kMaxMetric, kMaxMetric) : std::nullopt;
    auto page = xadvance ? integer(line, "page", 0, pageCount_ - 1) : std::nullopt;
    if (!page) return false;
    Glyph glyph;
    glyph.rect = Rect(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*width),
                      static_cast<float>(*height));
    glyph.offset = Vec2(static_cast<float>(*xoffset), static_cast<float>(*yoffset));
    glyph.advance = static_cast<float>(*xadvance);
    glyph.page = static_cast<int>(*page);
    if (!font_->glyphs_.try_emplace(static_cast<uint32_t>(*id), glyph).second) {
      return failLine("character " + std::to_string(*id) + " appears twice");
    }
    return true;
  }

  bool readKerning(const FntLine& line) {
    if (font_->kernings_.size() >= kMaxGlyphs) return failLine("more kernings than a font holds");
    auto first = integer(line, "first", 0, kMaxCodePoint);
    auto second = first ? integer(line, "second", 0, kMaxCodePoint) : std::nullopt;
    auto amount = second ? integer(line, "amount", -kMaxMetric, kMaxMetric) : std::nullopt;
    if (!amount) return false;
    font_->kernings_[kerningKey(static_cast<uint32_t>(*first), static_cast<uint32_t>(*second))] =
        static_cast<float>(*amount);
    // Counts lines, not distinct pairs: a repeated pair overwrites its amount above but still
    // counts towards the declared number.
    ++kerningLines_;
    return true;
  }

  bool finish() {
    if (!common_) return fail("no common line");
    // The counts are optional; they are compared only if the file declares them.
    if (declaredChars_ && static_cast<size_t>(*declaredChars_) != font_->glyphs_.size()) {
      return fail("chars count=" + std::to_string(*declaredChars_) + " but " +
                  std::to_string(font_->glyphs_.size()) + " char lines");
    }
    if (declaredKernings_ && *declaredKernings_ != kerningLines_) {
      return fail("kernings count=" + std::to_string(*declaredKernings_) + " but " +
                  std::to_string(kerningLines_) + " kerning lines");
    }
    // Page ids were held to 0 up to pageCount_ - 1 when read, so with none absent the map holds
    // exactly that run. Walking it in key order below puts page id n at index n of pages_, which
    // the lookup by glyph.page relies on.
    for (int64_t id = 0; id < pageCount_; ++id) {
      if (!pageFiles_.contains(id)) return fail("page " + std::to_string(id) + " is not named");
    }
    for (auto& [id, file] : pageFiles_) {
      if (!assets::exists(file)) return fail("page file \"" + file + "\" is missing");
      // A page that exists but does not decode is reported by the texture loader.
      Texture* texture = textureFileFromStage(file);
      if (!texture) return false;
      // The font holds one reference to each page, given back in its destructor.
      texture->retain();
      font_->pages_.push_back(texture);
    }
    // The first page's scale stands for the whole font.
    toDesignPoints(font_->pages_.front()->scale());
    for (auto& [id, glyph] : font_->glyphs_) {
      const Texture* page = font_->pages_[static_cast<size_t>(glyph.page)];
      // The earlier check used the size the file declares; this one uses the loaded picture, which
      // may be smaller.
      if (glyph.rect.maxX() > static_cast<float>(page->width()) ||
          glyph.rect.maxY() > static_cast<float>(page->height())) {
        return fail("character " + std::to_string(id) + " lies outside its page picture");
      }
    }
    return true;
  }

  // The metrics of a sharper set's font are its pixels: a text takes the
  // same points in either set.
  void toDesignPoints(float scale) {
    // Must run once per read, as it divides in place: at scale 2 a line height of 64 becomes 32.
    // Glyph boxes are left as the file gives them, since they are positions in the page picture.
    font_->scale_ = scale;
    font_->lineHeight_ /= scale;
    font_->base_ /= scale;
    for (auto& [id, glyph] : font_->glyphs_) {
      glyph.offset = Vec2(glyph.offset.x / scale, glyph.offset.y / scale);
      glyph.advance /= scale;
    }
    for (auto& [key, amount] : font_->kernings_) amount /= scale;
  }

  const std::string path_;
  // Not owned; the reader fills it and lets go.
  BitmapFont* font_;
  int lineNumber_ = 0;
  bool common_ = false;
  int64_t scaleW_ = 0, scaleH_ = 0, pageCount_ = 0;
  std::map<int64_t, std::string> pageFiles_;
  std::optional<int64_t> declaredChars_, declaredKernings_;
  int64_t kerningLines_ = 0;
};

// The result is autoreleased, so whoever keeps it must retain it, as the cache does.
BitmapFont* BitmapFont::load(const std::string& path) { return makeAutoreleased<BitmapFont>(path); }

BitmapFont::~BitmapFont() {
  for (Texture* page : pages_) page->release();
}

bool BitmapFont::init(const std::string& path) {
  // Keeps the path as asked for, while the reader works from the drawn file it resolves to.
  path_ = path;
  return FntReader(path, this).read();
}

// Glyph pointers taken from this font earlier belong to other after the swap and must be looked up
// again; the raised generation_ marks the change. The path_ stays as it was.
void BitmapFont::takeFont(BitmapFont& other) {
  std::swap(lineHeight_, other.lineHeight_);
  std::swap(base_, other.base_);
  std::swap(scale_, other.scale_);
  std::swap(glyphs_, other.glyphs_);
  std::swap(kernings_, other.kernings_);
  std::swap(pages_, other.pages_);  // other releases the old pages
  ++generation_;
}

// Null when the font lacks the character; otherwise the pointer leads into the font's own table.
const Glyph* BitmapFont::glyph(uint32_t codePoint) const {
  auto it = glyphs_.find(codePoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(uint32_t first, uint32_t second) const {
  auto it = kernings_.find(kerningKey(first, second));
  return it == kernings_.end() ? 0 : it->second;
}

BitmapFont* BitmapFontCache::get(const std::string& path) {
  auto it = fonts_.find(path);
  if (it != fonts_.end()) return it->second;
  BitmapFont* font = BitmapFont::load(path);
  // A failed load is not remembered, so the next call for the path tries again.
  if (!font) return nullptr;
  font->retain();
  fonts_.emplace(path, font);
  return font;
}

void BitmapFontCache::followPictureSet() {
  for (auto& [path, font] : fonts_) {
    // If the new load fails, the font keeps its old contents and stays usable. Loading goes past
    // the cache, which would only return the font already held.
    if (BitmapFont* fresh = BitmapFont::load(path)) font->takeFont(*fresh);
  }
}

void BitmapFontCache::clear() {
  // Drops the cache's own reference; a font retained elsewhere lives on, but a later get loads a
  // separate one.
  for (auto& [path, font] : fonts_) font->release();
  fonts_.clear();
}

// Null without a stage as well as when the font does not load, so callers must check.
BitmapFont* fontFromStage(const std::string& path) {
  return haveStage("a font") ? services().fonts->get(path) : nullptr;
}

}  // namespace engine
