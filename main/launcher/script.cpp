/*
 * Parses a timed input script into actions and replays them on a stage. parseScript checks each
 * line against a table of verbs, stops at the first bad one and returns the actions sorted by
 * time; readScriptFile adds the checks on the file itself. ScriptPlayer walks that list with an
 * index and performs what is due before each step: touches are queued on the stage, the other
 * input goes through the hooks of ScriptTarget. Taps pass through PendingTaps, whose own
 * beforeStep must also be called, or they are never released.
 */
#include "launcher/script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL2/SDL.h>

#include "engine/base/step_time.h"
#include "engine/ui/ui.h"

namespace flipside {
namespace {

using Kind = ScriptAction::Kind;

// Far off any screen, still exact as a float.
constexpr double kMaxCoordinate = 1e6;

struct Verb {
  const char* name;
  Kind kind;
  int numbers;  // how many numeric arguments follow
};

// A count of 0 also covers verbs whose arguments are not plain numbers, such as key and button
// names; parseScript reads those in separate branches. No count may exceed 2, the size of the
// array the numbers are read into.
constexpr Verb kVerbs[] = {
    {"tap", Kind::Tap, 2},
    {"down", Kind::Down, 2},
    {"up", Kind::Up, 2},
    {"tap-widget", Kind::TapWidget, 1},
    {"key", Kind::Key, 0},
    {"background", Kind::Background, 0},
    {"foreground", Kind::Foreground, 0},
    {"focus-lost", Kind::FocusLost, 0},
    {"quit", Kind::Quit, 0},
    {"move", Kind::Move, 2},
    {"press", Kind::Press, 0},
    {"release", Kind::Release, 0},
    {"epoch", Kind::Epoch, 0},
    {"pad", Kind::PadTap, 0},
    {"pad-press", Kind::PadPress, 0},
    {"pad-release", Kind::PadRelease, 0},
    {"pad-axis", Kind::PadAxis, 0},
    {"keysym", Kind::KeySym, 0},
};

// Read both ways: parseScript turns a name into a code, scriptKeyName a code into a name. A code
// listed twice would come back under its first name.
constexpr std::pair<const char*, engine::KeyCode> kKeys[] = {
    {"jump", engine::KeyCode::Space},  {"down", engine::KeyCode::Down},
    {"skill", engine::KeyCode::S},     {"pause", engine::KeyCode::P},
    {"enter", engine::KeyCode::Enter}, {"revive", engine::KeyCode::R},
    {"back", engine::KeyCode::Back},   {"up", engine::KeyCode::Up},
};

bool takesKey(Kind kind) {
  return kind == Kind::Key || kind == Kind::Press || kind == Kind::Release;
}

std::string keyNames() {
  std::string names;
  for (const auto& [name, code] : kKeys) names += std::string(names.empty() ? "" : ", ") + name;
  return names;
}

bool takesPadButton(Kind kind) {
  return kind == Kind::PadTap || kind == Kind::PadPress || kind == Kind::PadRelease;
}

// The controller's button, or its axis and value, of a pad line; why not, when
// they cannot be read.
std::string readPadArguments(std::istringstream& words, ScriptAction& action) {
  std::string name;
  words >> name;
  if (takesPadButton(action.kind)) {
    std::optional<SDL_GameControllerButton> button = engine::padButtonNamed(name);
    if (!button)
      return "unknown controller button '" + name +
             "' (a, b, x, y, back, start, dpup, dpdown, ...)";
    action.padButton = *button;
    return {};
  }
  std::optional<SDL_GameControllerAxis> axis = engine::padAxisNamed(name);
  if (!axis) return "unknown controller axis '" + name + "' (leftx, lefty, rightx, righty, ...)";
  action.padAxis = *axis;
  double value = 0;
  // The negated form refuses a NaN as well, since both comparisons are false for it.
  if (!(words >> value) || !(value >= -1 && value <= 1))
    return "pad-axis needs a value from -1 to 1";
  action.padValue = static_cast<float>(value);
  return {};
}

// The rest of the line is the key's name: some of SDL's names hold a space
// ("Left Shift").
std::string readKeySym(std::istringstream& words, ScriptAction& action) {
  std::string rest;
  std::getline(words, rest);
  const size_t from = rest.find_first_not_of(" \t");
  // The carriage return of a Windows line ending is trimmed too, while spaces inside the name
  // stay: "  Left Shift\r" becomes "Left Shift".
  const size_t to = rest.find_last_not_of(" \t\r");
  const std::string keyName =
      from == std::string::npos ? std::string() : rest.substr(from, to - from + 1);
  // SDL gives SDLK_UNKNOWN for a name it does not recognise, so an empty name and an unknown one
  // fail the same check below.
  action.keySym = keyName.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(keyName.c_str());
  if (action.keySym == SDLK_UNKNOWN) return "keysym needs a key name SDL knows ('" + keyName + "' is none)";
  return {};
}

// A whole number of milliseconds since 1970, up to the year 9999.
bool readEpoch(std::istringstream& words, int64_t& epoch) {
  constexpr int64_t kMaxEpochMs = 253'402'300'799'999;
  std::string text;
  // Digits alone rule out signs and fractions. Fifteen of them, as many as the limit has, cannot
  // overflow stoll; 999999999999999 converts and is then refused by the comparison with the limit.
  if (!(words >> text) || text.find_first_not_of("0123456789") != std::string::npos ||
      text.size() > 15) {
    return false;
  }
  epoch = std::stoll(text);
  return epoch <= kMaxEpochMs;
}

}  // namespace

const char* scriptKeyName(engine::KeyCode key) {
  for (const auto& [name, code] : kKeys) {
    if (code == key) return name;
  }
  return nullptr;
}

ScriptParse parseScript(std::istream& in, const std::string& name) {
  ScriptParse result;
  std::string text;
  for (int lineNo = 1; std::getline(in, text); ++lineNo) {
    // Without a '#', find returns npos and substr keeps the whole line.
    text = text.substr(0, text.find('#'));
    std::istringstream words(text);
    std::string first;
    // Blank and comment lines are skipped but still counted, so the line numbers in errors match
    // the file.
    if (!(words >> first)) continue;
    // Only records the refusal and drops the actions read so far; each use must be followed by a
    // return.
    auto fail = [&](const std::string& why) {
      result.error = name + ":" + std::to_string(lineNo) + ": " + why;
      result.actions.clear();
    };
    ScriptAction action;
    action.line = lineNo;
    std::istringstream timeWords(first);
    // The eof test makes the whole word count: "1.5s" reads 1.5, leaves the "s" and is refused.
    if (!(timeWords >> action.at) || !timeWords.eof() || action.at < 0 || action.at > 1e7) {
      fail("'" + first + "' is not a time in seconds");
      return result;
    }
    std::string verb;
    words >> verb;
    // A line holding only a time leaves verb empty, which matches no entry and is refused as an
    // unknown action.
    auto found = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                              [&](const Verb& v) { return verb == v.name; });
    if (found == std::end(kVerbs)) {
      fail("unknown action '" + verb + "'");
      return result;
    }
    action.kind = found->kind;
    double numbers[2] = {0, 0};
    for (int i = 0; i < found->numbers; ++i) {
      if (!(words >> numbers[i])) {
        fail(verb + " needs " + std::to_string(found->numbers) + " numbers");
        return result;
      }
    }
    // Checked before the conversions, which are undefined for numbers out of range.
    if (found->numbers == 2) {
      if (!(std::abs(numbers[0]) <= kMaxCoordinate && std::abs(numbers[1]) <= kMaxCoordinate)) {
        fail(verb + " needs a point within " + std::to_string(int(kMaxCoordinate)) +
             " points of the origin");
        return result;
      }
      action.point = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
    }
    if (action.kind == Kind::TapWidget) {
      // Tags are read as doubles like the other numbers, so 7.5 gets this far and is refused
      // because its floor is 7.
      if (numbers[0] != std::floor(numbers[0]) || numbers[0] < INT_MIN || numbers[0] > INT_MAX) {
        fail("tap-widget needs a whole-number tag");
        return result;
      }
      action.tag = static_cast<int>(numbers[0]);
    }
    if (takesKey(action.kind)) {
      std::string key;
      words >> key;
      auto k = std::find_if(std::begin(kKeys), std::end(kKeys),
                            [&](const auto& entry) { return key == entry.first; });
      if (k == std::end(kKeys)) {
        fail("unknown key '" + key + "' (" + keyNames() + ")");
        return result;
      }
      action.key = k->second;
    }
    if (takesPadButton(action.kind) || action.kind == Kind::PadAxis) {
      if (std::string why = readPadArguments(words, action); !why.empty()) {
        fail(why);
        return result;
      }
    }
    if (action.kind == Kind::KeySym) {
      if (std::string why = readKeySym(words, action); !why.empty()) {
        fail(why);
        return result;
      }
    }
    if (action.kind == Kind::Epoch) {
      int64_t epoch = 0;
      if (!readEpoch(words, epoch)) {
        fail("epoch needs a whole number of milliseconds since 1970");
        return result;
      }
      if (action.at != 0 || result.epochMs) {
        fail("the epoch is where the run starts: once, at time 0");
        return result;
      }
      result.epochMs = epoch;
    }
    std::string extra;
    // Words the verb did not use are an error, so "key jump 2" is refused at the "2" instead of
    // being half obeyed.
    if (words >> extra) {
      fail("unexpected '" + extra + "'");
      return result;
    }
    // The epoch is kept beside the actions, so a script with nothing but an epoch line still
    // counts as empty in readScriptFile.
    if (action.kind != Kind::Epoch) result.actions.push_back(action);
  }
  // Lines may stand in any order of time. The stable sort keeps file order for equal times, so a
  // down and an up written for the same second stay in that order. ScriptPlayer and
  // checkQuitAgainstPictures both rely on the sorting.
  std::stable_sort(result.actions.begin(), result.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.at < b.at; });
  return result;
}

