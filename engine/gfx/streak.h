#pragma once
// A textured ribbon that trails the point it is moved to and fades behind it.
//
// Move the streak node where the ribbon's head should be; every frame it
// remembers its position when it has moved far enough, forgets points older
// than the fade time, and draws a strip of the stroke width through the
// remembered points, opaque at the head and transparent at the tail. A new or
// reset ribbon begins at the first place its node is moved to. The points are
// kept in the parent's space, so a ribbon stays where it was laid when the
// parent moves; the texture runs across the stroke (u) and along the ribbon
// from head to tail (v).

#include <optional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

class Streak : public Node {
 public:
  // One remembered place of the head, in the parent's space, and its age in seconds.
  struct Point {
    Vec2 position;
    float age = 0;
  };

  // fadeSeconds: a point's life; minSegment: the distance (points) the head must
  // move before a new point is kept; strokeWidth: the ribbon's width in points;
  // texturePath: an asset-tree PNG. Null when the texture cannot be loaded (its
  // loader logs why) or a number is not positive. Autoreleased.
  static Streak* create(float fadeSeconds, float minSegment, float strokeWidth, Color3 color,
                        const std::string& texturePath);

  Streak() = default;
  ~Streak() override;
  bool init(float fadeSeconds, float minSegment, float strokeWidth, Color3 color, Texture* texture);

  // Forgets every point and the head: the ribbon starts again from the next
  // place the node is moved to, never from where it stood at the reset.
  void reset();
  // Oldest first.
  const std::vector<Point>& points() const { return points_; }
  float fadeSeconds() const { return fade_; }
  float strokeWidth() const { return stroke_; }
  Texture* texture() const { return texture_; }

  // Ages the points, drops the dead ones and keeps the head's position.
  void update(StepTime dt) override;
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  float fade_ = 0;
  float minSegment_ = 0;
  float stroke_ = 0;
  Texture* texture_ = nullptr;
  std::vector<Point> points_;
  // Where the node stood when it was made or reset: not a place of the ribbon
  // (a stale head would draw a band to the first real one). Empty once moved.
  std::optional<Vec2> staleHead_;
  // Reused by every draw so a running ribbon allocates nothing.
  std::vector<Vertex> sides_, triangles_;
};

}  // namespace engine
