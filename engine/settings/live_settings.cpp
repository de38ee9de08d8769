/*
 * Keeps one set of live settings for the process, with its file and hooks, and counts its
 * replacements. setLive() and change() store the settings and raise the count before they call the
 * apply hook, so a hook that asks live() sees the new values. Key catching is passed on to the
 * launcher's hook.
 */
#include "engine/settings/live_settings.h"

#include <utility>

#include "engine/base/log.h"

namespace engine::settings {
namespace {

struct Live {
  bool set = false;
  std::filesystem::path file;
  Settings settings;
  LiveHooks hooks;
};

Live& state() {
  static Live live;
  return live;
}

// Stands outside Live because setLive() and clearLive() overwrite that whole struct: a count set
// back could match a follower's old number.
uint64_t changes = 0;

}  // namespace

void setLive(std::filesystem::path file, Settings settings, LiveHooks hooks) {
  Live& s = state();
  s = {true, std::move(file), std::move(settings), std::move(hooks)};
  ++changes;
  if (s.hooks.apply) s.hooks.apply(s.settings);
}

void clearLive() {
  state() = {};
  ++changes;
}

bool hasLive() { return state().set; }

const Settings& live() { return state().settings; }

uint64_t liveChanges() { return changes; }

void change(const Settings& settings) {
  Live& s = state();
  s.settings = settings;
  ++changes;
  if (s.set && !s.file.empty()) {
    std::string why;
    if (!save(s.file, s.settings, &why)) {
      log::warningOnce("settings", "%s: the settings could not be written (%s); kept until the "
                                   "game ends", s.file.string().c_str(), why.c_str());
    }
  }
  if (s.hooks.apply) s.hooks.apply(s.settings);
}

void catchKey(std::function<void(std::optional<std::string>)> done) {
  if (state().hooks.catchKey) {
    state().hooks.catchKey(std::move(done));
  } else if (done) {
    done(std::nullopt);
  }
}

void stopCatching() {
  if (state().hooks.catchKey) state().hooks.catchKey(nullptr);
}

}  // namespace engine::settings
