/*
 * Turns a picture reference into one retained sprite and draws it by hand, scaled to the box the
 * caller passes. A load replaces the old sprite only once the new one exists, so a failed load
 * leaves the previous picture showing. An empty look has zero size and draws nothing.
 */
#include "engine/ui/look.h"

#include "engine/base/assets.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/gfx/sprite.h"

namespace engine::ui {

using layout::PictureSource;

Look::~Look() {
  if (sprite_) sprite_->release();
}

bool Look::load(const layout::PictureRef& picture) {
  Sprite* next = nullptr;
  if (picture.source == PictureSource::File) {
    next = Sprite::create(picture.name);
  } else if (picture.source == PictureSource::Frame) {
    next = Sprite::fromFrameName(picture.name);
  }
  if (!next && !picture.empty()) return false;
  // Retained before the old sprite is released, so reloading the same sprite cannot free it in
  // between.
  if (next) next->retain();
  if (sprite_) sprite_->release();
  sprite_ = next;
  return true;
}

Size Look::size() const { return sprite_ ? sprite_->contentSize() : Size(); }

void Look::draw(Renderer& renderer, const Transform& world, Size box, Color3 tint,
                uint8_t opacity) const {
  Size own = size();
  if (!sprite_ || own.width <= 0 || own.height <= 0) return;
  Transform stretch;
  // A 50 by 20 picture in a 100 by 20 box gets a = 2 and d = 1.
  stretch.a = box.width / own.width;
  stretch.d = box.height / own.height;
  sprite_->setColor(tint);
  sprite_->draw(renderer, world * stretch, opacity);
}

bool pictureAvailable(const layout::PictureRef& picture) {
  switch (picture.source) {
    case PictureSource::None:
      return true;
    case PictureSource::File:
      return textureLoadedInStage(picture.name) || assets::exists(picture.name);
    case PictureSource::Frame:
      return frameFromStage(picture.name) != nullptr;
  }
  return false;
}

}  // namespace engine::ui
