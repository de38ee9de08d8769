#pragma once
// How a widget looks when drawn, for tests of what a player sees.

#include <optional>

#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace engine::testing {

// Whether a button is drawn darker than its own colour, as it is while it
// cannot be pressed; false for a widget that draws nothing.
inline bool looksDimmed(ui::Widget& widget) {
  struct FirstTint : Renderer {
    std::optional<Color4> tint;
    void drawTriangles(const Texture*, const Vertex* vertices, size_t count) override {
      if (count && !tint) tint = vertices[0].color;
    }
  } renderer;
  widget.draw(renderer, widget.worldTransform(), 255);
  const Color3 own = widget.color();
  return renderer.tint &&
         (renderer.tint->r < own.r || renderer.tint->g < own.g || renderer.tint->b < own.b);
}

}  // namespace engine::testing
