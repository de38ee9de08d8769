/*
 * Carries one run of a game on its stage. start() launches the game and fixes the frame the run
 * ends at, beforeStep() and afterStep() go around each step made by the caller's loop, and end()
 * tells the game that the run is over. Quitting and failing both go through one flag, which
 * finished() reads.
 */
#include "run_session.h"

#include "engine/base/log.h"

namespace flipside {

RunSession::RunSession(const LaunchOptions& options, TakePicture takePicture)
    : options_(options),
      takePicture_(std::move(takePicture)),
      schedule_(options.screenshots, stage_.frameInterval()) {}

void RunSession::start(const Game& game, std::function<void()> quit,
                       std::function<void(engine::KeyCode)> pressKey) {
  // The flag is kept besides calling quit, so that a game ending the run while still inside
  // start() is noticed by a caller that asks finished() before looping.
  auto end = [this, quit] {
    quitAsked_ = true;
    if (quit) quit();
  };
  auto fail = [this, end](int code) {
    failCode_ = code;
    end();
  };
  context_.emplace(
      LaunchContext{options_, resolvedProfileDir(options_), end, fail, std::move(pressKey)});
  hooks_ = game.start(stage_, *context_);
  if (!hooks_.enteredBackground) hooks_.enteredBackground = [this] { stage_.stopFrames(); };
  if (!hooks_.willEnterForeground) hooks_.willEnterForeground = [this] { stage_.startFrames(); };
  // Times are counted in the steps the game chose.
  schedule_ = ScreenshotSchedule(options_.screenshots, stage_.frameInterval());
  if (options_.seconds) {
    // A given length wins over the pictures; with neither, endFrame_ stays empty and only a quit
    // ends the run.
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
  ++runSteps_;
  if (hooks_.afterStep) hooks_.afterStep(runSeconds());
  takeDue();
  return finished();
}

void RunSession::end() {
  // Lets willQuit run once at most, however often end() is called.
  if (ended_) return;
  ended_ = true;
  if (hooks_.willQuit) hooks_.willQuit();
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