ScriptParse readScriptFile(const std::string& path) {
  ScriptParse refused;
  std::error_code ec;
  // The type is checked before opening, because opening a named pipe can block until something
  // writes to it. Symbolic links are followed, and the error code turns a failed lookup into a
  // refusal instead of an exception.
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    refused.error = path + ": no such script";
  } else if (!std::filesystem::is_regular_file(status)) {
    refused.error = path + ": not a script file (a folder, a device or a pipe)";
  }
  std::ifstream in;
  if (refused.ok()) {
    in.open(path);
    if (!in) refused.error = path + ": cannot read the script";
  }
  if (!refused.ok()) return refused;
  // The path serves as the name, so parse errors already begin with the file and line.
  ScriptParse parsed = parseScript(in, path);
  if (parsed.ok() && parsed.actions.empty()) parsed.error = path + ": the script has no action";
  return parsed;
}

std::string checkQuitAgainstPictures(const std::vector<ScriptAction>& actions,
                                     const std::vector<ScreenshotRequest>& screenshots) {
  // Actions are in time order: the first quit is the run's end.
  auto quit = std::find_if(actions.begin(), actions.end(),
                           [](const ScriptAction& a) { return a.kind == Kind::Quit; });
  if (quit == actions.end()) return {};
  for (const ScreenshotRequest& shot : screenshots) {
    // A picture due at the very time of the quit is accepted: with a quit at 5, one at 5 passes
    // and one at 5.01 is refused.
    if (shot.seconds > quit->at) {
      std::ostringstream why;
      why << "--screenshot: " << shot.file << " is asked for at " << shot.seconds
          << " s, after the script's quit at " << quit->at << " s (line " << quit->line << ")";
      return why.str();
    }
  }
  return {};
}

