#include "engine/gfx/text.h"

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
// Room for the glyphs of a counter that grows from 0 to millions, so that a
// score gaining a digit mid-run does not allocate.
constexpr size_t kGlyphRoom = 16;
}  // namespace

Text* Text::create(const std::string& fontPath, const std::string& text) {
  BitmapFont* font = fontFromStage(fontPath);
  return font ? makeAutoreleased<Text>(font, text) : nullptr;
}

Text::Text() { setAnchor({0.5f, 0.5f}); }

Text::~Text() {
  if (font_) font_->release();
}

bool Text::init(BitmapFont* font, const std::string& text) {
  // relayout dereferences the font without a check, so a null one is refused here.
  if (!font) return false;
  font->retain();
  font_ = font;
  text_ = text;
  layout_.quads.reserve(kGlyphRoom);
  vertices_.reserve(kGlyphRoom * 6);
  relayout();
  return true;
}

void Text::setString(const std::string& text) {
  // A counter may set its string every frame; only a real change costs a layout.
  if (text == text_) return;
  text_ = text;
  relayout();
}

void Text::setAlignment(TextAlign align) {
  if (align == align_) return;
  align_ = align;
  relayout();
}

void Text::relayout() {
  layoutText(*font_, text_, align_, layout_);
  layoutGeneration_ = font_->generation();
  setContentSize(layout_.size);
}

void Text::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  // The font took the other set's reading: its pages' pixels lie elsewhere.
  if (layoutGeneration_ != font_->generation()) relayout();
  if (layout_.quads.empty() || opacity == 0) return;
  Color3 tint = color();
  Color4 c{tint.r, tint.g, tint.b, opacity};
  // One call per page picture; most fonts have a single page.
  const auto& pages = font_->pages();
  for (size_t page = 0; page < pages.size(); ++page) {
    vertices_.clear();
    for (const TextLayout::Quad& quad : layout_.quads) {
      if (static_cast<size_t>(quad.page) != page) continue;
      const Rect& r = quad.rect;
      const Rect& uv = quad.uv;
      vertices_.insert(vertices_.end(),
                       {{world.apply({r.minX(), r.minY()}), {uv.minX(), uv.maxY()}, c},
                        {world.apply({r.maxX(), r.minY()}), {uv.maxX(), uv.maxY()}, c},
                        {world.apply({r.maxX(), r.maxY()}), {uv.maxX(), uv.minY()}, c},
                        {world.apply({r.minX(), r.maxY()}), {uv.minX(), uv.minY()}, c}});
    }
    if (!vertices_.empty()) renderer.drawQuads(pages[page], vertices_.data(), vertices_.size() / 4);
  }
}

}  // namespace engine
