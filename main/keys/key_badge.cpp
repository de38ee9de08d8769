#include "keys/key_badge.h"

#include <algorithm>

#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"

namespace flipside {
namespace {

// The two looks: the pictures of a cap's end and middle, its name's font,
// how wide an end is and how much room the name keeps from the ends.
struct CapLook {
  const char* end;
  const char* middle;
  const char* font;
  float endWidth;
  float padding;
};
constexpr CapLook kKeyCap{"ui/game/key_cap_end.png", "ui/game/key_cap_middle.png",
                          "fonts/keycap.fnt", 9, 7};
constexpr CapLook kPadCap{"ui/game/pad_cap_end.png", "ui/game/pad_cap_middle.png",
                          "fonts/padcap.fnt", 14, 8};
// The pictures' middle width, and the gap between two caps of a row.
constexpr float kMiddleWidth = 2;
constexpr float kGap = 7;
// The cap's face lies above its lip: the name sits this far above the middle.
constexpr float kFaceRaise = 2;

}  // namespace

KeyBadge* KeyBadge::create() {
  auto* badge = new KeyBadge();
  badge->autorelease();
  return badge;
}

void KeyBadge::show(const std::vector<BadgeCap>& caps) {
  if (caps == caps_) return;
  caps_ = caps;
  removeAllChildren();
  float x = 0;
  for (const BadgeCap& cap : caps_) x += addCap(cap, x) + kGap;
  // Centred on the badge's position.
  const float width = std::max(0.0f, x - kGap);
  for (engine::Node* child : children()) child->setPositionX(child->position().x - width / 2);
}

float KeyBadge::addCap(const BadgeCap& cap, float x) {
  const CapLook& look = cap.colour ? kPadCap : kKeyCap;
  engine::Text* name = engine::Text::create(look.font, cap.name);
  const float nameWidth = name ? name->contentSize().width : 0;
  const float middle = std::max(0.0f, nameWidth + 2 * look.padding - 2 * look.endWidth);
  const float width = 2 * look.endWidth + middle;
  auto place = [&](const char* picture, float centreX, float scaleX) {
    engine::Sprite* piece = engine::Sprite::create(picture);
    if (!piece) return;
    piece->setPosition(centreX, 0);
    piece->setScaleX(scaleX);
    if (cap.colour) piece->setColor(*cap.colour);
    addChild(piece);
  };
  place(look.end, x + look.endWidth / 2, 1);
  // A hair wider than the gap between the ends, so no seam shows.
  if (middle > 0) place(look.middle, x + width / 2, (middle + 1) / kMiddleWidth);
  place(look.end, x + width - look.endWidth / 2, -1);
  if (name) {
    name->setPosition(x + width / 2, kFaceRaise);
    addChild(name);
  }
  return width;
}

}  // namespace flipside