void PendingTaps::tap(engine::Stage& stage, engine::Vec2 point) {
  stage.queueTouch(engine::TouchPhase::Began, 0, point);
  // The frame count kept here is how beforeStep tells whether a step has run since the press was
  // queued.
  pending_.push_back({point, stage.frameCount()});
}

void PendingTaps::beforeStep(engine::Stage& stage) {
  // A tap went down in the first step after it was queued; it comes up in the
  // next. Counting steps, not calls, keeps a key pressed between two steps (a
  // window's) and one pressed just before a step (a script's) the same.
  // In place and in order, so that a tap allocates nothing.
  size_t kept = 0;
  // A tap queued at frame count 10 stays while the count is 10; once it has changed, the release
  // is queued at the same point and the tap is dropped.
  for (const Tap& t : pending_) {
    if (t.frame == stage.frameCount()) {
      // kept never passes the element being read, so no unread tap is overwritten.
      pending_[kept++] = t;
    } else {
      stage.queueTouch(engine::TouchPhase::Ended, 0, t.point);
    }
  }
  pending_.resize(kept);
}

// taps is held by reference and must outlive the player. The actions must already be in time
// order, since beforeStep stops at the first one not yet due.
ScriptPlayer::ScriptPlayer(std::vector<ScriptAction> actions, ScriptTarget target,
                           PendingTaps& taps)
    : actions_(std::move(actions)), target_(std::move(target)), taps_(taps) {}

