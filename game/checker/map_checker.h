#pragma once
// Proves that a level map can be passed. The planner tries the press
// sequences a player can make, one decision per game tick (wait, jump, flip
// down), on the runner's own moves (map_checker_motion.h), and finds one that
// never touches a hazard; the checker runs it over a whole map from every
// running entry. The autoplay bot asks the same planner for its next press.
//
// Everything is in track points: x grows along the map (a map's own items
// from 0 to its width), y is the screen's (0 at the bottom, 540 at the top).
// The runner moves kFrameScroll points along the track per frame.
//
// A bot keeps a RunnerPose in step with the runner (applyPress for each press
// it makes, stepFrame every frame), turns the live hazards into Hazard boxes
// in the track's frame (a flying arrow with its own speed) and asks nextPress
// in each tick, with the runner's track x and a goal a screen or so ahead.

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "checker/map_checker_motion.h"
#include "engine/base/geometry.h"

namespace map_checker {

// Something that kills the runner on contact.
struct Hazard {
  engine::Rect box;  // where it is at the plan's start
  float speed = 0;   // its own motion along the track, points per second (flying arrows)
  int item = -1;     // what it stands for in the caller's list, for reports
};

// Where a plan begins: the world as it stands after the current frame.
struct PlanStart {
  RunnerPose pose;
  float x = 0;               // the runner's track x
  float tickClock = 0;       // seconds the game's tick timer holds (it fires at 0.04)
  bool decideFirst = false;  // a press may change the very next frame (the caller is in a tick)
};

struct PlanOptions {
  // The plan is done at the first decision where the runner is at or past goalX, running.
  float goalX = 0;
  // Points every hazard is grown by on each side, for rounding in the game.
  float margin = 2;
  // From the underside, try the flip back up before waiting: on top every
  // move can be made, so a runner that cannot see far keeps most ways open
  // there. The checker, which sees the whole map, waits first everywhere.
  bool preferTop = false;
};

struct Plan {
  bool found = false;
  std::vector<Press> presses;  // one per decision, the first decision first
  std::vector<int> frames;     // the frame (from 1) whose step each press starts
  int doneFrame = 0;           // the frame after which the runner stands at the goal, running
  // When nothing passes: the furthest x a sequence reached unhurt, and the
  // hazard (index into the given list) that ended that sequence.
  float reachedX = 0;
  int blocker = -1;
};

// The box the planner tests a hazard by at the plan's start: grown by margin on
// every side, and toward the runner by how far the two close in on each other
// in one frame, so that testing once per frame misses no touch whatever the
// frame's phase against the map. Inline: the bot asks it of every hazard in
// sight at every decision.
inline engine::Rect grownBox(const Hazard& hazard, float margin) {
  float closing = kFrameScroll - hazard.speed * kFrameSeconds;
  engine::Rect box(hazard.box.minX() - margin, hazard.box.minY() - margin,
                   hazard.box.size.width + 2 * margin, hazard.box.size.height + 2 * margin);
  if (closing > 0) box.origin.x -= closing;
  box.size.width += std::fabs(closing);
  return box;
}

// A sequence of presses from start that touches no hazard and reaches the
// goal running; the first one found prefers waiting over pressing.
Plan findPlan(const PlanStart& start, std::span<const Hazard> hazards, const PlanOptions& options);
// The planner of findPlan with its working lists kept from one search to the
// next: a bot that plans every tick allocates nothing once they have grown.
class Planner {
 public:
  Planner();
  ~Planner();
  Planner(const Planner&) = delete;
  Planner& operator=(const Planner&) = delete;
  // Room up front for searches among this many hazards over this many
  // decisions, so that a planner kept for a whole game allocates nothing once
  // it plays; a larger search still grows it.
  void keepRoom(size_t hazards, size_t decisions);
  // As findPlan, into plan, whose lists keep their room too.
  void find(const PlanStart& start, std::span<const Hazard> hazards, const PlanOptions& options,
            Plan& plan);

 private:
  std::unique_ptr<class Search> search_;
};

// The press to make now (start.decideFirst is taken as true), or Press::None
// when no sequence passes.
Press nextPress(PlanStart start, std::span<const Hazard> hazards, const PlanOptions& options);

// A map item as the game builds its object: the node's place and its body.
struct MapItem {
  int type = 0;        // ITEM_TYPE
  std::string image;   // picture name without ".png"
  int column = 0;      // the cell it was read from, for reports
  int row = 0;
  engine::Vec2 centre;  // node position in the map
  engine::Size body;    // body size
  int fanzhuan = 0;
};

struct MapLayout {
  std::string path;
  float width = 0;
  float height = 0;
  std::vector<MapItem> items;  // in reading order
};

// The hazards of a map's items, shifted by offsetX along the track. A dart's
// box is the square it sweeps as it turns; the item index is its place in layout.items.
std::vector<Hazard> hazardsOf(const MapLayout& layout, float offsetX = 0);

struct Verdict {
  bool passed = false;
  std::string message;  // what failed, where, and what blocks it; empty when passed
};

struct CheckOptions {
  float margin = 2;
};

// Where the runner stands when one map hands over to the next: the next map's
// items begin kHandoverLead points ahead of its centre.
inline constexpr float kHandoverLead = 60;

// A regular or transit map: from either running entry (top, underside), at
// every way the game's tick can fall against the frames, some press sequence
// runs through and hands over running, with every hazard behind it.
Verdict checkMap(const MapLayout& layout, const CheckOptions& options = {});

// A wave's arrow crossing a map, for checkArrows: every height a wave flies
// at, heightStep apart, crossing the runner wherever it is along the map,
// placeStep apart.
struct ArrowSweep {
  engine::Size arrow;  // the arrow's body
  float heightStep = 10;
  float placeStep = 16;
};

// A regular or transit map with one arrow of a wave crossing it: from either
// running entry, at every height and place of the sweep, some press sequence
// gets past the arrow and the map together. An arrow never reaches the
// underside, so a map passes where the runner can always get below or out of
// the arrow's way in time; it fails where the map pins the runner to one
// path on top (a jump between hazards that leave no other) at the moment the
// arrow comes. The game's tick is taken at one place against the frames.
Verdict checkArrows(const MapLayout& layout, const ArrowSweep& sweep,
                    const CheckOptions& options = {});

// The tutorial run over maps 0 and 1 (laid back to back, with the tall bodies
// of the first game): the triggers come in teaching order (down, up, jump,
// double jump, skill, over), each finds the runner in a state its move works
// in, the taught moves alone carry the runner past every hazard up to the
// skill trigger, and after it some press sequence reaches the end trigger.
Verdict checkTutorial(const MapLayout& first, const MapLayout& second,
                      const CheckOptions& options = {});

}  // namespace map_checker
