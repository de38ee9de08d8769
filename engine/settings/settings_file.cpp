// The settings file: read with inih (Debian's libinih), written whole.
#include <ini.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <optional>

#include "engine/base/log.h"
#include "engine/settings/settings.h"
#include "engine/store/store_files.h"

namespace engine::settings {
namespace {

// A hand-written settings file is a few hundred bytes.
constexpr size_t kMaxFileBytes = 64 * 1024;
// A write's temp file older than this was left by a game killed mid-write.
constexpr std::chrono::minutes kStaleTempAge{10};

// The keys the window keeps for itself: the full screen and the frame overlay.
constexpr const char* kWindowKeys[] = {"F11", "F3"};

// The cast to unsigned char matters: tolower is undefined for a negative char, which a byte of a
// UTF-8 name can be.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Matches exactly, so the caller lowers the name first.
std::optional<Action> actionNamed(std::string_view name) {
  for (Action a : kActions) {
    if (name == actionName(a)) return a;
  }
  return std::nullopt;
}

// The number must fill the whole text: "80%" stops from_chars before the end and is refused, as
// are "300" and "-5" by the range and a number too long for an int by the status.
std::optional<int> volumeOf(std::string_view text) {
  int value = 0;
  auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > kMaxVolume) {
    return std::nullopt;
  }
  return value;
}

// Takes more words than format() writes, in either case: "On" and "1" both read as true.
std::optional<bool> switchOf(std::string_view text) {
  const std::string word = lower(text);
  for (const char* on : {"true", "yes", "on", "1"}) {
    if (word == on) return true;
  }
  for (const char* off : {"false", "no", "off", "0"}) {
    if (word == off) return false;
  }
  return std::nullopt;
}

// What one reading gathers before the keys are shared out.
struct Reading {
  // Both references point at parse()'s arguments, so a Reading must not outlive that call.
  const std::string& file;
  const KeyNameCheck& check;
  Settings settings;
  // Empty for an action the file leaves alone or whose bindings were all refused; shareKeys() then
  // uses the defaults. A later good line for the same action replaces an earlier one, a refused
  // line leaves it standing.
  std::array<std::optional<std::vector<std::string>>, kActionCount> bound;

  void say(const std::string& what) {
    log::warningOnce("settings", "%s: %s", file.c_str(), what.c_str());
  }

  // The names of a binding in SDL's spelling; nothing (said) when one is refused.
  std::optional<std::vector<std::string>> keyNames(Action action, std::string_view value) {
    std::vector<std::string> names;
    size_t start = 0;
    // With "A, B" the first turn takes "A" and sets start to 2; no further comma is found, so
    // min() gives the length 4, "B" is taken and start becomes 5, which ends the loop. The <=
    // gives "A," a second, empty name, and so the binding is refused.
    while (start <= value.size()) {
      size_t comma = std::min(value.find(',', start), value.size());
      std::string name = trimmed(value.substr(start, comma - start));
      start = comma + 1;
      std::optional<std::string> known = name.empty() ? std::nullopt : check(name);
      if (!known) {
        say(std::string(actionName(action)) + ": '" + name +
            "' is not a key name; its own keys are kept");
        return std::nullopt;
      }
      // Compares the spelling the check gave back, not the player's, so the case typed in the file
      // does not matter here.
      for (const char* window : kWindowKeys) {
        if (*known == window) {
          say(std::string(actionName(action)) + ": " + window +
              " belongs to the window and cannot be bound; its own keys are kept");
          return std::nullopt;
        }
      }
      // A name repeated within one binding is dropped here; shareKeys() would otherwise find it
      // taken and report the action as its own rival.
      if (std::find(names.begin(), names.end(), *known) == names.end()) names.push_back(*known);
    }
    return names;
  }

