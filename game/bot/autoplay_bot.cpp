#include "bot/autoplay_bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/base/step_time.h"
#include "runner/runner_tuning.h"
#include "track/arrow_flight.h"

namespace bot {
namespace {

using map_checker::Press;

// The plan is done once the runner stands running past everything in sight
// (and at least this far along: the screen's right edge less a little), and
// every arrow in flight or on its way has gone by; but it looks no further
// than this many seconds ahead.
constexpr float kGoalX = 920;
constexpr float kLongestPlanSeconds = 5;
constexpr float kFarthestGoal =
    runner_tuning::kRunnerX + runner_tuning::kScrollSpeed * kLongestPlanSeconds;
constexpr float kMargin = 2;
// Hazards ahead of the runner on one screen that call for the skill.
constexpr int kCrowd = 5;
// A panel's button starts its own animation; pressing again before it is gone does nothing.
constexpr double kPanelKeySeconds = 0.5;
// Below this a hazard moves with the track (the planner's speeds are along it).
constexpr float kStillBelow = 0.5f;
// A jump this long in one frame is a track laid afresh (a replay), not a flight.
constexpr float kTeleport = 100;

// More decisions than the longest plan takes: the bot's lists get their room
// before play, so deciding allocates nothing.
constexpr size_t kDecisionRoom = 256;
// More frames than the longest walk along a plan takes (to the farthest goal,
// and two seconds of flight past it).
constexpr size_t kWalkRoom = 512;
// How far a hazard may stray from where a kept walk expected it (the float
// rounding of the track's scroll, far less than a frame's scroll), and how
// much closer to the runner than that it must have stayed: the rounding of
// the walk's own sums.
constexpr float kFarthestStray = 0.5f;
constexpr float kWalkRounding = 0.001f;

bool samePose(const map_checker::RunnerPose& a, const map_checker::RunnerPose& b) {
  return a.motion == b.motion && a.y == b.y && a.moveFromY == b.moveFromY &&
         a.moveSteps == b.moveSteps && a.doubleJumped == b.doubleJumped;
}

Key keyOf(Press press) { return press == Press::Jump ? Key::Jump : Key::Down; }

// Where the runner has passed all it knows of: a hazard that stands still
// once the runner's box is beyond it, one that flies once it has flown by.
float goalPast(const std::vector<map_checker::Hazard>& hazards) {
  using runner_tuning::kRunnerX;
  constexpr float kScroll = runner_tuning::kScrollSpeed;
  const float half = map_checker::kRunWidth / 2;
  float goal = kGoalX;
  for (const map_checker::Hazard& h : hazards) {
    float end = h.box.maxX() + kMargin;
    if (h.speed == 0) {
      goal = std::max(goal, end + half + map_checker::kFrameScroll);
    } else if (h.speed < 0) {
      float passes = (end - (kRunnerX - half)) / (kScroll - h.speed);
      goal = std::max(goal, kRunnerX + kScroll * passes + 2 * half);
    }
  }
  return std::min(goal, kFarthestGoal);
}

// Whether a walk from here can never meet it: it is past the runner already
// and falls farther behind each frame.
bool behindRunner(const map_checker::Hazard& h) {
  float closing = map_checker::kFrameScroll - h.speed * map_checker::kFrameSeconds;
  if (closing <= 0) return false;  // it keeps ahead of the runner
  engine::Rect box = map_checker::grownBox(h, kMargin);
  return (box.maxX() - runner_tuning::kRunnerX + map_checker::kRunWidth / 2) / closing < 1;
}

int hazardsAhead(const Sight& sight) {
  int ahead = 0;
  for (const SeenHazard& h : sight.hazards) {
    ahead += h.box.maxX() > runner_tuning::kRunnerX && h.box.minX() < kGoalX;
  }
  return ahead;
}

}  // namespace

AutoplayBot::AutoplayBot(double frameSeconds) : frameSeconds_(frameSeconds) {
  tracked_.reserve(kHazardRoom);
  trackedBefore_.reserve(kHazardRoom);
  seen_.reserve(kHazardRoom);
  near_.reserve(kHazardRoom);
  planned_.reserve(kDecisionRoom);
  plan_.presses.reserve(kDecisionRoom);
  plan_.frames.reserve(kDecisionRoom);
  planner_.keepRoom(kHazardRoom, kDecisionRoom);
  kept_.poses.reserve(kWalkRoom);
  kept_.hazards.reserve(kHazardRoom);
  kept_.clearances.reserve(kHazardRoom);
}

std::optional<Key> AutoplayBot::beforeStep(const Sight& sight) {
  // The frame that just ran, seen.
  ++looks_;
  std::optional<map_checker::RunnerPose> pose = tracker_.update(sight.runner, lastPress_);
  lastPress_ = Press::None;
  float groundDx = sight.groundX - lastGroundX_;
  lastGroundX_ = sight.groundX;
  measureSpeeds(sight, groundDx);
  arrows_.update(sight, groundDx != 0);
  if (started_) {
    clock_ += frameSeconds_;
    sincePanelKey_ += frameSeconds_;
  }
  // The first look decides at once; then one decision each time 0.04 s have gone.
  if (started_ && !engine::timeUsedUp(clock_, kDecisionSeconds)) return std::nullopt;
  if (started_) clock_ -= kDecisionSeconds;
  started_ = true;
  std::optional<Key> key = decide(sight, pose);
  if (key == Key::Jump) lastPress_ = Press::Jump;
  if (key == Key::Down) lastPress_ = Press::Down;
  return key;
}

std::optional<Key> AutoplayBot::panelKey(Key key) {
  if (sincePanelKey_ < kPanelKeySeconds) return std::nullopt;
  sincePanelKey_ = 0;
  return key;
}

std::optional<Key> AutoplayBot::decide(const Sight& sight,
                                       const std::optional<map_checker::RunnerPose>& pose) {
  switch (sight.screen) {
    case Screen::Menu:
      return panelKey(Key::Start);
    case Screen::Game:
      break;
    case Screen::Fading:
    case Screen::Other:
      return std::nullopt;
  }
  if (sight.revivePanel) return panelKey(sight.revives > 0 ? Key::Revive : Key::Start);
  if (sight.pausePanel) return panelKey(Key::Start);
  if (sight.startPanel) return sight.stamina > 0 ? panelKey(Key::Start) : std::nullopt;
  switch (sight.prompt) {
    case Prompt::Jump:
      return Key::Jump;
    case Prompt::Down:
      return Key::Down;
    case Prompt::Skill:
      return Key::Skill;
    case Prompt::None:
      break;
  }
  if (!pose || !sight.moveButtons) return std::nullopt;
  return play(sight, *pose);
}

std::optional<Key> AutoplayBot::play(const Sight& sight, const map_checker::RunnerPose& pose) {
  const bool skillReady = sight.skills > 0 && !sight.skillActive;
  if (skillReady && hazardsAhead(sight) >= kCrowd) {
    ++stats_.skillsFired;
    return Key::Skill;
  }
  map_checker::PlanStart start;
  start.pose = pose;
  start.x = runner_tuning::kRunnerX;
  start.tickClock = static_cast<float>(clock_);
  start.decideFirst = true;
  auto began = std::chrono::steady_clock::now();
  gatherHazards(sight);
  // From the underside a new search may find the way back on top that the old plan did not take.
  if (pose.motion != map_checker::Motion::UnderRun &&
      plannedStillPasses(sight, pose, goalPast(seen_))) {
    record(began);
    return takePlannedPress();
  }
  kept_.valid = false;
  planPast(start, seen_);
  const map_checker::Plan& plan = plan_;
  record(began);
  planned_.clear();
  for (size_t i = 0; plan.found && i < plan.presses.size(); ++i) {
    // Frame 1 is the step after this look.
    if (plan.presses[i] != Press::None) {
      planned_.push_back({looks_ + static_cast<uint64_t>(plan.frames[i]) - 1, plan.presses[i]});
    }
  }
  if (!plan.found) {
    // Nothing passes all there is to see: the skill clears the way. Else the
    // runner goes on as it is; what looks closed now (an arrow expected a
    // tick early or late) often opens in a moment.
    ++stats_.noPlan;
    if (!skillReady) return std::nullopt;
    ++stats_.skillsFired;
    return Key::Skill;
  }
  return takePlannedPress();
}

bool AutoplayBot::plannedStillPasses(const Sight& sight, const map_checker::RunnerPose& pose,
                                     float goalX) {
  if (!planned_.empty() && planned_.front().first < looks_) return false;  // one was missed
  if (keptCheckHolds(sight, pose)) return true;
  ++stats_.planWalks;
  return walkPlan(sight, pose, goalX);
}

bool AutoplayBot::keptCheckHolds(const Sight& sight, const map_checker::RunnerPose& pose) const {
  if (!kept_.valid) return false;
  uint64_t frames = looks_ - kept_.look;
  if (frames == 0 || frames >= kept_.poses.size() || !samePose(pose, kept_.poses[frames])) {
    return false;
  }
  const auto t = static_cast<float>(frames);
  auto movedSince = [t](const KeptHazard& then) {
    return (then.speed * map_checker::kFrameSeconds - map_checker::kFrameScroll) * t;
  };
  // What has fallen behind the runner, since the walk or before it, no walk
  // could meet: it may leave the sight (or come into it) and change nothing.
  auto fellBehind = [&movedSince](const KeptHazard& then) {
    engine::Rect box = then.box;
    box.origin.x += movedSince(then);
    return behindRunner({box, then.speed});
  };
  size_t next = 0;
  for (const map_checker::Hazard& now : seen_) {
    if (behindRunner(now)) continue;
    while (next < kept_.hazards.size() && fellBehind(kept_.hazards[next])) ++next;
    if (next == kept_.hazards.size()) return false;
    const KeptHazard& then = kept_.hazards[next++];
    uintptr_t id = now.item >= 0 ? sight.hazards[static_cast<size_t>(now.item)].id : 0;
    float stray = std::fabs(now.box.origin.x - (then.box.origin.x + movedSince(then)));
    if (id != then.id || now.speed != then.speed || now.box.size != then.box.size ||
        now.box.origin.y != then.box.origin.y || stray > kFarthestStray ||
        stray + kWalkRounding >= then.clearance) {
      return false;
    }
  }
  for (; next < kept_.hazards.size(); ++next) {
    if (!fellBehind(kept_.hazards[next])) return false;
  }
  return true;
}

bool AutoplayBot::walkPlan(const Sight& sight, const map_checker::RunnerPose& start, float goalX) {
  kept_.valid = false;
  kept_.look = looks_;
  kept_.poses.clear();
  kept_.poses.push_back(start);
  kept_.clearances.assign(seen_.size(), std::numeric_limits<float>::infinity());
  // Each hazard can meet the runner only in the frames in which the two
  // overlap along the track; the rest of the walk need not look at it.
  std::vector<Near>& near = near_;
  near.clear();
  const float half = map_checker::kRunWidth / 2;
  for (size_t i = 0; i < seen_.size(); ++i) {
    const map_checker::Hazard& h = seen_[i];
    float closing = map_checker::kFrameScroll - h.speed * map_checker::kFrameSeconds;
    if (closing <= 0 || behindRunner(h)) continue;
    engine::Rect box = map_checker::grownBox(h, kMargin);
    float first = (box.minX() - runner_tuning::kRunnerX - half) / closing;
    float last = (box.maxX() - runner_tuning::kRunnerX + half) / closing;
    near.push_back(
        {box, h.speed, static_cast<int>(std::floor(first)), static_cast<int>(std::ceil(last)), i});
  }
  map_checker::RunnerPose pose = start;
  size_t next = 0;
  // The same walk the planner's search makes, along one sequence.
  for (int frame = 1;; ++frame) {
    float x = runner_tuning::kRunnerX + static_cast<float>(frame) * map_checker::kFrameScroll;
    if (next < planned_.size() &&
        planned_[next].first == looks_ + static_cast<uint64_t>(frame) - 1) {
      if (!map_checker::applyPress(pose, planned_[next++].second)) return false;
    }
    map_checker::stepFrame(pose);
    kept_.poses.push_back(pose);
    engine::Rect body = pose.box(x);
    float t = static_cast<float>(frame) * map_checker::kFrameSeconds;
    for (const Near& h : near) {
      if (frame < h.first || frame > h.last) continue;
      engine::Rect box = h.box;
      box.origin.x += h.speed * t;
      if (box.intersects(body)) return false;
      if (box.maxY() >= body.minY() && body.maxY() >= box.minY()) {
        float gap = std::max(box.minX() - body.maxX(), body.minX() - box.maxX());
        kept_.clearances[h.hazard] = std::min(kept_.clearances[h.hazard], gap);
      }
    }
    if (next == planned_.size() && pose.running() && x >= goalX) {
      keepCheck(sight, goalX);
      return true;
    }
    if (x > goalX + 2 * runner_tuning::kScrollSpeed) {
      return false;  // long past it, still in the air
    }
  }
}

void AutoplayBot::keepCheck(const Sight& sight, float goalX) {
  // Past its goal the walk met nothing more, unless the goal was cut short or
  // something flies ahead of the runner: a later check may then look farther.
  if (goalX >= kFarthestGoal) return;
  kept_.hazards.clear();
  for (size_t i = 0; i < seen_.size(); ++i) {
    const map_checker::Hazard& h = seen_[i];
    if (h.speed > 0) return;
    uintptr_t id = h.item >= 0 ? sight.hazards[static_cast<size_t>(h.item)].id : 0;
    kept_.hazards.push_back({id, h.box, h.speed, kept_.clearances[i]});
  }
  kept_.valid = true;
}

std::optional<Key> AutoplayBot::takePlannedPress() {
  if (planned_.empty() || planned_.front().first != looks_) return std::nullopt;
  Press press = planned_.front().second;
  planned_.erase(planned_.begin());
  return keyOf(press);
}

void AutoplayBot::planPast(const map_checker::PlanStart& start,
                           const std::vector<map_checker::Hazard>& hazards) {
  planner_.find(start, hazards, {.goalX = goalPast(hazards), .margin = kMargin, .preferTop = true},
                plan_);
}

void AutoplayBot::record(std::chrono::steady_clock::time_point began) {
  std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - began;
  stats_.planTimes.record(took.count());
  ++stats_.decisions;
}

void AutoplayBot::measureSpeeds(const Sight& sight, float groundDx) {
  // A hazard that keeps still on the track moves with the ground; whatever
  // moves otherwise flies. A frame in which it did not move (a pause) says
  // nothing new.
  // What is out of sight is forgotten, its speed with it. A screen holds a
  // few dozen hazards: a walk of the last frame's list beats hashing them.
  trackedBefore_.swap(tracked_);
  tracked_.clear();
  for (const SeenHazard& h : sight.hazards) {
    Tracked now{h.id, h.box.minX(), 0, false};
    auto last = std::find_if(trackedBefore_.begin(), trackedBefore_.end(),
                             [&](const Tracked& t) { return t.id == h.id; });
    if (last != trackedBefore_.end()) {
      now.speed = last->speed;
      now.measured = last->measured;
      float dx = h.box.minX() - last->x;
      if (dx != 0 && std::fabs(dx) <= kTeleport && std::fabs(groundDx) <= kTeleport) {
        float own = dx - groundDx;
        now.speed = std::fabs(own) < kStillBelow ? 0 : own / static_cast<float>(frameSeconds_);
        now.measured = true;
      }
    }
    tracked_.push_back(now);
  }
}

void AutoplayBot::gatherHazards(const Sight& sight) {
  seen_.clear();
  for (size_t i = 0; i < sight.hazards.size(); ++i) {
    const SeenHazard& h = sight.hazards[i];
    // tracked_ follows this sight's hazards one for one.
    const Tracked& t = tracked_[i];
    float speed = t.measured                      ? t.speed
                  : arrows_.isExpectedArrow(h.box) ? arrow_flight::kSpeed
                                                   : 0.0f;
    seen_.push_back({h.box, speed, static_cast<int>(i)});
  }
  arrows_.addExpected(seen_);
}

}  // namespace bot
