#pragma once

#include <functional>
#include <utility>

#include "engine/sdl/frame_overlay.h"
#include "engine/sdl/frame_pacer.h"
#include "engine/sdl/frame_times.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/sdl_window.h"

namespace engine {

class Stage;

// The windowed frame loop: pumps events (F11 and Alt+Enter switch full
// screen, F3 the frame overlay), steps the stage as the pacer says and shows a
// picture after the steps of each turn, timing it.
class WindowLoop {
 public:
  // stage and window must outlive the loop.
  WindowLoop(Stage& stage, SdlWindow& window, PumpHooks hooks);
  ~WindowLoop();
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;
  // Called before every stage step (scripted input).
  void setBeforeStep(std::function<void()> beforeStep) { beforeStep_ = std::move(beforeStep); }
  // Called after every stage step, before it is shown (pictures, run limits).
  void setAfterStep(std::function<void()> afterStep) { afterStep_ = std::move(afterStep); }
  // Asked while the stage's frames are stopped and the window is not
  // minimised: true keeps the run's clock going, steps and all, so that what
  // waits on that clock (a script's foreground) still comes.
  void setClockGoesOn(std::function<bool()> goesOn) { clockGoesOn_ = std::move(goesOn); }
  // Asked at every turn of the loop, frames stopped or not: true ends run()
  // (a signal caught outside SDL's own).
  void setStopWhen(std::function<bool()> stopWhen) { stopWhen_ = std::move(stopWhen); }
  // Runs until the window is closed or stop() is called.
  void run();
  // Ends run() after the current step.
  void stop() { stopped_ = true; }
  InputPump& pump() { return pump_; }
  // The time between the pictures shown, frames stopped and minimised
  // stretches left out.
  FrameTimes& frameTimes() { return frameTimes_; }
  const FrameOverlay& overlay() const { return overlay_; }

 private:
  // Hides or shows the mouse cursor as the pump wants it.
  void followCursorWish();
  // A picture was just shown.
  void timeShown();
  Stage& stage_;
  SdlWindow& window_;
  InputPump pump_;
  FramePacer pacer_;
  FrameTimes frameTimes_;
  FrameOverlay overlay_;
  double lastShown_ = -1;  // the pacer's clock at the last picture; -1 after a pause
  bool cursorShown_ = true;
  std::function<void()> beforeStep_;
  std::function<void()> afterStep_;
  std::function<bool()> clockGoesOn_;
  std::function<bool()> stopWhen_;
  bool stopped_ = false;
};

}  // namespace engine