  void take(const std::string& section, const std::string& name, const std::string& value) {
    // Lowered copies serve for comparing only; an unknown line is kept below with the section and
    // name as the player wrote them.
    const std::string s = lower(section);
    const std::string n = lower(name);
    bool known = true;
    if (s == "keys") {
      if (std::optional<Action> action = actionNamed(n)) {
        if (auto names = keyNames(*action, value)) bound[static_cast<size_t>(*action)] = names;
        return;
      }
      known = false;
    } else if (s == "sound" && (n == "music" || n == "effects")) {
      std::optional<int> volume = volumeOf(value);
      if (!volume) {
        say(n + ": '" + value + "' is not a volume from 0 to 100; " +
            std::to_string(kMaxVolume) + " is kept");
        return;
      }
      (n == "music" ? settings.music : settings.effects) = *volume;
      return;
    } else if (s == "video" && n == "fullscreen") {
      std::optional<bool> on = switchOf(value);
      if (!on) {
        say("fullscreen: '" + value + "' is neither true nor false; false is kept");
        return;
      }
      settings.fullscreen = *on;
      return;
    } else {
      known = false;
    }
    if (!known) {
      say("'" + name + "' in [" + section + "] means nothing to the game; kept as it is");
      settings.kept.push_back({section, name, value});
    }
  }

  // A key goes to one action: the player's bindings first, in the file's
  // order of actions (the first one keeps a key given twice), then the
  // defaults of the actions the file leaves alone, less the keys taken.
  void shareKeys() {
    std::vector<std::string> taken;
    auto isTaken = [&](const std::string& key) {
      return std::find(taken.begin(), taken.end(), key) != taken.end();
    };
    // The order of kActions decides, not that of the lines: with "skill = W, X" above "jump = W",
    // jump keeps W and skill gets X alone.
    for (Action a : kActions) {
      auto& names = bound[static_cast<size_t>(a)];
      if (!names) continue;
      std::vector<std::string> own;
      for (const std::string& key : *names) {
        if (!isTaken(key)) {
          own.push_back(key);
          taken.push_back(key);
          continue;
        }
        say("'" + key + "' is bound to two actions; " + actionName(ownerOf(key)) +
            " keeps it, not " + actionName(a));
      }
      settings.keysOf(a) = own;
    }
    // Runs after all the bindings are placed, so that a default never takes a key the player gave
    // away: "skill = Up" leaves jump with Space alone. These keys need not join taken, as no two
    // actions share a default.
    for (Action a : kActions) {
      if (bound[static_cast<size_t>(a)]) continue;
      std::vector<std::string>& keys = settings.keysOf(a);
      std::erase_if(keys, isTaken);
      if (keys.empty()) say(std::string(actionName(a)) + " has no key left: its keys went to others");
    }
  }

  // Called while the bindings are being placed. The owner comes before the action in hand, and
  // bound actions up to it already have their final keys, so the first match is right. Actions not
  // bound are passed over because they still hold defaults: with skill and pause both on Up,
  // jump's default Up would otherwise name jump as the owner.
  Action ownerOf(const std::string& key) const {
    for (Action a : kActions) {
      const auto& keys = settings.keysOf(a);
      if (bound[static_cast<size_t>(a)] && std::find(keys.begin(), keys.end(), key) != keys.end())
        return a;
    }
    return Action::Jump;
  }
};

int takeLine(void* user, const char* section, const char* name, const char* value) {
  static_cast<Reading*>(user)->take(section, name, value ? value : "");
  return 1;  // go on: every line is judged on its own
}

// The section must be given in lower case: a line kept from [Sound] is then written under [sound],
// after the game's own lines.
void appendSection(std::string& out, const std::string& section,
                   const std::vector<std::string>& known, const std::vector<KeptLine>& kept) {
  out += "\n[" + section + "]\n";
  for (const std::string& line : known) out += line + "\n";
  for (const KeptLine& line : kept) {
    if (lower(line.section) == section) out += line.name + " = " + line.value + "\n";
  }
}

}  // namespace

Settings parse(std::string_view text, const std::string& fileName, const KeyNameCheck& check) {
  Reading reading{fileName, check, {}, {}};
  // inih needs a terminated string, which a string_view does not promise.
  const std::string whole(text);
  int firstBadLine = ini_parse_string(whole.c_str(), takeLine, &reading);
  if (firstBadLine > 0) {
    reading.say("line " + std::to_string(firstBadLine) +
                " is not NAME = VALUE or [SECTION]; left out (and any such line after it)");
  }
  // Waits until every line is read, since an action bound on the last line may come before one
  // bound on the first.
  reading.shareKeys();
  return reading.settings;
}

