// The desktop launcher: reads the command line, sets up logging and assets,
// and runs the game headless or in a window (whose session opens the sound).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/command_line.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/sdl/platform.h"
#include "engine/store/store.h"
#include "launcher/game_entry.h"
#include "game_profile.h"
#include "map_maker.h"
#include "launcher/runs.h"

namespace {
constexpr int kUsageError = 2;

// The stage of the run or of the map check takes the folder as its asset tree.
void sayWhenNoAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    engine::log::warning("main", "no asset folder at %s; nothing can be loaded",
                         dir.string().c_str());
  }
}

// --show-profile: the profile, with any --set written first, on standard output.
// Only looking changes nothing: a damaged file is said, not set aside.
int showProfile(const flipside::LaunchOptions& options) {
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  const std::filesystem::path folder = flipside::resolvedProfileDir(options);
  if (options.profileSettings.empty()) {
    store.inspect(folder);
  } else {
    store.open(folder);
    if (!flipside::applyProfileSettings(store, options.profileSettings)) return 1;
  }
  std::puts(flipside::profileJson(store).dump(2).c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    engine::log::error("main", "--show-profile: cannot write the profile out (%s)",
                       std::strerror(errno));
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // A reader that went away (`--trace - | head`) is a failed write, said and
  // ended on like any other, after the profile is saved; not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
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
  std::filesystem::path assets = flipside::resolvedAssetsDir(options);
  sayWhenNoAssets(assets);
  if (!options.checkMap.empty()) return flipside::checkMapFile(options.checkMap, assets);
  const flipside::Game& game = options.demo ? flipside::showcase() : flipside::flipsideGame();
  int code = options.headless ? flipside::runHeadless(options, game)
                              : flipside::runWindowed(options, game);
  engine::shutDownSdl();
  return code;
}
