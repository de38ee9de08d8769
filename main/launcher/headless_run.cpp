#include <sys/resource.h>

#include <csignal>
#include <memory>

#include "engine/base/log.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/software_canvas.h"
#include "launcher/interrupts.h"
#include "launcher/run_session.h"
#include "launcher/run_settings.h"
#include "launcher/runs.h"

namespace flipside {

int runHeadless(const LaunchOptions& options, const Game& game) {
  Interrupts interrupts({SIGINT, SIGTERM, SIGHUP});
  std::unique_ptr<engine::SoftwareCanvas> canvas;  // made for the first picture, kept for the rest
  bool canvasFailed = false;
  const engine::Size pictureSize(static_cast<float>(options.size.width),
                                 static_cast<float>(options.size.height));
  RunSession session(options, [&](engine::Stage& stage, const std::string& file) {
    if (!canvas && !canvasFailed) {
      canvas = engine::SoftwareCanvas::create(stage.designSize(), pictureSize);
      canvasFailed = !canvas;
    }
    if (!canvas) return false;
    canvas->draw(stage);
    return canvas->savePng(file);
  });
  // Before the game starts, so that every picture is read from that set.
  session.stage().followPictureScale(pictureSize);
  // A script's keys go through the pump a window would use, without a window.
  engine::InputPump pump(session.stage(), {});
  session.setSettings(readRunSettings(options), {});
  session.start(game, {}, pump);
  pump.hooks() = session.pumpHooks();
  engine::Stage& stage = session.stage();
  while (!session.finished() && !Interrupts::caught()) {
    const GameHooks& hooks = session.hooks();
    if (!stage.framesRunning() && !(hooks.mayWakeUp && hooks.mayWakeUp())) {
      // Nothing outside the game can start them again here.
      engine::log::error("main", "the game stopped its frames in a headless run; ending it");
      session.end();
      return 1;
    }
    session.beforeStep();
    stage.step();
    session.afterStep();
  }
  const int interruptedBy = Interrupts::caught();
  if (interruptedBy) {
    engine::log::info("main", "interrupted (signal %d); ending the run", interruptedBy);
  }
  session.end();
  // A refused run has said why; a line about a run would only blur it.
  if (!session.refused()) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    engine::log::info("main", "headless run: %.2f s of run clock, peak memory %.1f MB",
                      session.runSeconds(), static_cast<double>(usage.ru_maxrss) / 1024.0);
  }
  return interruptedBy ? 128 + interruptedBy : session.exitCode();
}

}  // namespace flipside
