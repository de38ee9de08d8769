#pragma once
// What both runs share: the stage with the game started on it, the end of the
// run and its pictures.

#include <functional>
#include <optional>
#include <string>

#include "command_line.h"
#include "game_entry.h"
#include "screenshot_schedule.h"

namespace flipside {

class RunSession {
 public:
  // Writes one picture of the stage's current frame; false when it failed.
  using TakePicture = std::function<bool(engine::Stage&, const std::string& file)>;

  RunSession(const LaunchOptions& options, TakePicture takePicture);
  // Starts the game on the stage and takes the pictures due before any step.
  void start(const Game& game, std::function<void()> quit);
  engine::Stage& stage() { return stage_; }
  const GameHooks& hooks() const { return hooks_; }
  // After every step: takes the pictures now due. True when the run is over
  // (its length reached, or the game asked to quit).
  bool afterStep();
  bool finished() const { return quitAsked_ || (endFrame_ && stage_.frameCount() >= *endFrame_); }
  // 0, or 1 when a picture could not be written.
  int exitCode() const { return pictureFailed_ ? 1 : 0; }

 private:
  void takeDue();
  const LaunchOptions& options_;
  TakePicture takePicture_;
  engine::Stage stage_;
  ScreenshotSchedule schedule_;
  std::optional<uint64_t> endFrame_;
  GameHooks hooks_;
  std::optional<LaunchContext> context_;
  bool quitAsked_ = false;
  bool pictureFailed_ = false;
};

}  // namespace flipside
