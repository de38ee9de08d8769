#pragma once
// The settings a run plays with, for the pages that change them: the launcher
// puts them in place with what a change does (the volumes, the full screen
// and the keys take effect) and how the next key pressed is caught; a change
// is written to the run's settings file at once. Main thread only.

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/settings/settings.h"

namespace engine::settings {

struct LiveHooks {
  // Makes settings take effect: called once in place and after every change.
  std::function<void(const Settings&)> apply;
  // Hands the next key pressed to done, by its name, instead of the game;
  // nothing when the player cancelled with Escape. An empty done gives up
  // the catch under way.
  std::function<void(std::function<void(std::optional<std::string>)> done)> catchKey;
};

// The run's settings from now on, read from (and written to) file; an empty
// file keeps them in memory alone.
void setLive(std::filesystem::path file, Settings settings, LiveHooks hooks);
// The run is over: no settings are live any more.
void clearLive();
// Whether a run has put settings in place (the showcase and most tests do not).
bool hasLive();
// The live settings; the defaults when there are none.
const Settings& live();
// Grows each time live() may return something else: a follower that asks
// every frame compares this number instead of the settings.
uint64_t liveChanges();
// Takes settings, writes them (a failure is said once and the change kept in
// memory) and makes them take effect.
void change(const Settings& settings);
// The next key pressed, by name, or nothing when cancelled or no run catches keys.
void catchKey(std::function<void(std::optional<std::string>)> done);
// Gives up a catch under way: the next key goes to the game again, and the
// catch is never told.
void stopCatching();

}  // namespace engine::settings
