// Allocations per step of steady play: a counting allocator counts every heap
// allocation (C++'s and C's, both end in malloc) while the autoplay bot
// plays the game through the launcher's keys, as `--autoplay` does: the
// tutorial through its five prompts to its end, and two minutes of a normal
// run. Counting starts a second into the run and stops before the step that
// takes the game out of play (a fall, a panel, the tutorial's end and its
// save), which is not steady play. Each run plays in a child process of its
// own, as the game's singletons live per process. The frame samples draw
// every step too, through the window's renderer on an offscreen window
// (SDL's software renderer): what SDL allocates inside its calls is counted
// as well, as SDL takes its memory from malloc, which is replaced here.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "keys/autoplay.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/sdl_window.h"
#include "keys/game_keys.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
#include "profile/profile_keys.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "launcher/script.h"
#include "support/game_harness.h"
#include "support/running_game.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

// Each counted allocation passes here: `break countedAllocation` in gdb
// (with `set follow-fork-mode child`) shows who allocates.
extern "C" [[gnu::noinline]] void countedAllocation() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  asm volatile("");
}

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  if (counting.load(std::memory_order_relaxed)) countedAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (counting.load(std::memory_order_relaxed)) countedAllocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (counting.load(std::memory_order_relaxed)) countedAllocation();
  return __libc_realloc(p, n);
}
}

namespace {

using engine::testing::GameHarness;

// Two minutes of a normal run: three arrow waves, a few hundred pickups.
constexpr int kNormalRunSteps = 120 * 60;
// Drawn in software a frame takes some 10 ms: fifty seconds of a run, its first arrow waves.
constexpr int kDrawnRunSteps = 50 * 60;
// The tutorial ends well inside this (its last trigger comes at about 17 s).
constexpr int kLongestTutorialSteps = 60 * 60;
constexpr double kLongestStartSeconds = 20;
constexpr double kWarmUpSeconds = 1;

// What a child reports of its run.
struct StepReport {
  bool started = false;
  long allocations = 0;
  int playSteps = 0;
  // Of those, steps a tutorial prompt held the run until the bot answered it.
  int heldSteps = 0;
  int scoreGained = 0;
  int coinsGained = 0;
  // The run was still in play when the sample ended (else it fell or ended).
  bool stillPlaying = false;
  bool tutorialOver = false;
  uint64_t decisions = 0;
  // The video driver and renderer that drew the frames, when they were drawn.
  char drawnBy[64] = "";
  // Simulated seconds per second of wall time over the sample, the bot's planning included.
  double realTimeFactor = 0;
};

// The game as `--headless --autoplay` runs it: before each step the pending
// taps come up, then the bot looks and presses its key through the keyboard
// path of the desktop, whose keys tap the game's buttons; with a window, each
// step's picture is drawn and shown in it.
class BotAtTheKeys {
 public:
  BotAtTheKeys(GameHarness& game, engine::SdlWindow* window)
      : game_(game), window_(window), pump_(game.stage(), {}), bot_([this](engine::KeyCode key) { pump_.pressKey(key); }) {
    pump_.hooks().keyToButton = [this](engine::KeyCode key) {
      flipside::pressGameKey(game_.stage(), taps_, key);
    };
  }

  void step() {
    taps_.beforeStep(game_.stage());
    bot_.beforeStep(game_.stage());
    game_.stage().step();
    if (window_) {
      window_->present(game_.stage());
      SDL_PumpEvents();
    }
  }
  // Steps until done() or for at most seconds; whether done() came.
  template <typename Done>
  bool stepUntil(double seconds, Done done) {
    for (double t = 0; t < seconds; t += game_.stage().frameInterval()) {
      if (done()) return true;
      step();
    }
    return done();
  }
  const flipside::Autoplay& bot() const { return bot_; }

