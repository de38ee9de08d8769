// The walks over whole maps: the regular check from every entry, and the
// tutorial's taught path.
#include "checker/map_checker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "defs/game_defs.h"

namespace map_checker {
namespace {

bool hurts(int type) {
  return type == ITEM_ZHANGAI || type == ITEM_ZHANGAI_JIAN || type == ITEM_ZHANGAI_HUO ||
         type == ITEM_ZHANGAI_FEIBIAO;
}

bool isTrigger(int type) { return type >= ITEM_TEACH_DOWN && type <= ITEM_TEACH_OVER; }

const char* typeName(int type) {
  return type >= 0 && type < static_cast<int>(ITEM_TYPE_NAMES.size()) ? ITEM_TYPE_NAMES[type]
                                                                      : "unknown";
}

std::string describe(const MapLayout& layout, int index) {
  if (index < 0 || index >= static_cast<int>(layout.items.size())) return "nothing known";
  const MapItem& item = layout.items[index];
  char text[200];
  std::snprintf(text, sizeof text, "%s \"%s\" at column %d, row %d (centre %.0f, %.0f)",
                typeName(item.type), item.image.c_str(), item.column, item.row, item.centre.x,
                item.centre.y);
  return text;
}

std::string number(float x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", x);
  return text;
}

RunnerPose runningPose(Motion motion) {
  RunnerPose pose;
  pose.motion = motion;
  pose.y = motion == Motion::UnderRun ? kUnderY : kBaseY;
  pose.moveFromY = pose.y;
  return pose;
}

// Every place the game's tick can stand against the frames when a map is met:
// ticks of 0.04 s over steps of 1/60 s repeat every 5 ticks (12 frames), so
// the tick's clock holds one of twelve values. A tick that fired in the
// current frame leaves less than one frame's time on it.
constexpr int kTickPlaces = 12;

PlanStart startAt(const RunnerPose& pose, float x, int tickPlace) {
  PlanStart start;
  start.pose = pose;
  start.x = x;
  start.tickClock = static_cast<float>(tickPlace) * kTickSeconds / kTickPlaces;
  start.decideFirst = start.tickClock < kFrameSeconds;
  return start;
}

// Some sequence passes from pose at x to goalX whatever the tick's place; or the first failure.
Verdict passFrom(const MapLayout& layout, std::span<const Hazard> hazards, const RunnerPose& pose,
                 float x, float goalX, const CheckOptions& options) {
  for (int place = 0; place < kTickPlaces; ++place) {
    PlanStart start = startAt(pose, x, place);
    Plan plan = findPlan(start, hazards, {goalX, options.margin});
    if (plan.found) continue;
    int item = plan.blocker >= 0 ? hazards[plan.blocker].item : -1;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%.4f", start.tickClock);
    return {false, layout.path + ": met " + motionName(pose.motion) + " at x = " + number(x) +
                       " (tick clock " + clock + " s), no press sequence gets past x = " +
                       number(plan.reachedX) + "; blocked by " + describe(layout, item)};
  }
  return {true, {}};
}

// What a trigger's prompt asks for, and whether the runner can do it when met.
struct Lesson {
  int type;
  Press press;
  bool (*ready)(const RunnerPose&);
  const char* needs;
};

constexpr std::array<Lesson, 6> kLessons = {{
    {ITEM_TEACH_DOWN, Press::Down, [](const RunnerPose& p) { return p.motion == Motion::Run; },
     "running on top"},
    {ITEM_TEACH_UP, Press::Jump, [](const RunnerPose& p) { return p.motion == Motion::UnderRun; },
     "running below"},
    {ITEM_TEACH_JUMP, Press::Jump, [](const RunnerPose& p) { return p.motion == Motion::Run; },
     "running on top"},
    {ITEM_TEACH_DOUBLEJUMP, Press::Jump,
     [](const RunnerPose& p) {
       return (p.motion == Motion::Rise || p.motion == Motion::Fall) && !p.doubleJumped;
     },
     "in the air after one jump"},
    {ITEM_TEACH_SKILL, Press::None, [](const RunnerPose&) { return true; }, "anything"},
    {ITEM_TEACH_OVER, Press::None, [](const RunnerPose&) { return true; }, "anything"},
}};

// One walk of the tutorial, the map seen phase frames of a frame late.
Verdict walkTutorial(const MapLayout& both, std::span<const Hazard> hazards,
                     const std::vector<int>& triggers, float phase, const CheckOptions& options) {
  std::vector<engine::Rect> grown;
  for (const Hazard& h : hazards) grown.push_back(grownBox(h, options.margin));
  float x0 = -kHandoverLead - phase * kFrameScroll;
  RunnerPose pose;
  Press pending = Press::None;
  size_t lesson = 0;
  int lastFrame = static_cast<int>((both.width - x0) / kFrameScroll) + 1;
  for (int frame = 1; frame <= lastFrame; ++frame) {
    if (pending != Press::None) applyPress(pose, pending);
    pending = Press::None;
    stepFrame(pose);
    float x = x0 + static_cast<float>(frame) * kFrameScroll;
    engine::Rect body = pose.box(x);
    for (size_t i = 0; i < grown.size(); ++i) {
      if (grown[i].intersects(body)) {
        return {false, both.path + ": the taught moves run into " +
                           describe(both, hazards[i].item) + " at x = " + number(x) + ", " +
                           motionName(pose.motion)};
      }
    }
    const MapItem& trigger = both.items[triggers[lesson]];
    engine::Rect box(trigger.centre.x - trigger.body.width / 2,
                     trigger.centre.y - trigger.body.height / 2, trigger.body.width,
                     trigger.body.height);
    if (!box.intersects(body)) continue;
    const Lesson& now = kLessons[lesson];
    if (!now.ready(pose)) {
      return {false, both.path + ": " + describe(both, triggers[lesson]) + " meets the runner " +
                         motionName(pose.motion) + "; its move needs it " + now.needs};
    }
    if (now.type == ITEM_TEACH_SKILL) {
      // From here the buttons are the player's: some sequence must reach the end trigger.
      const MapItem& over = both.items[triggers.back()];
      float goalX = over.centre.x - over.body.width / 2 - kRunWidth / 2 - options.margin;
      return passFrom(both, hazards, pose, x, goalX, options);
    }
    pending = now.press;
    ++lesson;
  }
  return {false, both.path + ": the runner never meets " + describe(both, triggers[lesson])};
}

}  // namespace

std::vector<Hazard> hazardsOf(const MapLayout& layout, float offsetX) {
  std::vector<Hazard> hazards;
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const MapItem& item = layout.items[i];
    if (!hurts(item.type)) continue;
    engine::Size size = item.body;
    if (item.type == ITEM_ZHANGAI_FEIBIAO) {
      // The body turns with the dart: it sweeps the square of its diagonal.
      float side = std::hypot(size.width, size.height);
      size = {side, side};
    }
    engine::Rect box(item.centre.x + offsetX - size.width / 2, item.centre.y - size.height / 2,
                     size.width, size.height);
    hazards.push_back({box, 0, static_cast<int>(i)});
  }
  return hazards;
}