std::string format(const Settings& settings) {
  std::string out =
      "# flipside's settings. [keys]: each action's keys, by name, separated by commas.\n"
      "# [sound]: the volumes, 0 to 100. [video]: fullscreen, true or false.\n";
  std::vector<std::string> keys;
  for (Action a : kActions) {
    std::string line = std::string(actionName(a)) + " =";
    const auto& names = settings.keysOf(a);
    for (size_t i = 0; i < names.size(); ++i) line += (i ? ", " : " ") + names[i];
    keys.push_back(line);
  }
  appendSection(out, "keys", keys, settings.kept);
  appendSection(out, "sound",
                {"music = " + std::to_string(settings.music),
                 "effects = " + std::to_string(settings.effects)},
                settings.kept);
  appendSection(out, "video", {std::string("fullscreen = ") + (settings.fullscreen ? "true" : "false")},
                settings.kept);
  // The sections the game does not know, in the order they were read.
  std::vector<std::string> others;
  // Gathers each unknown section once, at its first appearance, so that its header is written once
  // even if its lines were scattered. Names are compared as written: [Extra] and [extra] stay two
  // sections.
  for (const KeptLine& line : settings.kept) {
    const std::string s = lower(line.section);
    if (s == "keys" || s == "sound" || s == "video") continue;
    if (std::find(others.begin(), others.end(), line.section) == others.end())
      others.push_back(line.section);
  }
  for (const std::string& section : others) {
    out += "\n[" + section + "]\n";
    for (const KeptLine& line : settings.kept) {
      if (line.section == section) out += line.name + " = " + line.value + "\n";
    }
  }
  return out;
}

Settings load(const std::filesystem::path& path, const KeyNameCheck& check) {
  // Done before the read, whatever its outcome. The age limit spares the temp file of a write that
  // may still be under way.
  store::removeStaleTemps(path, store::withSuffix(path, store::kBackupSuffix), kStaleTempAge);
  std::string bytes;
  std::string why;
  switch (store::readSmallFile(path, kMaxFileBytes, &bytes, &why)) {
    case store::ReadStatus::Ok:
      return parse(bytes, path.string(), check);
    case store::ReadStatus::Missing:
      return {};
    case store::ReadStatus::Denied:
    case store::ReadStatus::Failed:
      break;
  }
  log::warningOnce("settings", "%s: cannot be read (%s); the default settings are used",
                   path.c_str(), why.c_str());
  return {};
}

bool save(const std::filesystem::path& path, const Settings& settings, std::string* whyNot) {
  if (!store::makeFolder(path.parent_path(), whyNot)) return false;
  return store::replaceDurably(path, store::withSuffix(path, store::kBackupSuffix),
                               format(settings), whyNot);
}

// With the default keys, putting "P" on skill empties pause, which gets "S" in return. Putting
// "Up" on skill leaves jump its Space, so nothing is handed over and "S" is on no action.
void bindKey(Settings& settings, Action action, const std::string& key) {
  // A copy, taken before the last line replaces the action's keys. Only its first key can be
  // handed over; any others are dropped.
  std::vector<std::string> old = settings.keysOf(action);
  for (Action other : kActions) {
    if (other == action) continue;
    std::vector<std::string>& keys = settings.keysOf(other);
    // The last test keeps a key off two actions: if the action's first key were already the new
    // one, handing it back would undo the erase.
    if (std::erase(keys, key) && keys.empty() && !old.empty() && old.front() != key) {
      keys.push_back(old.front());
    }
  }
  settings.keysOf(action) = {key};
}

// An action can be without keys when shareKeys() gave them all to others, or when bindKey() had no
// old key to hand over.
std::string shownKeyName(const Settings& settings, Action action) {
  const auto& keys = settings.keysOf(action);
  return keys.empty() ? std::string() : keys.front();
}

}  // namespace engine::settings
