// The BMFont reader: a font bundle (the .fnt text, its page pictures) through
// BitmapFont::load, and strings laid out in every font that loads.
#include "engine/render/bitmap_font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  fuzz::ScratchTree::instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchTree& tree = fuzz::ScratchTree::instance();
  tree.fill(fuzz::bytesOf(data, size), "main.fnt");
  if (engine::BitmapFont* font = engine::BitmapFont::load("main.fnt")) {
    FUZZ_CHECK(font->lineHeight() >= 1 && !font->pages().empty());
    // Digits and letters, a line break, a two-byte and a four-byte character,
    // and bytes that are not UTF-8 at all.
    const std::string text = "0123456789 Score:\nAbc \xc3\xa9\xf0\x9f\x8e\xae\xff\xc3";
    for (engine::TextAlign align :
         {engine::TextAlign::Left, engine::TextAlign::Center, engine::TextAlign::Right}) {
      engine::TextLayout layout = engine::layoutText(*font, text, align);
      for (const engine::TextLayout::Quad& quad : layout.quads) {
        FUZZ_CHECK(quad.page >= 0 && quad.page < static_cast<int>(font->pages().size()));
        FUZZ_CHECK(quad.uv.minX() >= 0 && quad.uv.maxX() <= 1);
        FUZZ_CHECK(quad.uv.minY() >= 0 && quad.uv.maxY() <= 1);
      }
    }
  }
  tree.clear();
  return 0;
}