Verdict checkMap(const MapLayout& layout, const CheckOptions& options) {
  std::vector<Hazard> hazards = hazardsOf(layout);
  // At the handover the runner's box begins kHandoverLead + half its width
  // before the map's end, and the next map is checked from there: nothing of
  // this one may still lie ahead.
  float handoverX = layout.width - kHandoverLead;
  float clearX = handoverX - kRunWidth / 2 - options.margin - kFrameScroll;
  for (const Hazard& h : hazards) {
    if (h.box.maxX() >= clearX) {
      return {false, layout.path + ": " + describe(layout, h.item) + " reaches x = " +
                         number(h.box.maxX()) + ", too close to the map's end (keep hazards left of " +
                         number(clearX) + ")"};
    }
  }
  for (Motion motion : {Motion::Run, Motion::UnderRun}) {
    Verdict v = passFrom(layout, hazards, runningPose(motion), -kHandoverLead, handoverX, options);
    if (!v.passed) return v;
  }
  return {true, {}};
}

Verdict checkTutorial(const MapLayout& first, const MapLayout& second,
                      const CheckOptions& options) {
  // The second tutorial map is laid one width of the first after it.
  MapLayout both;
  both.path = first.path + " + " + second.path;
  both.width = first.width + second.width;
  both.items = first.items;
  for (MapItem item : second.items) {
    item.centre.x += first.width;
    both.items.push_back(item);
  }
  std::vector<int> triggers;
  for (size_t i = 0; i < both.items.size(); ++i) {
    if (isTrigger(both.items[i].type)) triggers.push_back(static_cast<int>(i));
  }
  std::stable_sort(triggers.begin(), triggers.end(), [&](int a, int b) {
    return both.items[a].centre.x - both.items[a].body.width / 2 <
           both.items[b].centre.x - both.items[b].body.width / 2;
  });
  std::string order;
  bool inOrder = triggers.size() == kLessons.size();
  for (size_t i = 0; i < triggers.size(); ++i) {
    int type = both.items[triggers[i]].type;
    order += std::string(i ? ", " : "") + typeName(type);
    if (inOrder && type != kLessons[i].type) inOrder = false;
  }
  if (!inOrder) {
    return {false, both.path + ": the triggers come as [" + order +
                       "], not once each as down, up, jump, double jump, skill, over"};
  }
  if (both.items[triggers.back()].centre.x < first.width) {
    return {false, both.path + ": the end trigger lies in the first map"};
  }
  std::vector<Hazard> hazards = hazardsOf(both);
  // Where the trigger meets the runner shifts by up to a frame with the frame's
  // phase against the map, and the taught path shifts with it: walk several.
  for (float phase : {0.0f, 0.25f, 0.5f, 0.75f}) {
    Verdict v = walkTutorial(both, hazards, triggers, phase, options);
    if (!v.passed) return v;
  }
  return {true, {}};
}

}  // namespace map_checker
