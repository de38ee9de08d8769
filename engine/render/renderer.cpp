/*
 * Turns rectangles into four corners and quads into triangles, so a backend need only implement
 * drawTriangles(). fillRect() goes through drawTexturedRect(), which calls the virtual drawQuads()
 * with one quad.
 */
#include "engine/render/renderer.h"

namespace engine {

void Renderer::fillRect(const Transform& world, const Rect& rect, Color4 color) {
  drawTexturedRect(nullptr, world, rect, Rect(0, 0, 1, 1), color);
}

void Renderer::drawTexturedRect(const Texture* texture, const Transform& world, const Rect& rect,
                                const Rect& uv, Color4 color) {
  // uv has a top-left origin while node space grows upwards.
  Vertex corners[4] = {
      {world.apply({rect.minX(), rect.minY()}), {uv.minX(), uv.maxY()}, color},
      {world.apply({rect.maxX(), rect.minY()}), {uv.maxX(), uv.maxY()}, color},
      {world.apply({rect.maxX(), rect.maxY()}), {uv.maxX(), uv.minY()}, color},
      {world.apply({rect.minX(), rect.maxY()}), {uv.minX(), uv.minY()}, color},
  };
  drawQuads(texture, corners, 1);
}

void Renderer::drawQuads(const Texture* texture, const Vertex* corners, size_t quads) {
  triangles_.clear();
  for (size_t q = 0; q < quads; ++q) {
    const Vertex* c = corners + 4 * q;
    // Corners 0, 1, 2 and 0, 2, 3 share a diagonal. For q=1 they come from corners 4 to 7, so two
    // quads become 12 vertices.
    triangles_.insert(triangles_.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
  }
  if (!triangles_.empty()) drawTriangles(texture, triangles_.data(), triangles_.size());
}

}  // namespace engine
