/*
 * Shows a string by handing measuring and drawing to a Text object and keeping the widget's
 * content size equal to the text's. init must have succeeded before a string is read, set or
 * drawn, because those methods use text_ directly.
 */
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"

namespace engine::ui {

Label* Label::create(const std::string& fontPath, const std::string& text) {
  return makeAutoreleased<Label>(fontPath, text);
}

Label::~Label() {
  // text_ stays null after a failed init; otherwise this gives back the reference init took with
  // retain.
  if (text_) text_->release();
}

bool Label::init(const std::string& fontPath, const std::string& text) {
  text_ = Text::create(fontPath, text);
  if (!text_) return false;
  text_->retain();
  setAnchor({0.5f, 0.5f});
  setContentSize(text_->contentSize());
  return true;
}

void Label::setString(const std::string& text) {
  text_->setString(text);
  setContentSize(text_->contentSize());
}

const std::string& Label::string() const { return text_->string(); }

void Label::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  // The tint is passed on at every draw, so a colour changed since the last frame needs no extra
  // call.
  text_->setColor(color());
  text_->draw(renderer, world, opacity);
}

}  // namespace engine::ui
