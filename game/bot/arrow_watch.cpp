#include "bot/arrow_watch.h"

#include <cmath>

#include "track/arrow_flight.h"
#include "track/timers.h"

namespace bot {
namespace {

using map_checker::kFrameScroll;
using map_checker::kFrameSeconds;

// The frames of run from the countdown's first frame to the launch, and how
// far an arrow closes in on the runner each frame once launched.
const int kLaunchFrames = static_cast<int>(std::lround(timers::kArrowDelay / kFrameSeconds));
constexpr float kClosing = kFrameScroll - arrow_flight::kSpeed * kFrameSeconds;
// The game's tick comes every 2.4 frames: after a hold the launch may come a tick early or late.
constexpr float kTickSlack = 2.4f * kClosing;
constexpr float kSameSpot = 0.5f;

bool sameSpot(const engine::Rect& a, const engine::Rect& b) {
  return std::fabs(a.minX() - b.minX()) < kSameSpot && std::fabs(a.minY() - b.minY()) < kSameSpot;
}

}  // namespace

engine::Rect ArrowWatch::predicted(const Expected& e) const {
  engine::Rect box = e.launchBox;
  box.origin.x += kClosing * static_cast<float>(kLaunchFrames - e.framesOn);
  return box;
}

void ArrowWatch::update(const Sight& sight, bool runWentOn) {
  for (Expected& e : expected_) {
    if (runWentOn) {
      ++e.framesOn;
    } else {
      e.held = true;
    }
  }
  for (const SeenCountdown& c : sight.countdowns) {
    bool known = false;
    for (const Expected& e : expected_) known = known || sameSpot(e.launchBox, c.launchBox);
    if (!known) expected_.push_back({c.launchBox});
  }
  for (Expected& e : expected_) {
    if (e.inSight) continue;
    engine::Rect at = predicted(e);
    float slack = e.held ? kTickSlack + kClosing : kClosing;
    for (const SeenHazard& h : sight.hazards) {
      if (std::fabs(h.box.minY() - at.minY()) < kSameSpot &&
          std::fabs(h.box.minX() - at.minX()) <= slack) {
        e.inSight = true;
      }
    }
  }
  // Gone by, and its countdown with it.
  std::erase_if(expected_, [&](const Expected& e) {
    if (predicted(e).maxX() > 0) return false;
    for (const SeenCountdown& c : sight.countdowns) {
      if (sameSpot(e.launchBox, c.launchBox)) return false;
    }
    return true;
  });
}

void ArrowWatch::addExpected(std::vector<map_checker::Hazard>& hazards) const {
  for (const Expected& e : expected_) {
    if (e.inSight) continue;
    engine::Rect box = predicted(e);
    if (e.held) {
      box.origin.x -= kTickSlack;
      box.size.width += 2 * kTickSlack;
    }
    hazards.push_back({box, arrow_flight::kSpeed, -1});
  }
}

bool ArrowWatch::isExpectedArrow(const engine::Rect& box) const {
  for (const Expected& e : expected_) {
    engine::Rect at = predicted(e);
    float slack = e.held ? kTickSlack + kClosing : kClosing;
    if (std::fabs(box.minY() - at.minY()) < kSameSpot &&
        std::fabs(box.minX() - at.minX()) <= slack) {
      return true;
    }
  }
  return false;
}

}  // namespace bot
