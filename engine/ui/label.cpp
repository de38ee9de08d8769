/*
 * Draws a text shrunk, never enlarged, to fit its field. Changes of text or field go through
 * fitText, which sets both the content size and the scale that draw applies.
 */
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"

namespace engine::ui {

Label* Label::create(const std::string& fontPath, const std::string& text) {
  return makeAutoreleased<Label>(fontPath, text);
}

Label::~Label() {
  if (text_) text_->release();
}

bool Label::init(const std::string& fontPath, const std::string& text) {
  text_ = Text::create(fontPath, text);
  if (!text_) return false;
  text_->retain();
  setAnchor({0.5f, 0.5f});
  fitText();
  return true;
}

void Label::setString(const std::string& text) {
  text_->setString(text);
  fitText();
}

void Label::setField(Size field) {
  field_ = field;
  fitText();
}

void Label::fitText() {
  const Size text = text_->contentSize();
  fit_ = 1;
  if (field_.width > 0 && text.width > field_.width) fit_ = field_.width / text.width;
  // Height is tested after the width's shrink, so the smaller scale wins: 200 x 50 in a 100 x 20
  // field gets 0.5, then 25 > 20 makes it 0.4.
  if (field_.height > 0 && text.height * fit_ > field_.height) fit_ = field_.height / text.height;
  setContentSize({text.width * fit_, text.height * fit_});
}

const std::string& Label::string() const { return text_->string(); }

void Label::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  text_->setColor(color());
  text_->draw(renderer, world * Transform{fit_, 0, 0, fit_, 0, 0}, opacity);
}

}  // namespace engine::ui
