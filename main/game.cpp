// The game the launcher runs: the start hook and application of game/, with
// the desktop's keys, the trace and the scripted input around it.
#include <cmath>
#include <memory>
#include <optional>

#include "launcher/app_entry.h"
#include "keys/autoplay.h"
#include "defs/host_names.h"
#include "engine/app/app.h"
#include "engine/base/log.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "launcher/game_entry.h"
#include "keys/game_keys.h"
#include "game_profile.h"
#include "game_trace.h"
#include "keys/key_badges.h"
#include "map_maker.h"
#include "own_profile.h"
#include "keys/pad_keys.h"
#include "profile/wall_clock.h"
#include "launcher/recorder.h"
#include "scene/game_scene.h"
#include "launcher/script.h"
#include "launcher/trace.h"

namespace flipside {
namespace {

// The exit code of a run refused for what it was asked to do.
constexpr int kUsageError = 2;

// What one run of the game keeps beside the stage.
struct GameRun {
  double now = 0;  // run clock, seconds
  PendingTaps taps;
  std::unique_ptr<Trace> trace;
  std::unique_ptr<GameTrace> traceWatcher;  // the game's watcher, writing into trace
  std::unique_ptr<ScriptPlayer> script;
  std::optional<int64_t> scriptEpoch;
  size_t scriptActions = 0;
  // A profile of the run's own that nothing keeps (see openProfile). The map
  // file a practice run lays.
  std::unique_ptr<OwnProfile> ownProfile;
  std::unique_ptr<PracticeMap> practice;
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<Autoplay> autoplay;
  KeyBadges badges;
};

// Which profile of its own a run plays on, if any. A practice run (--map)
// and a bot's game with no --profile-dir practise: watching the bot leaves
// the player's coins, stamina and best score alone. A headless run with no
// --profile-dir starts as a new player does, so that one script gives one
// trace on every machine and the player's profile never meets the run's
// fixed clock.
std::optional<OwnProfile::Start> ownProfileStart(const LaunchOptions& options) {
  if (!options.practiceMap.empty() || (options.autoplay && options.profileDir.empty())) {
    return OwnProfile::Start::Practice;
  }
  if (options.headless && options.profileDir.empty()) return OwnProfile::Start::Fresh;
  return std::nullopt;
}

// Opens the profile (the run's own, or the player's) and writes the --set
// values into it; false (after saying why) when it cannot be had.
bool openProfile(GameRun& run, const LaunchContext& context) {
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  const LaunchOptions& options = context.options;
  if (std::optional<OwnProfile::Start> start = ownProfileStart(options)) {
    run.ownProfile = OwnProfile::open(*start);
    if (!run.ownProfile) return false;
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
  run.scriptEpoch = parsed.epochMs;
  ScriptTarget target;
  // A script's key goes down the path of a real key, back key included.
  target.pressKey = context.pressKey;
  target.moveKey = context.moveKey;
  target.padButton = context.padButton;
  target.padAxis = context.padAxis;
  target.pressKeySym = context.pressKeySym;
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
  run.script =
      std::make_unique<ScriptPlayer>(std::move(parsed.actions), std::move(target), run.taps);
  return true;
}

// Where the game's wall clock starts when it follows the run clock: always
// headless, and in a window that replays or records a game or was given an
// epoch. A plain game in a window keeps the real clock.
std::optional<int64_t> virtualEpoch(const GameRun& run, const LaunchOptions& options) {
  if (options.epochMs) return options.epochMs;
  if (run.scriptEpoch) return run.scriptEpoch;
  if (options.headless || run.script) return kDefaultEpochMs;
  if (!options.recordFile.empty()) return wall_clock::nowMillis();  // the real one, not set yet
  return std::nullopt;
}

// A trace or a recording that cannot be written any more ends the run, in
// one line: the profile is saved on the way out as at any end.
OutputFile::FailureObserver endOnWriteFailure(const LaunchContext& context, const char* option,
                                              const std::string& path) {
  auto fail = context.fail;
  return [fail, option, path](const std::string& why) {
    engine::log::error("main", "%s %s: %s; ending the run", option, path.c_str(), why.c_str());
    fail(1);
  };
}

// Opens --record; false (after saying why) when the file cannot be written.
bool openRecord(GameRun& run, const LaunchContext& context, int64_t epoch, double frameInterval) {
  std::string error;
  const std::string& path = context.options.recordFile;
  run.recorder = Recorder::open(path, epoch, frameInterval, error,
                                endOnWriteFailure(context, "--record", path));
  if (!run.recorder) engine::log::error("main", "--record %s", error.c_str());
  return run.recorder != nullptr;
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
  if (!context.options.scriptFile.empty() && !loadScript(run, context)) {
    context.fail(kUsageError);
    return {};
  }
  const std::optional<int64_t> epoch = virtualEpoch(run, context.options);
  if (epoch) {
    // The game's wall clock (its random draws among others) follows the run
    // clock from a known start, so that a script replays exactly.
    wall_clock::setSource([start = *epoch] { return start + std::llround(run.now * 1000.0); });
  }
  if (!context.options.recordFile.empty() &&
      !openRecord(run, context, *epoch, stage.frameInterval())) {
    context.fail(kUsageError);
    return {};
  }
  if (context.options.autoplay) run.autoplay = std::make_unique<Autoplay>(context.pressKey);
  if (!openProfile(run, context)) {
    context.fail(1);
    return {};
  }
  if (!context.options.traceFile.empty()) {
    std::string error;
    const std::string& path = context.options.traceFile;
    run.trace = Trace::open(path, error, endOnWriteFailure(context, "--trace", path));
    if (!run.trace) {
      engine::log::error("main", "--trace %s", error.c_str());
      context.fail(kUsageError);
      return {};
    }
    run.trace->setClock([] { return run.now; });
    run.traceWatcher = std::make_unique<GameTrace>(*run.trace);
    watchGame(stage, run.traceWatcher.get());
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
  GameHooks hooks =
      startApp(flipside_start_hook, {kHostActivityClass, kHostMoreGamesClass}, stage, context);
  // The first scene wears its badges in a picture taken before any step.
  run.badges.follow(stage);
  hooks.keyToButton = [&stage](engine::KeyCode key) { pressGameKey(stage, run.taps, key); };
  // A controller's button taps what the key it stands for taps.
  hooks.padToButton = [&stage](SDL_GameControllerButton button) {
    if (std::optional<engine::KeyCode> key = keyForPadButton(stage, button)) {
      pressGameKey(stage, run.taps, *key);
    }
  };
  // A player who turns to another window finds the run paused on return, as
  // if the pause button had been tapped (nothing happens where it is not shown);
  // the game keeps a loss the skill's hold kept from the button.
  hooks.focusLost = [&stage] {
    pressGameKey(stage, run.taps, engine::KeyCode::P);
    if (GameScene* scene = GameScene::getInstance()) scene->setFocusLost();
  };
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
    if (run.autoplay) run.autoplay->beforeStep(stage);
  };
  hooks.afterStep = [&stage](double now) {
    run.now = now;
    run.badges.follow(stage);
    if (run.trace) run.trace->afterStep([&stage] { return gameState(stage); });
    if (run.practice) run.practice->poll();
  };
  hooks.mayWakeUp = [] { return run.script && !run.script->done(); };
  hooks.heard = [](const engine::HeardInput& input) {
    if (run.recorder) run.recorder->heard(input, run.now);
    if (run.badges.heard(input) && run.trace) {
      const bool pad = run.badges.shown() == InputSet::Controller;
      run.trace->write({{"ev", "badges"}, {"set", pad ? "controller" : "keys"}});
    }
  };
  hooks.willQuit = [willQuit = hooks.willQuit] {
    if (willQuit) willQuit();
    if (run.recorder) run.recorder->end(run.now);
    run.recorder.reset();
    run.badges.forget();
    if (run.autoplay) run.autoplay->report();
    // Last, after the profile's save has been traced: a trace that cannot
    // be written out whole fails the run.
    if (run.trace) run.trace->close();
  };
  return hooks;
}

}  // namespace

const Game& flipsideGame() {
  static const Game game{startGame, "flipside"};
  return game;
}

}  // namespace flipside