 private:
  GameHarness& game_;
  engine::SdlWindow* window_;
  flipside::PendingTaps taps_;
  engine::InputPump pump_;
  flipside::Autoplay bot_;
};

// The runner is on the track and nothing holds the run but, maybe, a prompt.
bool inPlay(const GameScene* scene) {
  if (!scene || scene != GameScene::getInstance()) return false;
  const Runner* runner = scene->getRunner();
  if (!runner || runner->isDead()) return false;
  auto shown = [](const engine::Node* panel) { return panel && panel->isVisibleInTree(); };
  return !shown(scene->getFuhuoLayer()) && !shown(scene->getRankLayer()) &&
         !shown(scene->getPauseLayer());
}

bool runnerRunning(const GameScene* scene) {
  return inPlay(scene) && scene->getRunner()->getState() == RUNNER_RUN && !scene->isPaused();
}

// A window no one sees, drawn by SDL's software renderer as a desktop without
// a graphics driver would draw it.
std::unique_ptr<engine::SdlWindow> offscreenWindow(const engine::Stage& stage) {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  for (const char* driver : {"offscreen", "dummy"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    if (auto window = engine::SdlWindow::open({960, 540, false}, stage.designSize())) return window;
  }
  return nullptr;
}

StepReport playAndCount(engine::testing::StoredProfile profile, bool tutorial, int longest,
                        bool drawn) {
  StepReport report;
  GameHarness game(profile);
  std::unique_ptr<engine::SdlWindow> window;
  if (drawn) {
    if (!(window = offscreenWindow(game.stage()))) return report;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->renderer().device(), &info);
    snprintf(report.drawnBy, sizeof report.drawnBy, "%s video, %s renderer",
             SDL_GetCurrentVideoDriver(), info.name ? info.name : "?");
  }
  BotAtTheKeys bot(game, window.get());
  // The bot starts the run from the menu (and from the start panel in a normal run).
  if (!bot.stepUntil(kLongestStartSeconds, [] { return runnerRunning(GameScene::getInstance()); }))
    return report;
  GameScene* scene = GameScene::getInstance();
  if (scene->isTeachMode() != tutorial) return report;
  bot.stepUntil(kWarmUpSeconds, [] { return false; });
  if (!inPlay(scene)) return report;
  report.started = true;
  GameData* data = GameData::getInstance();
  const int scoreBefore = data->getScore();
  const int coinsBefore = data->getMoney();
  const uint64_t decisionsBefore = bot.bot().stats().decisions;
  allocations = 0;
  double wall = 0;
  while (report.playSteps < longest) {
    const long before = allocations;
    const bool held = scene->isPaused();
    auto begin = std::chrono::steady_clock::now();
    counting = true;
    bot.step();
    counting = false;
    // The step that ended play is the fall's, a panel's or the tutorial's end: not counted,
    // nor timed (the tutorial's end saves the profile and waits for the disk).
    if (!inPlay(scene) || (tutorial && !scene->isTeachMode())) {
      allocations = before;
      report.tutorialOver = tutorial && !scene->isTeachMode();
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ++report.playSteps;
    report.heldSteps += held;
  }
  report.realTimeFactor = wall > 0 ? report.playSteps / 60.0 / wall : 0;
  report.allocations = allocations;
  report.stillPlaying = inPlay(scene) && scene->isTeachMode() == tutorial;
  report.scoreGained = data->getScore() - scoreBefore;
  report.coinsGained = data->getMoney() - coinsBefore;
  report.decisions = bot.bot().stats().decisions - decisionsBefore;
  return report;
}

// Runs playAndCount in a child process and hands back its report.
bool countInChild(engine::testing::StoredProfile profile, bool tutorial, int longest, bool drawn,
                  StepReport& report) {
  int channel[2];
  if (pipe(channel) != 0) return false;
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    StepReport mine = playAndCount(profile, tutorial, longest, drawn);
    ssize_t written = write(channel[1], &mine, sizeof mine);
    _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
  }
  close(channel[1]);
  ssize_t got = child > 0 ? read(channel[0], &report, sizeof report) : -1;
  close(channel[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return got == static_cast<ssize_t>(sizeof report) && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void measure(benchmark::State& state, engine::testing::StoredProfile profile, bool tutorial,
             int longest, bool drawn = false) {
  StepReport report;
  for (auto _ : state) {
    if (!countInChild(profile, tutorial, longest, drawn, report) || !report.started) {
      state.SkipWithError("the bot did not get the run going");
      return;
    }
  }
  state.counters["allocs_per_step"] =
      report.playSteps ? static_cast<double>(report.allocations) / report.playSteps : 0;
  state.counters["allocations"] = static_cast<double>(report.allocations);
  state.counters["play_steps"] = report.playSteps;
  state.counters["held_steps"] = report.heldSteps;
  state.counters["decisions"] = static_cast<double>(report.decisions);
  // The score label changes on every track tick, the coin label on every coin.
  state.counters["score_gained"] = report.scoreGained;
  state.counters["coins_gained"] = report.coinsGained;
  state.counters["still_playing"] = report.stillPlaying;
  state.counters["tutorial_over"] = report.tutorialOver;
  state.counters["realtime_factor"] = report.realTimeFactor;
  if (drawn) state.SetLabel(report.drawnBy);
}

// A fresh profile: the menu's start leads into the tutorial.
void BM_TutorialPlayStepAllocations(benchmark::State& state) {
  measure(state, {.firstGame = true, .soundOn = true}, true, kLongestTutorialSteps);
}
BENCHMARK(BM_TutorialPlayStepAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// A player past the tutorial, with stamina to start and skills to fire.
engine::testing::StoredProfile normalRunProfile() {
  engine::testing::StoredProfile profile = engine::testing::pastTheTutorial();
  profile.ints = {{profile_keys::kTili, 3}, {profile_keys::kSkill, 3}};
  return profile;
}
void BM_NormalRunPlayStepAllocations(benchmark::State& state) {
  measure(state, normalRunProfile(), false, kNormalRunSteps);
}
BENCHMARK(BM_NormalRunPlayStepAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same, each step drawn and shown in a window: the frames of the desktop game.
void BM_TutorialFrameAllocations(benchmark::State& state) {
  measure(state, {.firstGame = true, .soundOn = true}, true, kLongestTutorialSteps, true);
}
BENCHMARK(BM_TutorialFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_NormalRunFrameAllocations(benchmark::State& state) {
  measure(state, normalRunProfile(), false, kDrawnRunSteps, true);
}
BENCHMARK(BM_NormalRunFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
