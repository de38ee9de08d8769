// The game the launcher runs: the start hook and application of game/, with
// the desktop's keys, the trace and the scripted input around it.
#include <cmath>
#include <memory>

#include "app_entry.h"
#include "engine/app/app.h"
#include "engine/base/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game_entry.h"
#include "game_keys.h"
#include "game_profile.h"
#include "game_trace.h"
#include "map_maker.h"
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
  // A practice run (--map): its own profile, and the map file it lays.
  std::unique_ptr<PracticeProfile> practiceProfile;
  std::unique_ptr<PracticeMap> practice;
};

// Opens the profile (a practice run's own, for --map) and writes the --set
// values into it; false (after saying why) when it cannot be had.
bool openProfile(GameRun& run, const LaunchContext& context) {
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  if (!context.options.practiceMap.empty()) {
    run.practiceProfile = PracticeProfile::open();
    if (!run.practiceProfile) return false;
  } else {
    // The store says itself, in one line, what it found wrong with the folder.
    store.open(context.profileDir);
  }
  const std::vector<ProfileSetting>& settings = context.options.profileSettings;
  if (settings.empty() || applyProfileSettings(store, settings)) return true;
  engine::log::error("main", "--set: the profile in %s could not be written",
                     store.folder().string().c_str());
  return false;
}

// Reads --script; false (after saying why) when it cannot be used.
bool loadScript(GameRun& run, const LaunchContext& context) {
  ScriptParse parsed = readScriptFile(context.options.scriptFile);
  if (parsed.ok())
    parsed.error = checkQuitAgainstPictures(parsed.actions, context.options.screenshots);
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
  // The script goes on past an action it cannot carry out, so that the
  // trace shows what followed; the run still fails.
  auto failAtEnd = context.failAtEnd;
  target.error = [&run, failAtEnd](const ScriptAction& action, const std::string& what) {
    engine::log::error("main", "script line %d: %s", action.line, what.c_str());
    if (run.trace) run.trace->write({{"ev", "error"}, {"line", action.line}, {"what", what}});
    failAtEnd(1);
  };
  run.script = std::make_unique<ScriptPlayer>(std::move(parsed.actions), std::move(target), run.taps);
  return true;
}

// The game cannot be played without its layouts: a menu or game scene
// without its panels is a black screen. Ends the run with a clear line.
void endOnLayoutFailure(const LaunchContext& context) {
  auto fail = context.fail;
  engine::ui::setLayoutFailureObserver([fail](const std::string& path) {
    engine::log::error("main", "the game cannot run without %s (see above); ending", path.c_str());
    fail(1);
  });
}

GameHooks startGame(engine::Stage& stage, const LaunchContext& context) {
  // One run per process: the hooks below refer to it until the process ends.
  static GameRun run;
  endOnLayoutFailure(context);
  if (context.options.headless) {
    // The game's wall clock (its random draws among others) follows the run
    // clock from a fixed start, so that a script replays exactly.
    const int64_t epoch = context.options.epochMs.value_or(kDefaultEpochMs);
    wall_clock::setSource([epoch] { return epoch + std::llround(run.now * 1000.0); });
  }
  if (!openProfile(run, context)) {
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
  if (!context.options.practiceMap.empty()) {
    run.practice = PracticeMap::start(context.options.practiceMap);
    if (!run.practice) {
      context.fail(kUsageError);
      return {};
    }
    run.practice->onReload = [](int added, int removed) {
      if (run.trace) run.trace->write({{"ev", "reload"}, {"added", added}, {"removed", removed}});
    };
  }
  GameHooks hooks = startApp(flipside_start_hook, {kHostActivityClass, kHostMoreGamesClass}, stage,
                             context);
  hooks.keyToButton = [&stage](engine::KeyCode key) { pressGameKey(stage, run.taps, key); };
  // A player who turns to another window finds the run paused on return, as
  // if the pause button had been tapped (nothing happens where it is not shown).
  hooks.focusLost = [&stage] { pressGameKey(stage, run.taps, engine::KeyCode::P); };
  if (run.script) {
    ScriptTarget& target = run.script->target();
    target.background = hooks.enteredBackground;
    target.foreground = hooks.willEnterForeground;
    target.focusLost = hooks.focusLost;
  }
  hooks.beforeStep = [&stage](double now) {
    run.now = now;
    run.taps.beforeStep(stage);
    if (run.script) run.script->beforeStep(stage, now);
  };
  hooks.afterStep = [&stage](double now) {
    run.now = now;
    if (run.trace) run.trace->afterStep([&stage] { return gameState(stage); });
    if (run.practice) run.practice->poll();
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
