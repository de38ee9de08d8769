/*
 * Lays out UTF-8 text in a bitmap font as textured quads, in two passes. The first decodes each
 * line and sets its glyphs along a pen, measuring the line's width. The second needs the widest
 * line, so it runs afterwards and moves each line's quads to their final place. A line's quads lie
 * together from its firstQuad, which is how the second pass finds them.
 */
#include <algorithm>
#include <optional>

#include "engine/render/bitmap_font.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// The next code point of UTF-8 text at *i, advancing *i; nothing for a byte
// that does not start a well-formed sequence (it is skipped).
std::optional<uint32_t> nextCodePoint(std::string_view text, size_t* i) {
  // *i must be inside the text. On failure only this byte is consumed, so decoding resumes at the
  // very next one.
  auto byte = static_cast<unsigned char>(text[(*i)++]);
  if (byte < 0x80) return byte;
  int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
  if (extra < 0 || byte > 0xF4 || *i + static_cast<size_t>(extra) > text.size()) {
    return std::nullopt;
  }
  // The mask keeps the lead byte's payload: C3 A9 has one extra byte, so C3 & 1F gives 3, and (3
  // << 6) | 29 gives E9 in hexadecimal.
  uint32_t code = byte & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto next = static_cast<unsigned char>(text[*i + static_cast<size_t>(k)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // Refuses overlong forms: C0 80 would decode to 0, below the 0x80 that two bytes must reach.
  static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return std::nullopt;
  }
  *i += static_cast<size_t>(extra);
  return code;
}

}  // namespace

TextLayout layoutText(const BitmapFont& font, std::string_view text, TextAlign align) {
  TextLayout layout;
  layoutText(font, text, align, layout);
  return layout;
}

void layoutText(const BitmapFont& font, std::string_view text, TextAlign align,
                TextLayout& layout) {
  layout.quads.clear();
  layout.lines.clear();
  layout.size = Size();
  if (text.empty()) return;

  // First pass: each line's glyphs at their pen positions, top of the line at 0.
  auto& lines = layout.lines;
  // The <= lets a closing newline open one more, empty line: "a\n" gives two lines.
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    lines.push_back({layout.quads.size(), 0});
    float pen = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < line.size();) {
      auto code = nextCodePoint(line, &i);
      if (!code || *code == '\r') continue;
      const Glyph* glyph = font.glyph(*code);
      if (!glyph) continue;
      // Characters without a glyph leave previous alone, so kerning applies between the glyphs on
      // either side of them.
      if (previous) pen += font.kerning(previous, *code);
      previous = *code;
      // A glyph with an empty rectangle makes no quad, but still moves the pen.
      if (glyph->rect.size.width > 0 && glyph->rect.size.height > 0) {
        const Texture* page = font.pages()[static_cast<size_t>(glyph->page)];
        float pageW = static_cast<float>(page->width()), pageH = static_cast<float>(page->height());
        TextLayout::Quad quad;
        float width = glyph->rect.size.width / font.scale();
        float height = glyph->rect.size.height / font.scale();
        quad.rect = Rect(pen + glyph->offset.x, -glyph->offset.y - height, width, height);
        quad.uv = Rect(glyph->rect.minX() / pageW, glyph->rect.minY() / pageH,
                       glyph->rect.size.width / pageW, glyph->rect.size.height / pageH);
        quad.page = glyph->page;
        layout.quads.push_back(quad);
      }
      pen += glyph->advance;
    }
    lines.back().width = pen;
    start = end + 1;
  }

  // Second pass: stack the lines from the top and align them inside the widest.
  float widest = 0;
  for (const TextLayout::Line& line : lines) widest = std::max(widest, line.width);
  layout.size = Size(widest, font.lineHeight() * static_cast<float>(lines.size()));
  for (size_t l = 0; l < lines.size(); ++l) {
    float slack = widest - lines[l].width;
    // If the widest line is 100 and this one 60, the slack is 40: centred text moves by 20,
    // right-aligned text by 40.
    float dx = align == TextAlign::Left ? 0 : align == TextAlign::Center ? slack / 2 : slack;
    // y grows upwards: three lines of height 20 have their tops at 60, 40 and 20.
    float top = layout.size.height - font.lineHeight() * static_cast<float>(l);
    size_t endQuad = l + 1 < lines.size() ? lines[l + 1].firstQuad : layout.quads.size();
    for (size_t q = lines[l].firstQuad; q < endQuad; ++q) {
      layout.quads[q].rect.origin += Vec2(dx, top);
    }
  }
}

}  // namespace engine
