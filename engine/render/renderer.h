#pragma once
// What nodes draw with. Coordinates are design points with the origin at the
// bottom left; a backend maps them onto its window or picture.

#include <cstddef>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

class Texture;

struct Vertex {
  Vec2 position;  // design points
  Vec2 uv;        // 0..1 across the texture, top-left origin
  Color4 color;   // tint and opacity
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // Draws count / 3 triangles; texture null means plain colour.
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) = 0;
  // Draws quads rectangles of four corners each: bottom-left, bottom-right,
  // top-right, top-left. By default as two triangles apiece in one call; a
  // backend may copy an upright one (axis-aligned on its output) instead.
  virtual void drawQuads(const Texture* texture, const Vertex* corners, size_t quads);

  // The rectangle rect of node space, through world, in one colour.
  void fillRect(const Transform& world, const Rect& rect, Color4 color);
  // The rectangle rect of node space showing the part uv of texture.
  void drawTexturedRect(const Texture* texture, const Transform& world, const Rect& rect,
                        const Rect& uv, Color4 color);

 private:
  std::vector<Vertex> triangles_;  // drawQuads' triangles, kept for the next call
};

}  // namespace engine
