#include "engine/sdl/window_loop.h"

#include <SDL2/SDL.h>

#include "engine/stage/stage.h"

namespace engine {
namespace {
// How long a loop with nothing to do waits for the next event (ms); short
// enough to notice a stop, long enough not to spin.
constexpr int kIdleWaitMs = 50;
}  // namespace

WindowLoop::WindowLoop(Stage& stage, SdlWindow& window, PumpHooks hooks)
    : stage_(stage), window_(window), pump_(stage, std::move(hooks)) {
  window_.setDrawnOnTop(
      [this](Renderer& renderer) { overlay_.draw(renderer, stage_.designSize()); });
}

WindowLoop::~WindowLoop() { window_.setDrawnOnTop({}); }

void WindowLoop::run() {
  pacer_.reset();
  lastShown_ = -1;
  while (!stopped_ && !pump_.quitRequested() && !(stopWhen_ && stopWhen_())) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (isFullscreenToggle(event)) {
        window_.toggleFullscreen();
      } else if (isFrameOverlayToggle(event)) {
        overlay_.toggle();
      } else {
        pump_.handle(event, window_.size());
      }
    }
    followCursorWish();
    if (pump_.quitRequested()) break;
    bool clockGoesOn = clockGoesOn_ && clockGoesOn_();
    if ((!stage_.framesRunning() && !clockGoesOn) || pump_.inBackground()) {
      // Nothing advances or draws; a return must not replay the time away.
      SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
      pacer_.reset();
      lastShown_ = -1;
      continue;
    }
    int steps = pacer_.stepsDue(stage_.frameInterval());
    for (int i = 0; i < steps && !stopped_; ++i) {
      if (beforeStep_) beforeStep_();
      stage_.step();
      if (afterStep_) afterStep_();
    }
    if (steps > 0) {
      // A window resized across the line between the sets (F11 onto a large
      // screen) draws from the set that suits it now.
      stage_.followPictureScale(window_.pixelSize());
      window_.present(stage_);
      timeShown();
    } else {
      SDL_Delay(1);
    }
  }
}

void WindowLoop::timeShown() {
  const double now = pacer_.now();
  if (lastShown_ >= 0) {
    frameTimes_.record(now - lastShown_, stage_.frameInterval());
    overlay_.frameShown(now - lastShown_);
  }
  lastShown_ = now;
}

void WindowLoop::followCursorWish() {
  if (pump_.wantsCursor() == cursorShown_) return;
  cursorShown_ = pump_.wantsCursor();
  SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
