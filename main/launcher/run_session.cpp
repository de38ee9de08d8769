/*
 * Carries a game through one run: it sets up assets and sound, starts the game with callbacks into
 * the session, then counts steps, takes pictures as they fall due and decides when the run is
 * over. setSettings() comes before start(), which hands the settings on. The caller then puts each
 * stage step between beforeStep() and afterStep(), and calls end() when its loop stops. The run
 * clock and the run's length go by runSteps_, while pictures go by the stage's own frame count.
 */
#include "launcher/run_session.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/settings/live_settings.h"
#include "launcher/run_settings.h"
#include "launcher/run_stats.h"

namespace flipside {

RunSession::RunSession(const LaunchOptions& options, TakePicture takePicture)
    : options_(options),
      takePicture_(std::move(takePicture)),
      schedule_(options.screenshots, stage_.frameInterval()) {
  engine::assets::setRoot(resolvedAssetsDir(options));
  // The sound is the stage's: the device opens with the session and closes
  // with it, before SDL goes. Headless or muted, the silent backend stays.
  if (options.headless || options.mute) return;
  // When no device opens, the backend already in place stays and the run goes on.
  if (auto mixer = engine::MixerAudio::open()) engine::setAudioBackend(std::move(mixer));
}

void RunSession::start(const Game& game, std::function<void()> quit, engine::InputPump& pump,
                       PadEntry pad) {
  // Only raises a flag that finished() reads, so the step in progress still completes.
  auto end = [this, quit] {
    quitAsked_ = true;
    if (quit) quit();
  };
  auto fail = [this, end](int code) {
    failCode_ = code;
    end();
  };
  auto pressKey = [&pump](engine::KeyCode key) { pump.pressKey(key); };
  auto moveKey = [&pump](engine::KeyCode key, bool down) {
    if (down) {
      pump.keyDown(key);
    } else {
      pump.keyUp(key);
    }
  };
  auto pressKeySym = [&pump](int32_t sym) { pump.pressKeySym(sym); };
  auto failAtEnd = [this](int code) {
    // The first nonzero code is kept, whereas a later fail() replaces an earlier one.
    if (!failAtEndCode_) failAtEndCode_ = code;
  };
  if (!pad.button) {
    pad.button = [&pump](SDL_GameControllerButton b, bool down) { pump.pad().button(b, down); };
  }
  if (!pad.axis) {
    pad.axis = [&pump](SDL_GameControllerAxis a, float value) { pump.pad().axis(a, value); };
  }
  // Live before the game starts: its first menu plays the music at the set volume.
  startRunSettings(options_, settings_, pump, fullscreen_);
  // Kept in the session, so the reference the game receives outlives this call. Its callbacks
  // refer to pump, which must live as long as they are used.
  context_.emplace(LaunchContext{options_, resolvedProfileDir(options_), end, fail, failAtEnd,
                                 pressKey, moveKey, pad.button, pad.axis, pressKeySym});
  hooks_ = game.start(stage_, *context_);
  if (!hooks_.enteredBackground) hooks_.enteredBackground = [this] { stage_.stopFrames(); };
  if (!hooks_.willEnterForeground) hooks_.willEnterForeground = [this] { stage_.startFrames(); };
  // Times are counted in the steps the game chose.
  schedule_ = ScreenshotSchedule(options_.screenshots, stage_.frameInterval());
  if (options_.statsEvery) {
    // A span too short for one step would give 0, which means no stats at all, so it is raised to
    // 1.
    statsEvery_ = std::max<uint64_t>(1, stepsIn(*options_.statsEvery, stage_.frameInterval()));
  }
  // A given length wins even if pictures are due later; end() then reports those as missed. With
  // neither a length nor pictures, endFrame_ stays empty and the run lasts until something else
  // stops it.
  if (options_.seconds) {
    endFrame_ = stepsIn(*options_.seconds, stage_.frameInterval());
  } else if (!schedule_.empty()) {
    endFrame_ = schedule_.lastFrame();
  }
  takeDue();
}

void RunSession::beforeStep() {
  if (hooks_.beforeStep) hooks_.beforeStep(runSeconds());
}

bool RunSession::afterStep() {
  // Counted before the hook, so with steps of 1/60 s the first step's beforeStep hook hears 0 and
  // its afterStep hook 1/60.
  ++runSteps_;
  if (hooks_.afterStep) hooks_.afterStep(runSeconds());
  takeDue();
  if (statsEvery_ && runSteps_ % statsEvery_ == 0) {
    RunStats stats = runStats();
    engine::log::info("main", "stats: %.0f s of run clock, %llu live nodes, %.1f MB resident",
                      runSeconds(), static_cast<unsigned long long>(stats.liveNodes),
                      stats.residentMb);
    if (afterStats_) afterStats_();
  }
  return finished();
}

void RunSession::end() {
  if (ended_) return;
  ended_ = true;
  // The largest frame number makes every picture still waiting count as due.
  for (const std::string& file : schedule_.takeDue(UINT64_MAX)) {
    engine::log::error("main", "%s: the run ended at %.2f s, before the picture was due",
                       file.c_str(), runSeconds());
    pictureFailed_ = true;
  }
  if (hooks_.willQuit) hooks_.willQuit();
  engine::settings::clearLive();
}

void RunSession::takeDue() {
  for (const std::string& file : schedule_.takeDue(stage_.frameCount())) {
    if (takePicture_(stage_, file)) {
      engine::log::debug("main", "%s: picture of frame %llu", file.c_str(),
                         static_cast<unsigned long long>(stage_.frameCount()));
    } else {
      pictureFailed_ = true;
    }
  }
}

}  // namespace flipside
