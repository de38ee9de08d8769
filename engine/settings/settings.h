#pragma once
// The player's settings on the desktop: the keys of the game's actions, the
// music and effects volumes and the full screen, kept in a small INI file a
// player may edit by hand:
//
//   [keys]   jump, down, skill, pause, enter, revive, back = one or more key
//            names (as the SDL library spells them), separated by commas; a
//            binding replaces that action's own keys
//   [sound]  music, effects = 0 to 100
//   [video]  fullscreen = true or false
//
// A line the game cannot use is said once in the log and its default taken;
// what the file says that the game does not know is kept when it is written
// again. The key names are checked by the launcher's own test (the engine
// does not know SDL's names), handed in as a KeyNameCheck.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine::settings {

// What the player can put on keys, in the order the file and the page list them.
enum class Action { Jump, Down, Skill, Pause, Enter, Revive, Back };
inline constexpr size_t kActionCount = 7;
inline constexpr std::array<Action, kActionCount> kActions = {
    Action::Jump,  Action::Down,   Action::Skill, Action::Pause,
    Action::Enter, Action::Revive, Action::Back};

// The action's name in the file ("jump").
const char* actionName(Action action);
// The key the game hears for it (jump is the jump-up button's Space).
KeyCode actionKey(Action action);
// Today's keys of the action, as SDL spells them.
const std::vector<std::string>& defaultKeys(Action action);

// The volumes' range; 100 is the sound as it was made.
inline constexpr int kMaxVolume = 100;

// One line the game does not use, kept as it was read.
struct KeptLine {
  std::string section;
  std::string name;
  std::string value;
  bool operator==(const KeptLine&) const = default;
};

struct Settings {
  int music = kMaxVolume;
  int effects = kMaxVolume;
  bool fullscreen = false;
  // Each action's keys; the defaults unless the file binds it.
  std::array<std::vector<std::string>, kActionCount> keys = [] {
    std::array<std::vector<std::string>, kActionCount> all;
    for (Action a : kActions) all[static_cast<size_t>(a)] = defaultKeys(a);
    return all;
  }();
  // Unknown sections and names, in the order read: written back as they were.
  std::vector<KeptLine> kept;

  std::vector<std::string>& keysOf(Action a) { return keys[static_cast<size_t>(a)]; }
  const std::vector<std::string>& keysOf(Action a) const { return keys[static_cast<size_t>(a)]; }
  bool operator==(const Settings&) const = default;
};

// The name a key is shown by, in SDL's own spelling ("space" gives "Space"),
// or nothing for a name SDL does not know.
using KeyNameCheck = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the text of a settings file (fileName for the log lines). Each fault
// is said once, naming the file and the line or the name, and the default
// kept: a line that is not NAME = VALUE, an unknown section or name (kept for
// the next write), a key name the check refuses, a volume that is not a whole
// number from 0 to 100, a full screen that is not true or false.
Settings parse(std::string_view text, const std::string& fileName, const KeyNameCheck& check);
// The text of a settings file that parse reads back to settings.
std::string format(const Settings& settings);

// Reads the file at path: the defaults, silently, when there is none; the
// defaults and one log line when it cannot be read.
Settings load(const std::filesystem::path& path, const KeyNameCheck& check);
// Writes settings to path in one step a crash cannot cut (a temp file of its
// own, made O_EXCL | O_NOFOLLOW with mode 0600, renamed over the old file),
// making its folder (0700) first. False, with the reason, when it cannot.
bool save(const std::filesystem::path& path, const Settings& settings, std::string* whyNot);

// Puts key (SDL's spelling) alone on action. An action that had it loses it,
// and when that leaves it no key it takes action's old first one: the two swap.
void bindKey(Settings& settings, Action action, const std::string& key);

// The name shown for an action: its first key, or empty when it has none.
std::string shownKeyName(const Settings& settings, Action action);

}  // namespace engine::settings
