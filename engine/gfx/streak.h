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

#include <cstdint>
#include <optional>
#include <span>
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
  // Oldest first, their ages brought up to date.
  std::vector<Point> points();
  // As many as points() holds, without bringing their ages up to date.
  size_t pointCount() const { return kept_.size() - firstLive_; }
  float fadeSeconds() const { return fade_; }
  float strokeWidth() const { return stroke_; }
  Texture* texture() const { return texture_; }

  // Drops the dead points and keeps the head's position.
  void update(StepTime dt) override;
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  // Nothing but a draw needs every point's age, and a game that is not drawn
  // (headless) must not pay for ageing them all every step. So a point is aged
  // only when its age is asked for: it owes the steps after `agedThrough`, and
  // since a change of step length brings every point up to date first, the
  // steps owed are all of the current run's length, added one by one in the
  // order every step would have added them.
  struct Kept {
    Point point;
    uint64_t born = 0;
    uint64_t agedThrough = 0;
  };
  // Brings every point's age up to the current step.
  void ageAll();
  float ageNow(Kept& kept);
  // The age of a point born in the current run after `steps` of them: the sum
  // of that many of the run's step lengths from 0, kept as found.
  float runAge(uint64_t steps);

  float fade_ = 0;
  float minSegment_ = 0;
  float stroke_ = 0;
  Texture* texture_ = nullptr;
  // Oldest first, behind the dead not yet erased: they are erased in batches,
  // so that a point's death does not move every live one.
  std::vector<Kept> kept_;
  size_t firstLive_ = 0;
  std::span<Kept> live() { return std::span<Kept>(kept_).subspan(firstLive_); }
  // Steps taken, the first step of the current run of equal step lengths, and
  // that length.
  uint64_t steps_ = 0;
  uint64_t runStart_ = 0;
  StepTime runDt_ = 0;
  std::vector<float> runAges_;
  // Where the node stood when it was made or reset: not a place of the ribbon
  // (a stale head would draw a band to the first real one). Empty once moved.
  std::optional<Vec2> staleHead_;
  // Reused by every draw so a running ribbon allocates nothing.
  std::vector<Vertex> sides_, triangles_;
};

}  // namespace engine
