#include "engine/gfx/streak.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {
namespace {
// Each update keeps at most one point and the oldest die after the fade time,
// so a ribbon holds about fade time x frame rate points; this only guards
// against a clock that stands still.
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
  kept_.clear();
  firstLive_ = 0;
  staleHead_ = position();
}

std::vector<Streak::Point> Streak::points() {
  ageAll();
  std::vector<Point> points;
  points.reserve(pointCount());
  for (const Kept& kept : live()) points.push_back(kept.point);
  return points;
}

void Streak::ageAll() {
  for (Kept& kept : live()) ageNow(kept);
}

float Streak::ageNow(Kept& kept) {
  if (kept.born + 1 >= runStart_) {
    kept.point.age = runAge(steps_ - kept.born);
  } else {
    for (; kept.agedThrough < steps_; ++kept.agedThrough) kept.point.age += runDt_;
  }
  kept.agedThrough = steps_;
  return kept.point.age;
}

float Streak::runAge(uint64_t steps) {
  while (runAges_.size() <= steps) {
    size_t n = runAges_.size();
    // A step too short to change the sum never will: the sum stands still.
    if (n >= 2 && runAges_[n - 1] == runAges_[n - 2]) return runAges_.back();
    runAges_.push_back(runAges_.back() + runDt_);
  }
  return runAges_[steps];
}

void Streak::update(StepTime dt) {
  if (runAges_.empty() || !(dt == runDt_)) {
    ageAll();
    runStart_ = steps_ + 1;
    runDt_ = dt;
    runAges_.assign(1, 0.0f);
  }
  ++steps_;
  // Every point ages by the same steps from its birth, so the older never has the
  // smaller age: the dead are the oldest, at the front.
  while (firstLive_ < kept_.size() && !(ageNow(kept_[firstLive_]) < fade_)) ++firstLive_;
  if (firstLive_ > pointCount()) {
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(firstLive_));
    firstLive_ = 0;
  }
  Vec2 head = position();
  if (staleHead_) {
    if (head == *staleHead_) return;
    staleHead_.reset();
  }
  if (pointCount() == 0 || kept_.back().point.position.distance(head) >= minSegment_) {
    if (pointCount() == kMaxPoints) ++firstLive_;
    kept_.push_back({{head, 0}, steps_, steps_});
  }
}

void Streak::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  size_t n = pointCount();
  if (n < 2 || opacity == 0) return;
  ageAll();
  std::span<const Kept> points = live();
  // The points live in the parent's space: undo the node's own placement.
  Transform parentWorld = world * localTransform().inverse();
  Color3 tint = color();
  float halfWidth = stroke_ / 2;

  sides_.resize(2 * n);
  Vec2 normal{0, 1};
  for (size_t i = 0; i < n; ++i) {
    Vec2 ahead = points[std::min(i + 1, n - 1)].point.position;
    Vec2 behind = points[i == 0 ? 0 : i - 1].point.position;
    Vec2 along = ahead - behind;
    float length = along.length();
    // Two kept points are never closer than the minimum segment, so only a
    // hairpin turn gives no direction; the previous normal bridges it.
    if (length > 0) normal = Vec2(-along.y, along.x) * (1 / length);
    const Point& point = points[i].point;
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
