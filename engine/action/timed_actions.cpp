// The actions that change one property of a node over time.
#include <cmath>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Returns to itself at the end, because from + (to - from) can miss it by a rounding error. Below
// 1 nothing is clamped, so a negative t runs back past from.
float lerp(float from, float to, float t) { return t >= 1.0f ? to : from + (to - from) * t; }

class MoveTo : public TimedAction {
 public:
  MoveTo(float seconds, Vec2 target) : TimedAction(seconds), end_(target) {}
  void start(Node* target) override {
    TimedAction::start(target);
    // Read at start rather than at construction, so the move begins wherever the node stands when
    // the action gets its turn.
    from_ = target->position();
  }
  void update(float t) override {
    target_->setPosition(lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t));
  }

 private:
  Vec2 from_, end_;
};

// One coordinate of a cubic Bezier curve. The weights add up to 1; at t = 0.5 they are 1/8, 3/8,
// 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
  float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

class BezierBy : public TimedAction {
 public:
  BezierBy(float seconds, const BezierPath& path) : TimedAction(seconds), path_(path) {}
  void start(Node* target) override {
    TimedAction::start(target);
    from_ = target->position();
  }
  // The path is an offset from the starting position. Each update works from from_, not from the
  // node's current place, so rounding does not build up, but other changes to the position
  // meanwhile are overwritten.
  void update(float t) override { target_->setPosition(from_ + path_.at(t)); }

 private:
  BezierPath path_;
  Vec2 from_;
};

// Each axis runs from its own starting scale, so a node stretched unevenly still reaches both
// targets at the same moment.
class ScaleTo : public TimedAction {
 public:
  ScaleTo(float seconds, float sx, float sy) : TimedAction(seconds), endX_(sx), endY_(sy) {}
  void start(Node* target) override {
    TimedAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
  }
  void update(float t) override {
    target_->setScaleX(lerp(fromX_, endX_, t));
    target_->setScaleY(lerp(fromY_, endY_, t));
  }

 private:
  float fromX_ = 1, fromY_ = 1, endX_, endY_;
};

class FadeTo : public TimedAction {
 public:
  FadeTo(float seconds, uint8_t opacity) : TimedAction(seconds), end_(opacity) {}
  void start(Node* target) override {
    TimedAction::start(target);
    from_ = target->opacity();
  }
  void update(float t) override {
    // Blended in float and then rounded: from 255 to 0 at t = 0.5 gives 127.5, stored as 128. t
    // has to stay within 0 to 1 for the result to fit a uint8_t.
    float value = lerp(static_cast<float>(from_), static_cast<float>(end_), t);
    target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
  }

 private:
  uint8_t from_ = 255, end_;
};

class RotateBy : public TimedAction {
 public:
  RotateBy(float seconds, float degrees) : TimedAction(seconds), by_(degrees) {}
  void start(Node* target) override {
    TimedAction::start(target);
    from_ = target->rotation();
  }
  // The angle is not wrapped: starting at 350 and turning by 20 ends at 370, which keeps the
  // direction and any full turns.
  void update(float t) override { target_->setRotation(from_ + by_ * t); }

 private:
  float from_ = 0, by_;
};

class Delay : public TimedAction {
 public:
  using TimedAction::TimedAction;
  // Leaves the node alone; only the duration counts.
  void update(float) override {}
};

}  // namespace

// The curve starts at (0, 0), so a node does not jump at t = 0. From 1 on it holds end, where the
// cubic would run on past it.
Vec2 BezierPath::at(float t) const {
  if (t >= 1.0f) return end;
  return {bezierAt(0, control1.x, control2.x, end.x, t),
          bezierAt(0, control1.y, control2.y, end.y, t)};
}

// Like the other factories below, this hands back an autoreleased action: a caller that wants to
// keep it must retain it.
TimedAction* moveTo(float seconds, Vec2 target) { return autoreleased(new MoveTo(seconds, target)); }
TimedAction* bezierBy(float seconds, const BezierPath& path) {
  return autoreleased(new BezierBy(seconds, path));
}
TimedAction* scaleTo(float seconds, float scale) { return scaleTo(seconds, scale, scale); }
TimedAction* scaleTo(float seconds, float scaleX, float scaleY) {
  return autoreleased(new ScaleTo(seconds, scaleX, scaleY));
}
TimedAction* fadeTo(float seconds, uint8_t opacity) {
  return autoreleased(new FadeTo(seconds, opacity));
}
TimedAction* fadeOut(float seconds) { return fadeTo(seconds, 0); }
TimedAction* rotateBy(float seconds, float degrees) {
  return autoreleased(new RotateBy(seconds, degrees));
}
TimedAction* delay(float seconds) { return autoreleased(new Delay(seconds)); }

}  // namespace engine
