// The game the launcher runs: the start hook and application of game/, with
// the desktop's keys, the trace and the scripted input around it.
#include <cmath>
#include <fstream>
#include <memory>

#include "app_entry.h"
#include "engine/app/app.h"
#include "engine/base/log.h"
#include "engine/store/store.h"
#include "game_entry.h"
#include "game_keys.h"
#include "game_profile.h"
#include "game_trace.h"
#include "platform/host_names.h"
#include "profile/wall_clock.h"
#include "script.h"
#include "trace.h"

namespace flipside {
namespace {

// The exit code of a run refused for what it was asked to do.
constexpr int kUsageError = 2;

// What one run of the game keeps beside the stage.
struct GameRun {
  double now = 0;  // run clock, seconds
  PendingTaps taps;
  std::unique_ptr<Trace> trace;
  std::unique_ptr<ScriptPlayer> script;
  size_t scriptActions = 0;
};

// Opens the profile and writes the --set values into it; false (after saying
// why) when they could not be written.
bool openProfile(const LaunchContext& context) {
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  // The store says itself, in one line, what it found wrong with the folder.
  store.open(context.profileDir);
  const std::vector<ProfileSetting>& settings = context.options.profileSettings;
  if (settings.empty() || applyProfileSettings(store, settings)) return true;
  engine::log::error("main", "--set: the profile in %s could not be written",
                     context.profileDir.string().c_str());
  return false;
}

// Reads --script; false (after saying why) when it cannot be used.
bool loadScript(GameRun& run, const LaunchContext& context) {
  const std::string& file = context.options.scriptFile;
  std::ifstream in(file);
  if (!in) {
    engine::log::error("main", "%s: cannot read the script", file.c_str());
    return false;
  }
  ScriptParse parsed = parseScript(in, file);
  if (!parsed.ok()) {
    engine::log::error("main", "%s", parsed.error.c_str());
    return false;
  }
  run.scriptActions = parsed.actions.size();
  ScriptTarget target;
  // A script's key goes down the path of a real key, back key included.
  target.pressKey = context.pressKey;
  auto quit = context.quit;
  target.quit = quit;
  target.error = [&run](const ScriptAction& action, const std::string& what) {
    engine::log::error("main", "script line %d: %s", action.line, what.c_str());
    if (run.trace) run.trace->write({{"ev", "error"}, {"line", action.line}, {"what", what}});
  };
  run.script = std::make_unique<ScriptPlayer>(std::move(parsed.actions), std::move(target), run.taps);
  return true;
}

GameHooks startGame(engine::Stage& stage, const LaunchContext& context) {
  // One run per process: the hooks below refer to it until the process ends.
  static GameRun run;
  if (context.options.headless) {
    // The game's wall clock (its random draws among others) follows the run
    // clock from a fixed start, so that a script replays exactly.
    const int64_t epoch = context.options.epochMs.value_or(kDefaultEpochMs);
    wall_clock::setSource([epoch] { return epoch + std::llround(run.now * 1000.0); });
  }
  if (!openProfile(context)) {
    context.fail(1);
    return {};
  }
  if (!context.options.traceFile.empty()) {
    std::string error;
    run.trace = Trace::open(context.options.traceFile, error);
    if (!run.trace) {
      engine::log::error("main", "--trace %s", error.c_str());
      context.fail(kUsageError);
      return {};
    }
    run.trace->setClock([] { return run.now; });
    traceGameEvents(*run.trace, stage);
  }
  if (!context.options.scriptFile.empty() && !loadScript(run, context)) {
    context.fail(kUsageError);
    return {};
  }
  GameHooks hooks = startApp(flipside_start_hook, {kHostActivityClass, kHostMoreGamesClass}, stage,
                             context);
  hooks.keyToButton = [&stage](engine::KeyCode key) { pressGameKey(stage, run.taps, key); };
  if (run.script) {
    ScriptTarget& target = run.script->target();
    target.background = hooks.enteredBackground;
    target.foreground = hooks.willEnterForeground;
  }
  hooks.beforeStep = [&stage](double now) {
    run.now = now;
    run.taps.beforeStep(stage);
    if (run.script) run.script->beforeStep(stage, now);
  };
  hooks.afterStep = [&stage](double now) {
    run.now = now;
    if (run.trace) run.trace->afterStep([&stage] { return gameState(stage); });
  };
  hooks.mayWakeUp = [] { return run.script && !run.script->done(); };
  return hooks;
}

}  // namespace

const Game& flipsideGame() {
  static const Game game{startGame};
  return game;
}

}  // namespace flipside
