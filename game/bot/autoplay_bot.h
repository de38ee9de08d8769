#pragma once
// The autoplay bot: a player that looks at the screen before every frame
// (bot/sight.h) and, every 0.04 s, decides what to press. In a run it asks
// the map checker's planner (checker/map_checker.h) for a press sequence that
// passes every hazard in sight and takes its first press; around runs it
// starts them, revives when it holds a revive and replays otherwise, and in
// the tutorial it presses the button each prompt shows. It fires the skill
// when one is stored and the hazards ahead crowd in, or when no sequence passes.
//
// The bot names what it presses (Key); the launcher presses the desktop key
// that stands for it, through the keyboard path a player's key takes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "bot/arrow_watch.h"
#include "bot/plan_times.h"
#include "bot/pose_tracker.h"
#include "bot/sight.h"
#include "checker/map_checker.h"

namespace bot {

enum class Key {
  Jump,    // jump, double jump, flip back up
  Down,    // flip to the underside
  Skill,   // fire the skill
  Start,   // the start of the menu or the start panel, the replay, the resume
  Revive,  // the revive panel's revive
};

// What a game of the bot looked like, for the tools that measure it.
struct BotStats {
  uint64_t decisions = 0;  // decisions taken in a run, a plan each
  uint64_t planWalks = 0;  // of those, decisions that walked the kept plan to check it
  uint64_t noPlan = 0;     // of those, decisions where nothing passed
  uint64_t skillsFired = 0;
  PlanTimes planTimes;  // wall time of each plan
};

class AutoplayBot {
 public:
  // Seconds between decisions, and the length of a frame.
  static constexpr double kDecisionSeconds = 0.04;

  explicit AutoplayBot(double frameSeconds = 1.0 / 60);

  // Before each frame, with the screen as the frame before left it: the key
  // to press now, if any.
  std::optional<Key> beforeStep(const Sight& sight);

  const BotStats& stats() const { return stats_; }
  int resyncs() const { return tracker_.resyncs(); }

 private:
  std::optional<Key> decide(const Sight& sight, const std::optional<map_checker::RunnerPose>& pose);
  std::optional<Key> play(const Sight& sight, const map_checker::RunnerPose& pose);
  // A panel's key, pressed at most once in a while: the panel takes a moment to go.
  std::optional<Key> panelKey(Key key);
  // From the frame that just ran: how far the ground went, and each hazard against it.
  void measureSpeeds(const Sight& sight, float groundDx);
  // A plan past everything in hazards, into plan_.
  void planPast(const map_checker::PlanStart& start,
                const std::vector<map_checker::Hazard>& hazards);
  // Whether the presses planned before still carry the runner from pose past
  // seen_ to goalX, running (waiting once they are used up).
  bool plannedStillPasses(const Sight& sight, const map_checker::RunnerPose& pose, float goalX);
  // The same by a walk along the plan, kept in kept_ when it passes.
  bool walkPlan(const Sight& sight, const map_checker::RunnerPose& pose, float goalX);
  // Whether the last walk that passed foresaw this look: the runner in the
  // pose it walked through, the same hazards where it expected them.
  bool keptCheckHolds(const Sight& sight, const map_checker::RunnerPose& pose) const;
  // After a walk that passed: keeps what it met, when a later look can rely on it.
  void keepCheck(const Sight& sight, float goalX);
  // The planned press due now, if any, taken off the plan.
  std::optional<Key> takePlannedPress();
  // One decision's planning, and what it cost since began.
  void record(std::chrono::steady_clock::time_point began);
  // The hazards in sight and on their way, into seen_.
  void gatherHazards(const Sight& sight);

  double frameSeconds_;
  uint64_t looks_ = 0;  // calls of beforeStep: the frame the next step is
  // The presses of the last plan, each with the look before whose step it is
  // due. Most decisions see nothing new: checking that the plan still passes
  // costs one walk, a new plan a search.
  std::vector<std::pair<uint64_t, map_checker::Press>> planned_;
  double clock_ = 0;  // seconds since the last decision, less whole decisions
  bool started_ = false;
  double sincePanelKey_ = 1e9;
  map_checker::Press lastPress_ = map_checker::Press::None;  // pressed before the last frame
  PoseTracker tracker_;
  ArrowWatch arrows_;
  // What was seen a frame ago, for the speeds of what flies.
  float lastGroundX_ = 0;
  struct Tracked {
    uintptr_t id;
    float x;          // left edge of its box
    float speed;      // points per second along the track, once measured
    bool measured;
  };
  // In the order of the last sight's hazards; the one before it beside it.
  std::vector<Tracked> tracked_;
  std::vector<Tracked> trackedBefore_;
  BotStats stats_;
  // The working lists of a decision, kept so that deciding allocates nothing.
  struct Near {
    engine::Rect box;
    float speed;
    int first, last;  // frames
    size_t hazard;    // its place in seen_
  };
  std::vector<map_checker::Hazard> seen_;
  std::vector<Near> near_;
  map_checker::Planner planner_;
  map_checker::Plan plan_;
  // The last walk that found the plan passing, kept until the screen shows
  // something it did not foresee (most decisions see only the track move on).
  struct KeptHazard {
    uintptr_t id;  // 0 for an arrow not in sight yet
    engine::Rect box;
    float speed;
    // The narrowest gap along the track between it and the runner in the
    // frames the two were level: it may stray less than that and change nothing.
    float clearance;
  };
  struct KeptCheck {
    bool valid = false;
    uint64_t look = 0;                           // the look it walked from
    std::vector<map_checker::RunnerPose> poses;  // [f]: after f frames of it
    std::vector<KeptHazard> hazards;             // seen_ as it was then
    std::vector<float> clearances;               // of seen_, during the walk
  };
  KeptCheck kept_;
};

}  // namespace bot
