// The planner: a depth-first search over one press per decision, remembering
// the (decision, pose) pairs from which nothing passes, so each is tried once.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "track/map_checker.h"

namespace map_checker {
namespace {

// Frames past the goal a plan may take to land and reach a decision running.
constexpr int kLandingFrames = 120;

// The frames (from 1) whose step a decision's press starts. The game's tick
// timer adds each frame's time and fires when it holds a tick; a press made
// in the tick of frame n takes effect from the step of frame n + 1.
std::vector<int> decisionFrames(const PlanStart& start, int lastFrame) {
  std::vector<int> frames;
  if (start.decideFirst) frames.push_back(1);
  double clock = start.tickClock;
  for (int n = 1; n < lastFrame; ++n) {
    clock += kFrameSeconds;
    if (clock + kStepSlack >= kTickSeconds) {
      clock -= kTickSeconds;
      frames.push_back(n + 1);
    }
  }
  return frames;
}

struct Grown {
  engine::Rect box;
  float speed;
  int index;
};

class Search {
 public:
  Search(const PlanStart& start, std::span<const Hazard> hazards, const PlanOptions& options)
      : start_(start), goalX_(options.goalX) {
    for (size_t i = 0; i < hazards.size(); ++i) {
      const Hazard& h = hazards[i];
      Grown g{grownBox(h, options.margin), h.speed, static_cast<int>(i)};
      (h.speed == 0 ? still_ : moving_).push_back(g);
    }
    std::sort(still_.begin(), still_.end(),
              [](const Grown& a, const Grown& b) { return a.box.minX() < b.box.minX(); });
    for (const Grown& g : still_) widest_ = std::max(widest_, g.box.size.width);
    int lastFrame = static_cast<int>(std::ceil((goalX_ - start.x) / kFrameScroll)) + kLandingFrames;
    frames_ = decisionFrames(start, std::max(lastFrame, 2));
    reachedX_ = start.x;
  }

  Plan run() {
    Plan plan;
    plan.found = solve(0, start_.pose);
    plan.reachedX = reachedX_;
    plan.blocker = blocker_;
    if (plan.found) {
      plan.doneFrame = doneFrame_;
      plan.presses.assign(path_.rbegin(), path_.rend());
      plan.frames.assign(frames_.begin(), frames_.begin() + static_cast<long>(plan.presses.size()));
    }
    return plan;
  }

 private:
  float xAt(int frame) const { return start_.x + static_cast<float>(frame) * kFrameScroll; }

  // The hazard the runner touches at the end of frame, or -1.
  int hit(const RunnerPose& pose, int frame) const {
    engine::Rect body = pose.box(xAt(frame));
    auto end = std::upper_bound(still_.begin(), still_.end(), body.maxX(),
                                [](float x, const Grown& g) { return x < g.box.minX(); });
    for (auto it = end; it != still_.begin();) {
      --it;
      if (it->box.minX() + widest_ < body.minX()) break;
      if (it->box.intersects(body)) return it->index;
    }
    float t = static_cast<float>(frame) * kFrameSeconds;
    for (const Grown& g : moving_) {
      engine::Rect box = g.box;
      box.origin.x += g.speed * t;
      if (box.intersects(body)) return g.index;
    }
    return -1;
  }

  static uint64_t key(size_t decision, const RunnerPose& p) {
    auto from = static_cast<uint64_t>(std::lround(p.moveFromY * 16.0f)) & 0xFFFFu;
    return static_cast<uint64_t>(decision) << 32 | static_cast<uint64_t>(p.motion) << 28 |
           static_cast<uint64_t>(p.doubleJumped) << 27 |
           (static_cast<uint64_t>(p.moveSteps) & 0x7FFu) << 16 | from;
  }

  // Whether some sequence from decision k, with the pose as it stands before
  // that decision's frame, reaches the goal. path_ collects the presses in reverse.
  bool solve(size_t k, const RunnerPose& pose) {
    if (k >= frames_.size()) return false;
    int first = frames_[k];
    if (pose.running() && xAt(first - 1) >= goalX_) {
      doneFrame_ = first - 1;
      return true;
    }
    if (dead_.count(key(k, pose))) return false;
    int next = k + 1 < frames_.size() ? frames_[k + 1] : first + 1;
    for (Press press : {Press::None, Press::Jump, Press::Down}) {
      RunnerPose p = pose;
      if (press != Press::None && !applyPress(p, press)) continue;
      if (!survive(p, first, next)) continue;
      if (solve(k + 1, p)) {
        path_.push_back(press);
        return true;
      }
    }
    dead_.insert(key(k, pose));
    return false;
  }

  // Steps frames [first, next) and tests each; false at the first touch.
  bool survive(RunnerPose& pose, int first, int next) {
    for (int frame = first; frame < next; ++frame) {
      stepFrame(pose);
      int h = hit(pose, frame);
      if (h >= 0) {
        if (xAt(frame) > deathX_) {
          deathX_ = xAt(frame);
          blocker_ = h;
        }
        return false;
      }
      reachedX_ = std::max(reachedX_, xAt(frame));
    }
    return true;
  }

  PlanStart start_;
  float goalX_;
  std::vector<Grown> still_;
  std::vector<Grown> moving_;
  float widest_ = 0;
  std::vector<int> frames_;
  std::unordered_set<uint64_t> dead_;
  std::vector<Press> path_;
  float reachedX_ = 0;
  float deathX_ = -1e30f;
  int blocker_ = -1;
  int doneFrame_ = 0;
};

}  // namespace

engine::Rect grownBox(const Hazard& hazard, float margin) {
  float closing = kFrameScroll - hazard.speed * kFrameSeconds;
  engine::Rect box(hazard.box.minX() - margin, hazard.box.minY() - margin,
                   hazard.box.size.width + 2 * margin, hazard.box.size.height + 2 * margin);
  if (closing > 0) box.origin.x -= closing;
  box.size.width += std::fabs(closing);
  return box;
}

Plan findPlan(const PlanStart& start, std::span<const Hazard> hazards, const PlanOptions& options) {
  return Search(start, hazards, options).run();
}

Press nextPress(PlanStart start, std::span<const Hazard> hazards, const PlanOptions& options) {
  start.decideFirst = true;
  Plan plan = findPlan(start, hazards, options);
  return plan.found && !plan.presses.empty() ? plan.presses.front() : Press::None;
}

}  // namespace map_checker
