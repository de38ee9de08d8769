#pragma once
// What both runs share: the stage with the game started on it, the end of the
// run and its pictures.

#include <functional>
#include <optional>
#include <string>

#include "launcher/command_line.h"
#include "engine/sdl/input_pump.h"
#include "engine/settings/settings.h"
#include "launcher/game_entry.h"
#include "launcher/screenshot_schedule.h"

namespace flipside {

class RunSession {
 public:
  // Writes one picture of the stage's current frame; false when it failed.
  using TakePicture = std::function<bool(engine::Stage&, const std::string& file)>;

  RunSession(const LaunchOptions& options, TakePicture takePicture);
  // Where a script's controller input goes: by default straight into the
  // pump's pad, where SDL's controller events enter.
  struct PadEntry {
    std::function<void(SDL_GameControllerButton, bool down)> button;
    std::function<void(SDL_GameControllerAxis, float value)> axis;
  };
  // The settings the run plays with (run_settings.h), before start; fullscreen
  // switches the window's full screen (empty headless).
  void setSettings(engine::settings::Settings settings, std::function<void(bool on)> fullscreen) {
    settings_ = std::move(settings);
    fullscreen_ = std::move(fullscreen);
  }
  // Starts the game on the stage and takes the pictures due before any step.
  // The game's keys go through pump, the run's keyboard.
  void start(const Game& game, std::function<void()> quit, engine::InputPump& pump,
             PadEntry pad = {});
  engine::Stage& stage() { return stage_; }
  const GameHooks& hooks() const { return hooks_; }
  // What the window's (or a script's) input pump tells the game.
  engine::PumpHooks pumpHooks() const {
    return {hooks_.enteredBackground,
            hooks_.willEnterForeground,
            hooks_.keyToButton,
            hooks_.focusLost,
            hooks_.heard,
            hooks_.padToButton};
  }
  // Called after each stats line (--stats-every): a window adds its frame times.
  void setAfterStats(std::function<void()> more) { afterStats_ = std::move(more); }
  // Before every step: the game's own before-step hook.
  void beforeStep();
  // After every step: the game's hook, then the pictures now due. True when
  // the run is over (its length reached, or the game asked to quit).
  bool afterStep();
  bool finished() const { return quitAsked_ || (endFrame_ && runSteps_ >= *endFrame_); }
  // The run is over: tells the game once, whatever ended it, and says which
  // pictures asked for were never taken (the run ended first), which fails it.
  void end();
  // Seconds of run clock: steps of the loop, counted while frames are stopped too.
  double runSeconds() const { return static_cast<double>(runSteps_) * stage_.frameInterval(); }
  // The game refused the run before its first step (a script, a trace or a
  // record it cannot use, its layouts missing): nothing ran.
  bool refused() const { return failCode_ != 0 && runSteps_ == 0; }
  // The game's failure code, else 1 when a picture could not be written or
  // taken, else the code the game asked for at the end, else 0.
  int exitCode() const { return failCode_ ? failCode_ : pictureFailed_ ? 1 : failAtEndCode_; }

 private:
  void takeDue();
  const LaunchOptions& options_;
  TakePicture takePicture_;
  engine::Stage stage_;
  ScreenshotSchedule schedule_;
  std::optional<uint64_t> endFrame_;  // in run steps
  uint64_t statsEvery_ = 0;           // run steps between two stats lines; 0 for none
  uint64_t runSteps_ = 0;
  std::function<void()> afterStats_;
  engine::settings::Settings settings_;
  std::function<void(bool)> fullscreen_;
  GameHooks hooks_;
  std::optional<LaunchContext> context_;
  bool quitAsked_ = false;
  bool ended_ = false;
  bool pictureFailed_ = false;
  int failCode_ = 0;
  int failAtEndCode_ = 0;
};

}  // namespace flipside
