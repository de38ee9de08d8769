// The desktop launcher: reads the command line, sets up logging, assets and
// sound, and runs the game headless or in a window.
#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "engine/audio/audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/sdl/sdl.h"
#include "engine/store/store.h"
#include "game_entry.h"
#include "game_profile.h"
#include "map_maker.h"
#include "runs.h"

namespace {
constexpr int kUsageError = 2;

void useAssets(const flipside::LaunchOptions& options) {
  std::filesystem::path dir = flipside::resolvedAssetsDir(options);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    engine::log::warning("main", "no asset folder at %s; nothing can be loaded",
                         dir.string().c_str());
  }
  engine::assets::setRoot(dir);
}

// --show-profile: the profile, with any --set written first, on standard output.
int showProfile(const flipside::LaunchOptions& options) {
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  store.open(flipside::resolvedProfileDir(options));
  if (!options.profileSettings.empty() &&
      !flipside::applyProfileSettings(store, options.profileSettings)) {
    return 1;
  }
  std::puts(flipside::profileJson(store).dump(2).c_str());
  return 0;
}

void useSound(const flipside::LaunchOptions& options) {
  if (options.headless || options.mute) return;  // the silent backend stays
  if (auto mixer = engine::MixerAudio::open()) engine::setAudioBackend(std::move(mixer));
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  flipside::ParseResult parsed = flipside::parseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "flipside: %s\nTry 'flipside --help'.\n",
                 engine::log::printable(parsed.error).c_str());
    return kUsageError;
  }
  const flipside::LaunchOptions& options = parsed.options;
  if (options.help) {
    std::fputs(flipside::usageText().c_str(), stdout);
    return 0;
  }
  // Nothing is written unless every setting can be: the profile stays as it was.
  if (std::string error = flipside::checkProfileSettings(options.profileSettings); !error.empty()) {
    std::fprintf(stderr, "flipside: %s\n", engine::log::printable(error).c_str());
    return kUsageError;
  }
  if (options.verbose) engine::log::setMinimumLevel(engine::LogLevel::Debug);
  if (options.showProfile) return showProfile(options);
  useAssets(options);
  if (!options.checkMap.empty()) return flipside::checkMapFile(options.checkMap);
  useSound(options);
  const flipside::Game& game = options.demo ? flipside::showcase() : flipside::flipsideGame();
  int code = options.headless ? flipside::runHeadless(options, game)
                              : flipside::runWindowed(options, game);
  engine::setAudioBackend(nullptr);  // closes the sound device before SDL goes
  SDL_Quit();
  return code;
}
