#pragma once
// Scripted input for headless runs and bug reports: lines of
// "SECONDS ACTION ARGS" ('#' starts a comment), replayed on the virtual clock.
//
//   tap X Y        a touch at a design point, released one frame later
//   down X Y       a touch goes down          up X Y   and comes up
//   tap-widget TAG a tap at the centre of the visible widget with that tag
//   move X Y       a touch that is down moves there
//   key NAME       jump, up, down, skill, pause, enter, revive (the desktop
//                  keys) or back (Escape): pressed and let go through the same
//                  path as the real key
//   press NAME     the key goes down alone       release NAME  and comes up
//   pad BUTTON     a game controller's button (SDL's name: a, b, x, y, back,
//                  start, dpup, dpdown, ...) pressed and let go
//   pad-press BUTTON  the button goes down alone  pad-release BUTTON  and up
//   pad-axis AXIS VALUE  the controller's axis (leftx, lefty, ...) moves to
//                  VALUE, -1 to 1 (the stick's up is -1)
//   keysym NAME    a physical key by the SDL library's name for it ("W",
//                  "Left Shift"), pressed and let go as if typed: it does
//                  what the settings bind it to
//   background     the app goes to the background   foreground  and comes back
//   focus-lost     the window loses the keyboard focus to another one
//   quit           ends the run
//   epoch MS       (at 0, once) the game's wall clock starts at MS milliseconds
//                  since 1970, as in the game that was recorded

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "engine/base/geometry.h"
#include "engine/input/input.h"
#include "engine/sdl/pad_input.h"
#include "engine/stage/stage.h"

namespace flipside {

struct ScriptAction {
  enum class Kind {
    Tap,
    Down,
    Up,
    TapWidget,
    Key,
    Background,
    Foreground,
    FocusLost,
    Quit,
    Move,
    Press,
    Release,
    Epoch,
    PadTap,
    PadPress,
    PadRelease,
    PadAxis,
    KeySym,
  };
  double at = 0;  // simulated seconds since the start
  Kind kind = Kind::Quit;
  engine::Vec2 point;
  int tag = 0;
  engine::KeyCode key = engine::KeyCode::Other;
  SDL_GameControllerButton padButton = SDL_CONTROLLER_BUTTON_INVALID;  // PadTap, -Press, -Release
  SDL_GameControllerAxis padAxis = SDL_CONTROLLER_AXIS_INVALID;        // PadAxis
  float padValue = 0;                                                  // PadAxis
  int32_t keySym = 0;  // KeySym: SDL's key code
  int line = 0;  // in the script file, for error messages
};

struct ScriptParse {
  std::vector<ScriptAction> actions;  // in time order
  std::optional<int64_t> epochMs;     // the epoch line's, if any
  std::string error;                  // "FILE:LINE: reason" when refused
  bool ok() const { return error.empty(); }
};

ScriptParse parseScript(std::istream& in, const std::string& name);
// Reads and parses the script file at path. A file that is not a regular
// file (a folder, a device such as /dev/null, a pipe), cannot be read, or
// holds no action is refused: a headless run would wait on it forever.
ScriptParse readScriptFile(const std::string& path);
// Why the run cannot take every picture asked for, when the script quits
// before one is due; empty when it can.
std::string checkQuitAgainstPictures(const std::vector<ScriptAction>& actions,
                                     const std::vector<ScreenshotRequest>& screenshots);

// The name a script gives a key, or null for a key it cannot name.
const char* scriptKeyName(engine::KeyCode key);

// Touches that go down in the next step and come up in the step after it,
// whether the tap came from a script before a step or from a key between steps.
class PendingTaps {
 public:
  void tap(engine::Stage& stage, engine::Vec2 point);
  // Before each step: releases the taps that a step has taken in since.
  void beforeStep(engine::Stage& stage);

 private:
  struct Tap {
    engine::Vec2 point;
    uint64_t frame;  // the stage's frame count when it was queued
  };
  std::vector<Tap> pending_;
};

// What a script needs of the run it drives.
struct ScriptTarget {
  std::function<void(engine::KeyCode)> pressKey;            // jump, down, skill, pause, back
  std::function<void(engine::KeyCode, bool down)> moveKey;  // one edge of a key
  std::function<void(SDL_GameControllerButton, bool down)> padButton;  // one edge
  std::function<void(SDL_GameControllerAxis, float value)> padAxis;
  std::function<void(int32_t keySym)> pressKeySym;          // a physical key, down and up
  std::function<void()> background;
  std::function<void()> foreground;
  std::function<void()> focusLost;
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
