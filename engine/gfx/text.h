#pragma once
// A node that shows a string in a bitmap font. Its content size is the laid-out
// size of the string (widest line by line count x line height), its anchor the
// centre; glyphs are tinted with the node's colour and drawn with its cascaded
// opacity.

#include <string>
#include <vector>

#include "engine/render/bitmap_font.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class Text : public Node {
 public:
  // The string in the font at fontPath (asset-tree .fnt, through the font cache);
  // null when the font cannot be loaded (its loader logs why). Autoreleased.
  static Text* create(const std::string& fontPath, const std::string& text);

  Text();
  ~Text() override;
  bool init(BitmapFont* font, const std::string& text);

  // Lays the string out again; content size follows.
  void setString(const std::string& text);
  const std::string& string() const { return text_; }
  // How lines of a multi-line string line up with the widest one.
  void setAlignment(TextAlign align);
  TextAlign alignment() const { return align_; }
  BitmapFont* font() const { return font_; }
  const TextLayout& layout() const { return layout_; }

  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  void relayout();

  BitmapFont* font_ = nullptr;
  std::string text_;
  TextAlign align_ = TextAlign::Left;
  TextLayout layout_;
  int layoutGeneration_ = 0;  // the font's generation the layout was made in
  std::vector<Vertex> vertices_;  // reused by every draw
};

}  // namespace engine
