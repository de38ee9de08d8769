// The planner: a depth-first search over one press per decision, remembering
// the (decision, pose) pairs from which nothing passes, so each is tried once.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "checker/map_checker.h"

namespace map_checker {
namespace {

// Frames past the goal a plan may take to land and reach a decision running.
constexpr int kLandingFrames = 120;

// The frames (from 1) whose step a decision's press starts. The game's tick
// timer adds each frame's time and fires when it holds a tick; a press made
// in the tick of frame n takes effect from the step of frame n + 1.
void decisionFrames(const PlanStart& start, int lastFrame, std::vector<int>& frames) {
  frames.clear();
  if (start.decideFirst) frames.push_back(1);
  double clock = start.tickClock;
  for (int n = 1; n < lastFrame; ++n) {
    clock += kFrameSeconds;
    if (clock + kStepSlack >= kTickSeconds) {
      clock -= kTickSeconds;
      frames.push_back(n + 1);
    }
  }
}

struct Grown {
  engine::Rect box;
  float speed;
  int index;
};

// The keys of the (decision, pose) pairs from which nothing passes: open
// addressing over a table that keeps its room between searches and is
// emptied slot by slot, so that a search allocates only to grow it.
class DeadEnds {
 public:
  bool contains(uint64_t key) const {
    if (table_.empty()) return false;
    for (size_t i = slot(key);; i = (i + 1) & (table_.size() - 1)) {
      if (table_[i] == key) return true;
      if (table_[i] == kEmpty) return false;
    }
  }
  void insert(uint64_t key) {
    if (2 * (used_.size() + 1) > table_.size()) grow();
    size_t i = slot(key);
    while (table_[i] != kEmpty && table_[i] != key) i = (i + 1) & (table_.size() - 1);
    if (table_[i] == key) return;
    table_[i] = key;
    used_.push_back(i);
  }
  void clear() {
    for (size_t i : used_) table_[i] = kEmpty;
    used_.clear();
  }
  // Room for this many keys without growing.
  void keepRoom(size_t keys) {
    while (table_.size() < 2 * keys) grow();
  }

 private:
  // No key has every bit set: a decision index never reaches 2^32 - 1.
  static constexpr uint64_t kEmpty = std::numeric_limits<uint64_t>::max();
  size_t slot(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void grow() {
    std::vector<uint64_t> keys;
    keys.reserve(used_.size());
    for (size_t i : used_) keys.push_back(table_[i]);
    size_t size = std::max<size_t>(256, 2 * table_.size());
    table_.assign(size, kEmpty);
    shift_ = 64 - std::countr_zero(size);
    used_.clear();
    used_.reserve(size / 2);
    for (uint64_t key : keys) insert(key);
  }
  std::vector<uint64_t> table_;
  std::vector<size_t> used_;  // the slots in use
  int shift_ = 64;
};

}  // namespace

class Search {
 public:
  void reset(const PlanStart& start, std::span<const Hazard> hazards, const PlanOptions& options) {
    start_ = start;
    goalX_ = options.goalX;
    preferTop_ = options.preferTop;
    still_.clear();
    moving_.clear();
    widest_ = 0;
    dead_.clear();
    path_.clear();
    deathX_ = -1e30f;
    blocker_ = -1;
    doneFrame_ = 0;
    for (size_t i = 0; i < hazards.size(); ++i) {
      const Hazard& h = hazards[i];
      Grown g{grownBox(h, options.margin), h.speed, static_cast<int>(i)};
      (h.speed == 0 ? still_ : moving_).push_back(g);
    }
    std::sort(still_.begin(), still_.end(),
              [](const Grown& a, const Grown& b) { return a.box.minX() < b.box.minX(); });
    for (const Grown& g : still_) widest_ = std::max(widest_, g.box.size.width);
    int lastFrame = static_cast<int>(std::ceil((goalX_ - start.x) / kFrameScroll)) + kLandingFrames;
    decisionFrames(start, std::max(lastFrame, 2), frames_);
    reachedX_ = start.x;
  }

  void keepRoom(size_t hazards, size_t decisions) {
    still_.reserve(hazards);
    moving_.reserve(hazards);
    frames_.reserve(decisions);
    path_.reserve(decisions);
    // Each decision holds a handful of poses from which nothing passes.
    dead_.keepRoom(8 * decisions);
  }

  void run(Plan& plan) {
    plan.found = solve(0, start_.pose);
    plan.reachedX = reachedX_;
    plan.blocker = blocker_;
    plan.doneFrame = 0;
    plan.presses.clear();
    plan.frames.clear();
    if (plan.found) {
      plan.doneFrame = doneFrame_;
      plan.presses.assign(path_.rbegin(), path_.rend());
      plan.frames.assign(frames_.begin(), frames_.begin() + static_cast<long>(plan.presses.size()));
    }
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
    auto from = static_cast<uint64_t>(roundHalfAway(p.moveFromY * 16.0f)) & 0xFFFFu;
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
    if (dead_.contains(key(k, pose))) return false;
    int next = k + 1 < frames_.size() ? frames_[k + 1] : first + 1;
    constexpr Press kLazy[] = {Press::None, Press::Jump, Press::Down};
    constexpr Press kUp[] = {Press::Jump, Press::None, Press::Down};
    for (Press press : preferTop_ && pose.motion == Motion::UnderRun ? kUp : kLazy) {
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
  float goalX_ = 0;
  bool preferTop_ = false;
  std::vector<Grown> still_;
  std::vector<Grown> moving_;
  float widest_ = 0;
  std::vector<int> frames_;
  DeadEnds dead_;
  std::vector<Press> path_;
  float reachedX_ = 0;
  float deathX_ = -1e30f;
  int blocker_ = -1;
  int doneFrame_ = 0;
};

Planner::Planner() : search_(std::make_unique<Search>()) {}
Planner::~Planner() = default;

void Planner::keepRoom(size_t hazards, size_t decisions) {
  search_->keepRoom(hazards, decisions);
}

void Planner::find(const PlanStart& start, std::span<const Hazard> hazards,
                   const PlanOptions& options, Plan& plan) {
  search_->reset(start, hazards, options);
  search_->run(plan);
}

Plan findPlan(const PlanStart& start, std::span<const Hazard> hazards, const PlanOptions& options) {
  Plan plan;
  Planner().find(start, hazards, options, plan);
  return plan;
}

Press nextPress(PlanStart start, std::span<const Hazard> hazards, const PlanOptions& options) {
  start.decideFirst = true;
  Plan plan = findPlan(start, hazards, options);
  return plan.found && !plan.presses.empty() ? plan.presses.front() : Press::None;
}

}  // namespace map_checker
