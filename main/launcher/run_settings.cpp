/*
 * Loads the settings a run plays with and publishes them with hooks that carry a later change to
 * the audio volumes, the key bindings and the window. The hooks hold a reference to the pump, so
 * it must outlive them.
 */
#include "launcher/run_settings.h"

#include "engine/audio/audio.h"
#include "engine/settings/live_settings.h"
#include "engine/sdl/key_bindings.h"

namespace flipside {
namespace {

using engine::settings::Settings;

// Scales 0 to kMaxVolume onto 0 to 1; the cast keeps the division from dropping the fraction.
float volume(int percent) { return static_cast<float>(percent) / engine::settings::kMaxVolume; }

// The page's key catch: Escape gives up, and the window's own keys (which a
// window never hands the pump, but a script may) cannot be taken.
void catchKey(engine::InputPump& pump, std::function<void(std::optional<std::string>)> done) {
  if (!done) {
    pump.catchNextKey(nullptr);
    return;
  }
  pump.catchNextKey([done = std::move(done)](SDL_Keycode sym) {
    std::optional<std::string> name = engine::sdlKeyName(SDL_GetKeyName(sym));
    // A refused key still ends the catch: done is called without a name.
    if (sym == SDLK_ESCAPE || sym == SDLK_F11 || sym == SDLK_F3) name.reset();
    done(name);
  });
}

}  // namespace

Settings readRunSettings(const LaunchOptions& options) {
  const std::filesystem::path file = resolvedSettingsFile(options);
  return file.empty() ? Settings{} : engine::settings::load(file, engine::sdlKeyName);
}

void startRunSettings(const LaunchOptions& options, Settings settings, engine::InputPump& pump,
                      std::function<void(bool on)> fullscreen) {
  engine::settings::LiveHooks hooks;
  hooks.apply = [&pump, fullscreen = std::move(fullscreen),
                 shown = settings.fullscreen](const Settings& now) mutable {
    engine::audio().setVolumes(volume(now.music), volume(now.effects));
    pump.setBindings(engine::KeyBindings(now));
    // shown holds the last mode applied, so changing only a volume leaves the window alone.
    if (now.fullscreen != shown && fullscreen) fullscreen(now.fullscreen);
    shown = now.fullscreen;
  };
  hooks.catchKey = [&pump](auto done) { catchKey(pump, std::move(done)); };
  engine::settings::setLive(resolvedSettingsFile(options), std::move(settings), std::move(hooks));
}

}  // namespace flipside
