#include <csignal>

#include "engine/base/log.h"
#include "engine/sdl/sdl_window.h"
#include "engine/sdl/virtual_pad.h"
#include "engine/sdl/window_loop.h"
#include "launcher/interrupts.h"
#include "launcher/run_session.h"
#include "launcher/run_settings.h"
#include "launcher/runs.h"

namespace flipside {
namespace {
// The window's line beside each stats line: how evenly the pictures came.
void logFrameTimes(const engine::FrameSummary& summary) {
  if (summary.frames == 0) {
    engine::log::info("main", "frame times: no picture shown since the last line");
    return;
  }
  engine::log::info("main",
                    "frame times: p50 %.1f ms, p99 %.1f ms, max %.1f ms; %llu of %llu frames "
                    "missed their deadline",
                    summary.p50 * 1000, summary.p99 * 1000, summary.max * 1000,
                    static_cast<unsigned long long>(summary.missed),
                    static_cast<unsigned long long>(summary.frames));
}
}  // namespace

int runWindowed(const LaunchOptions& options, const Game& game) {
  engine::settings::Settings settings = readRunSettings(options);
  engine::WindowOptions look;
  look.fullscreen = options.fullscreen || settings.fullscreen;
  look.width = options.size.width;
  look.height = options.size.height;
  auto window = engine::SdlWindow::open(look, engine::Stage::kDefaultDesignSize);
  if (!window) return 1;
  window->setTitle(game.windowTitle);
  // The session (and its stage, with every texture its scenes hold) ends before the window.
  RunSession session(options, [&](engine::Stage& stage, const std::string& file) {
    return window->savePicture(stage, file);
  });
  // Before the game starts, for the window as it opens; the loop follows
  // the window's size from then on.
  session.stage().followPictureScale(window->pixelSize());
  engine::WindowLoop loop(session.stage(), *window, {});
  loop.pump().setPushesKeySyms(true);
  session.setSettings(std::move(settings), [&window](bool on) {
    if (window->isFullscreen() != on) window->toggleFullscreen();
  });
  // SDL turns SIGINT and SIGTERM into a request to close the window; the
  // terminal closing is taken here, minimised window and all.
  Interrupts hangUp({SIGHUP});
  loop.setStopWhen([] { return Interrupts::caught() != 0; });
  // Controllers come and go while the game runs. A script's controller
  // input presses a virtual one, so that it takes SDL's whole path.
  loop.pump().pad().startDevices();
  engine::VirtualPad virtualPad(
      [&](const SDL_Event& event) { loop.pump().handle(event, window->size()); });
  RunSession::PadEntry scriptPad{
      [&virtualPad](SDL_GameControllerButton b, bool down) { virtualPad.button(b, down); },
      [&virtualPad](SDL_GameControllerAxis a, float value) { virtualPad.axis(a, value); }};
  session.start(
      game, [&loop] { loop.stop(); }, loop.pump(), scriptPad);
  loop.pump().hooks() = session.pumpHooks();
  session.setAfterStats([&loop] { logFrameTimes(loop.frameTimes().takeSummary()); });
  loop.setBeforeStep([&] { session.beforeStep(); });
  loop.setAfterStep([&] {
    if (session.afterStep()) loop.stop();
  });
  // A script that sent the game to the background brings it back on the
  // run's clock, which must go on while the game is away, as it does headless.
  loop.setClockGoesOn([&] {
    const GameHooks& hooks = session.hooks();
    return hooks.mayWakeUp && hooks.mayWakeUp();
  });
  if (!session.finished()) loop.run();
  const int interruptedBy = Interrupts::caught();
  if (interruptedBy) {
    engine::log::info("main", "interrupted (signal %d); ending the run", interruptedBy);
  }
  session.end();
  return interruptedBy ? 128 + interruptedBy : session.exitCode();
}

}  // namespace flipside
