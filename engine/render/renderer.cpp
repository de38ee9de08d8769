#include "engine/render/renderer.h"

namespace engine {

void Renderer::fillRect(const Transform& world, const Rect& rect, Color4 color) {
  drawTexturedRect(nullptr, world, rect, Rect(0, 0, 1, 1), color);
}

void Renderer::drawTexturedRect(const Texture* texture, const Transform& world, const Rect& rect,
                                const Rect& uv, Color4 color) {
  // uv has a top-left origin while node space grows upwards.
  Vertex bl{world.apply({rect.minX(), rect.minY()}), {uv.minX(), uv.maxY()}, color};
  Vertex br{world.apply({rect.maxX(), rect.minY()}), {uv.maxX(), uv.maxY()}, color};
  Vertex tl{world.apply({rect.minX(), rect.maxY()}), {uv.minX(), uv.minY()}, color};
  Vertex tr{world.apply({rect.maxX(), rect.maxY()}), {uv.maxX(), uv.minY()}, color};
  Vertex quad[6] = {bl, br, tr, bl, tr, tl};
  drawTriangles(texture, quad, 6);
}

}  // namespace engine
