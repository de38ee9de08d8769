/*
 * Runs a game in a window: connects the window, the session and the loop, then steps until the
 * game, the session or the loop ends the run. Returns 1 when no window opens.
 */
#include "engine/sdl/sdl.h"
#include "run_session.h"
#include "runs.h"

namespace flipside {

int runWindowed(const LaunchOptions& options, const Game& game) {
  engine::WindowOptions look;
  look.fullscreen = options.fullscreen;
  auto window = engine::SdlWindow::open(look, engine::Stage::kDefaultDesignSize);
  if (!window) return 1;
  // The session (and its stage, with every texture its scenes hold) ends before the window.
  RunSession session(options, [&](engine::Stage& stage, const std::string& file) {
    return window->savePicture(stage, file);
  });
  engine::WindowLoop loop(session.stage(), *window, {});
  // The loop has to exist before the game starts, as both callbacks capture it.
  session.start(
      game, [&loop] { loop.stop(); }, [&loop](engine::KeyCode key) { loop.pump().pressKey(key); });
  window->setTitle(session.stage().viewName());
  const GameHooks& hooks = session.hooks();
  // Read after start(), which is what fills the hooks in.
  loop.pump().hooks() = {hooks.enteredBackground, hooks.willEnterForeground, hooks.keyToButton};
  loop.setBeforeStep([&] { session.beforeStep(); });
  loop.setAfterStep([&] {
    if (session.afterStep()) loop.stop();
  });
  // A run already over after start() makes no step at all.
  if (!session.finished()) loop.run();
  session.end();
  return session.exitCode();
}

}  // namespace flipside
