#pragma once
// One picture of a widget's look: a sprite kept outside the node tree and
// drawn in the widget's place, stretched over the widget's content size.

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/ui/layout_format.h"

namespace engine {
class Renderer;
class Sprite;
}  // namespace engine

namespace engine::ui {

class Look {
 public:
  Look() = default;
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;
  ~Look();

  // Shows picture; an empty reference clears the look. False (one log line,
  // look unchanged) when the file or frame cannot be loaded.
  bool load(const layout::PictureRef& picture);
  bool empty() const { return sprite_ == nullptr; }
  // The picture's own size in points; zero when empty.
  Size size() const;
  // Draws the picture over the rectangle (0, 0, box) of the widget's space.
  void draw(Renderer& renderer, const Transform& world, Size box, Color3 tint,
            uint8_t opacity) const;

 private:
  Sprite* sprite_ = nullptr;  // retained
};

// Whether a picture can be shown, without loading it or logging anything:
// the file exists in the asset tree or the frame is in the cache.
bool pictureAvailable(const layout::PictureRef& picture);

}  // namespace engine::ui
