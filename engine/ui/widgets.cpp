// Panels, buttons, check boxes and images: widgets whose look is pictures.
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

// How much a look is darkened when it has no picture of its own for a state (of 255).
constexpr unsigned kPressedShade = 200;
constexpr unsigned kDisabledShade = 140;

Color3 shaded(Color3 c, unsigned shade) {
  // Rounds down: a channel of 100 at shade 140 becomes 54, and 255 becomes 140.
  auto f = [&](uint8_t v) { return static_cast<uint8_t>(unsigned{v} * shade / 255); };
  return {f(c.r), f(c.g), f(c.b)};
}

// Loads a picture into a look and, for a widget without a size yet, takes its size.
bool loadInto(Look& look, const Picture& picture, Widget& widget) {
  if (!look.load(picture)) return false;
  Size own = widget.contentSize();
  // Both sides must be zero; a widget with just one side set keeps its size. In a check box the
  // background is loaded first, so the check mark normally finds a size already set and is
  // stretched to it.
  if (own.width == 0 && own.height == 0) widget.setContentSize(look.size());
  return true;
}

// Look::load counts an empty reference as success and clears the look, so a picture the widget
// cannot do without has to be refused before loading.
bool required(const Picture& picture, const char* what) {
  if (!picture.empty()) return true;
  log::error("ui", "a %s was created without one of its pictures", what);
  return false;
}

}  // namespace

Panel* Panel::create(Size size) { return makeAutoreleased<Panel>(size); }

bool Panel::init(Size size) {
  setContentSize(size);
  return true;
}

bool Panel::setBackgroundPicture(const Picture& picture) { return picture_.load(picture); }

void Panel::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  Size s = contentSize();
  if (background_.a > 0) {
    // The fill's own alpha is scaled by the opacity passed in: 128 at opacity 128 gives 64. The
    // widget's color() does not touch the fill; it tints only the picture drawn over it.
    auto alpha = static_cast<uint8_t>(unsigned{background_.a} * opacity / 255);
    renderer.fillRect(world, Rect(0, 0, s.width, s.height),
                      {background_.r, background_.g, background_.b, alpha});
  }
  picture_.draw(renderer, world, s, color(), opacity);
}

Button* Button::create(const Picture& normal, const Picture& pressed, const Picture& disabled) {
  return makeAutoreleased<Button>(normal, pressed, disabled);
}

bool Button::init(const Picture& normal, const Picture& pressed, const Picture& disabled) {
  setAnchor({0.5f, 0.5f});
  setTouchable(true);
  // Only the normal picture may set the button's size. The other two are optional: an empty one
  // loads successfully and leaves its look empty, which draw() answers by darkening the normal
  // picture.
  return required(normal, "button") && loadInto(normal_, normal, *this) && pressed_.load(pressed) &&
         disabled_.load(disabled);
}

void Button::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  const Look* look = &normal_;
  Color3 tint = color();
  // Disabled is tested before highlighted, because a button disabled under a held touch stays
  // highlighted until that touch next moves or ends.
  if (isDisabledInTree()) {
    if (disabled_.empty())
      tint = shaded(tint, kDisabledShade);
    else
      look = &disabled_;
  } else if (isHighlighted()) {
    if (pressed_.empty())
      tint = shaded(tint, kPressedShade);
    else
      look = &pressed_;
  }
  // Every state is stretched over the same content size, so a pressed picture of other dimensions
  // does not change the button's extent.
  look->draw(renderer, world, contentSize(), tint, opacity);
}

CheckBox* CheckBox::create(const Picture& background, const Picture& check) {
  return makeAutoreleased<CheckBox>(background, check);
}

bool CheckBox::init(const Picture& background, const Picture& check) {
  setAnchor({0.5f, 0.5f});
  setTouchable(true);
  return required(background, "check box") && required(check, "check box") &&
         loadInto(background_, background, *this) && loadInto(check_, check, *this);
}

void CheckBox::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  // One tint serves both pictures, so the check mark darkens together with its box.
  Color3 tint = isDisabledInTree() ? shaded(color(), kDisabledShade) : color();
  background_.draw(renderer, world, contentSize(), tint, opacity);
  if (selected_) check_.draw(renderer, world, contentSize(), tint, opacity);
}

Image* Image::create(const Picture& picture) { return makeAutoreleased<Image>(picture); }

bool Image::init(const Picture& picture) {
  // Touch is not switched on here, unlike in buttons and check boxes, so an image claims none
  // until setTouchable(true).
  setAnchor({0.5f, 0.5f});
  return required(picture, "image") && loadInto(picture_, picture, *this);
}

void Image::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  picture_.draw(renderer, world, contentSize(), color(), opacity);
}

}  // namespace engine::ui
