#include "engine/gfx/streak.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
// Each update keeps at most one point and ages all of them, so a ribbon holds
// about fade time x frame rate points; this only guards against a clock that
// stands still.
constexpr size_t kMaxPoints = 1024;
}  // namespace

Streak* Streak::create(float fadeSeconds, float minSegment, float strokeWidth, Color3 color,
                       const std::string& texturePath) {
  Texture* texture = textureFromStage(texturePath);
  if (!texture) return nullptr;
  return makeAutoreleased<Streak>(fadeSeconds, minSegment, strokeWidth, color, texture);
}

Streak::~Streak() {
  if (texture_) texture_->release();
}

bool Streak::init(float fadeSeconds, float minSegment, float strokeWidth, Color3 color,
                  Texture* texture) {
  if (!texture || !(fadeSeconds > 0) || !(minSegment > 0) || !(strokeWidth > 0)) return false;
  fade_ = fadeSeconds;
  minSegment_ = minSegment;
  stroke_ = strokeWidth;
  texture->retain();
  texture_ = texture;
  setColor(color);
  staleHead_ = position();
  startUpdates();
  return true;
}

void Streak::reset() {
  points_.clear();
  staleHead_ = position();
}

void Streak::update(StepTime dt) {
  for (Point& point : points_) point.age += dt;
  // Every point ages by the same steps from its birth, so the older never has the
  // smaller age: the dead are the oldest, at the front.
  auto firstAlive = std::find_if(points_.begin(), points_.end(),
                                 [this](const Point& point) { return point.age < fade_; });
  points_.erase(points_.begin(), firstAlive);
  Vec2 head = position();
  if (staleHead_) {
    if (head == *staleHead_) return;
    staleHead_.reset();
  }
  if (points_.empty() || points_.back().position.distance(head) >= minSegment_) {
    if (points_.size() == kMaxPoints) points_.erase(points_.begin());
    points_.push_back({head, 0});
  }
}

void Streak::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  size_t n = points_.size();
  if (n < 2 || opacity == 0) return;
  // The points live in the parent's space: undo the node's own placement.
  Transform parentWorld = world * localTransform().inverse();
  Color3 tint = color();
  float halfWidth = stroke_ / 2;

  sides_.resize(2 * n);
  Vec2 normal{0, 1};
  for (size_t i = 0; i < n; ++i) {
    Vec2 ahead = points_[std::min(i + 1, n - 1)].position;
    Vec2 behind = points_[i == 0 ? 0 : i - 1].position;
    Vec2 along = ahead - behind;
    float length = along.length();
    // Two kept points are never closer than the minimum segment, so only a
    // hairpin turn gives no direction; the previous normal bridges it.
    if (length > 0) normal = Vec2(-along.y, along.x) * (1 / length);
    const Point& point = points_[i];
    float life = 1 - point.age / fade_;
    auto alpha = static_cast<uint8_t>(std::clamp(life, 0.0f, 1.0f) * opacity + 0.5f);
    Color4 c{tint.r, tint.g, tint.b, alpha};
    float v = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
    sides_[2 * i] = {parentWorld.apply(point.position + normal * halfWidth), {0, v}, c};
    sides_[2 * i + 1] = {parentWorld.apply(point.position - normal * halfWidth), {1, v}, c};
  }

  // The strip, spelled out as triangles.
  triangles_.clear();
  for (size_t i = 0; i + 1 < n; ++i) {
    const Vertex& left = sides_[2 * i];
    const Vertex& right = sides_[2 * i + 1];
    const Vertex& nextLeft = sides_[2 * i + 2];
    const Vertex& nextRight = sides_[2 * i + 3];
    triangles_.insert(triangles_.end(), {left, right, nextLeft, right, nextRight, nextLeft});
  }
  renderer.drawTriangles(texture_, triangles_.data(), triangles_.size());
}

}  // namespace engine
