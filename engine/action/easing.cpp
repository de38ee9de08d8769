// Easings reshape a timed action's progress; every one maps 0 to 0 and 1 to 1
// exactly, so an eased move still lands on its target.
#include <cmath>
#include <numbers>

#include "engine/action/action.h"

namespace engine {
namespace easing {

float sineIn(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
}

float sineOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return std::sin(t * std::numbers::pi_v<float> / 2);
}

// Without the check for 1 the curve would stop short: 1 - 2^-10 is about 0.999.
float expoOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return 1 - std::pow(2.0f, -10 * t);
}

float bounceOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float n = 7.5625f, d = 2.75f;
  // Four parabolas, each meeting the next at height 1, because n equals d squared. The first
  // reaches 1 at t = 1/2.75, about 0.364; the second dips to 0.75 at 1.5/2.75, the third to 0.9375
  // and the last to 0.984375.
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace easing

namespace {

class Eased : public TimedAction {
 public:
  // inner must not be null, since its duration is read here; eased() filters that out. The retain
  // keeps inner alive until the destructor releases it.
  Eased(TimedAction* inner, float (*curve)(float))
      : TimedAction(inner->duration()), inner_(inner), curve_(curve) {
    inner_->retain();
  }
  ~Eased() override { inner_->release(); }
  void start(Node* target) override {
    TimedAction::start(target);
    inner_->start(target);
  }
  // Only progress is reshaped: inner still computes its own values, from whatever it captured in
  // start().
  void update(float t) override { inner_->update(curve_(t)); }
  void stop() override {
    TimedAction::stop();
    inner_->stop();
  }

 private:
  TimedAction* inner_;
  float (*curve_)(float);
};

TimedAction* eased(TimedAction* inner, float (*curve)(float)) {
  return inner ? autoreleased(new Eased(inner, curve)) : nullptr;
}

}  // namespace

TimedAction* sineIn(TimedAction* action) { return eased(action, easing::sineIn); }
TimedAction* sineOut(TimedAction* action) { return eased(action, easing::sineOut); }
TimedAction* expoOut(TimedAction* action) { return eased(action, easing::expoOut); }
TimedAction* bounceOut(TimedAction* action) { return eased(action, easing::bounceOut); }

}  // namespace engine