void ScriptPlayer::beforeStep(engine::Stage& stage, double now) {
  // An action at time T runs in the first step that starts at or after T.
  while (next_ < actions_.size() && engine::timeUsedUp(now, actions_[next_].at)) {
    // The index moves on before perform runs, so done() is already true inside a hook called by
    // the last action. When several actions are due, they all run before the same step, in list
    // order.
    perform(stage, actions_[next_++]);
  }
}

// centre is written only when the result is true. The midpoint is taken in the widget's own space,
// (50, 20) for one of 100 by 40, and then converted by toWorld.
bool visibleWidgetCentre(engine::Stage& stage, int tag, engine::Vec2& centre) {
  engine::Scene* scene = stage.runningScene();
  engine::ui::Widget* widget = scene ? engine::ui::findByTag(scene, tag) : nullptr;
  if (!widget || !widget->isVisibleInTree()) return false;
  engine::Size size = widget->contentSize();
  centre = widget->toWorld({size.width / 2, size.height / 2});
  return true;
}

// A hook left unset makes its action do nothing, so a run sets only those it supports.
void ScriptPlayer::perform(engine::Stage& stage, const ScriptAction& action) {
  switch (action.kind) {
    case Kind::Tap:
      taps_.tap(stage, action.point);
      break;
    case Kind::Down:
      stage.queueTouch(engine::TouchPhase::Began, 0, action.point);
      break;
    case Kind::Up:
      stage.queueTouch(engine::TouchPhase::Ended, 0, action.point);
      break;
    case Kind::Move:
      stage.queueTouch(engine::TouchPhase::Moved, 0, action.point);
      break;
    case Kind::Press:
    case Kind::Release:
      if (target_.moveKey) target_.moveKey(action.key, action.kind == Kind::Press);
      break;
    // parseScript never puts an epoch among the actions; the case keeps the switch complete.
    case Kind::Epoch:
      break;
    case Kind::PadTap:
    case Kind::PadPress:
    case Kind::PadRelease:
      if (!target_.padButton) break;
      // PadTap passes both tests and sends down, then up, within this call; PadPress passes only
      // the first and PadRelease only the second.
      if (action.kind != Kind::PadRelease) target_.padButton(action.padButton, true);
      if (action.kind != Kind::PadPress) target_.padButton(action.padButton, false);
      break;
    case Kind::PadAxis:
      if (target_.padAxis) target_.padAxis(action.padAxis, action.padValue);
      break;
    case Kind::TapWidget: {
      engine::Vec2 centre;
      // The widget is looked up when the action is due, so the tap lands where it is at that
      // moment. A miss is reported through the error hook, and the player itself goes on to the
      // next action.
      if (visibleWidgetCentre(stage, action.tag, centre)) {
        taps_.tap(stage, centre);
      } else if (target_.error) {
        target_.error(action, "no visible widget with tag " + std::to_string(action.tag));
      }
      break;
    }
    case Kind::Key:
      if (target_.pressKey) target_.pressKey(action.key);
      break;
    case Kind::KeySym:
      if (target_.pressKeySym) target_.pressKeySym(action.keySym);
      break;
    case Kind::Background:
      if (target_.background) target_.background();
      break;
    case Kind::Foreground:
      if (target_.foreground) target_.foreground();
      break;
    case Kind::FocusLost:
      if (target_.focusLost) target_.focusLost();
      break;
    case Kind::Quit:
      if (target_.quit) target_.quit();
      break;
  }
}

}  // namespace flipside
