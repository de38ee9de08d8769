#pragma once
// Scripted input for headless runs and bug reports: lines of
// "SECONDS ACTION ARGS" ('#' starts a comment), replayed on the virtual clock.
//
//   tap X Y        a touch at a design point, released one frame later
//   down X Y       a touch goes down          up X Y   and comes up
//   tap-widget TAG a tap at the centre of the visible widget with that tag
//   key NAME       jump, down, skill, pause, enter, revive (the desktop keys) or
//                  back (Escape): pressed and let go through the same path as
//                  the real key
//   background     the app goes to the background   foreground  and comes back
//   quit           ends the run

#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/input/input.h"
#include "engine/stage/stage.h"

namespace flipside {

struct ScriptAction {
  enum class Kind { Tap, Down, Up, TapWidget, Key, Background, Foreground, Quit };
  double at = 0;  // simulated seconds since the start
  Kind kind = Kind::Quit;
  engine::Vec2 point;
  int tag = 0;
  engine::KeyCode key = engine::KeyCode::Other;
  int line = 0;  // in the script file, for error messages
};

struct ScriptParse {
  std::vector<ScriptAction> actions;  // in time order
  std::string error;                  // "FILE:LINE: reason" when refused
  bool ok() const { return error.empty(); }
};

ScriptParse parseScript(std::istream& in, const std::string& name);

// Touches that go down now and come up at the next step.
class PendingTaps {
 public:
  void tap(engine::Stage& stage, engine::Vec2 point);
  // Before each step: releases the taps of the step before.
  void beforeStep(engine::Stage& stage);

 private:
  std::vector<engine::Vec2> releaseNext_;
};

// What a script needs of the run it drives.
struct ScriptTarget {
  std::function<void(engine::KeyCode)> pressKey;  // jump, down, skill, pause, back
  std::function<void()> background;
  std::function<void()> foreground;
  std::function<void()> quit;
  std::function<void(const ScriptAction&, const std::string& what)> error;
};

class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<ScriptAction> actions, ScriptTarget target, PendingTaps& taps);
  // Before each step of the run clock (seconds since the start, running on
  // while the stage's frames are stopped): carries out every action that is due.
  void beforeStep(engine::Stage& stage, double now);
  bool done() const { return next_ >= actions_.size(); }
  // What the script drives; its hooks may be set once the run has started.
  ScriptTarget& target() { return target_; }

 private:
  void perform(engine::Stage& stage, const ScriptAction& action);

  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
  ScriptTarget target_;
  PendingTaps& taps_;
};

// The centre of the visible widget with that tag in the running scene, if any.
bool visibleWidgetCentre(engine::Stage& stage, int tag, engine::Vec2& centre);

}  // namespace flipside
