#pragma once
// What the launcher runs, and what it offers in return. The launcher knows
// nothing else of the game: the game (main/game.cpp) and the showcase
// (main/showcase/) each describe themselves with a Game.

#include <functional>

#include "launcher/command_line.h"
#include "engine/input/input.h"
#include "engine/sdl/input_pump.h"
#include "engine/stage/stage.h"

namespace flipside {

// The launcher's side, valid while the run lasts.
struct LaunchContext {
  const LaunchOptions& options;
  std::filesystem::path profileDir;  // where the player profile lives (may not exist yet)
  std::function<void()> quit;        // ends the run after the current step
  std::function<void(int code)> fail;  // ends it with that exit code (the reason already said)
  // Lets the run go on, and gives it that exit code when it ends (the reason already said).
  std::function<void(int code)> failAtEnd;
  // Presses a desktop key (down, then up) through the run's own keyboard path.
  std::function<void(engine::KeyCode)> pressKey;
  // One edge of a desktop key (down when true) through the same path.
  std::function<void(engine::KeyCode, bool down)> moveKey;
  // A controller's button going down or up, and its axis moving to a value
  // (-1 to 1), where the run's controller input enters.
  std::function<void(SDL_GameControllerButton, bool down)> padButton;
  std::function<void(SDL_GameControllerAxis, float value)> padAxis;
  // A physical key (SDL's key code) pressed and let go, as the keyboard gives it.
  std::function<void(int32_t keySym)> pressKeySym;
};

// The game's answers to the desktop's events; an empty one keeps the default.
struct GameHooks {
  // The window was minimised; by default the stage's frames stop.
  std::function<void()> enteredBackground;
  // It was restored; by default the stage's frames start again.
  std::function<void()> willEnterForeground;
  // A game key went down (Space, Up, Down, S, P, Enter or R, whichever physical
  // key the settings bind to it): tap the matching button if it
  // is visible and enabled. By default nothing (the key's release still reaches key listeners).
  std::function<void(engine::KeyCode)> keyToButton;
  // A controller's button went down (or its stick pressed the D-pad). By
  // default nothing.
  std::function<void(SDL_GameControllerButton)> padToButton;
  // The window lost the focus. By default nothing.
  std::function<void()> focusLost;
  // Before and after every step, with the run clock: seconds since the start,
  // counted in steps of the frame interval, going on while frames are stopped.
  std::function<void(double runSeconds)> beforeStep;
  std::function<void(double runSeconds)> afterStep;
  // True while something (a script) may still start stopped frames again.
  std::function<bool()> mayWakeUp;
  // The run is over, however it ended; by default nothing.
  std::function<void()> willQuit;
  // Every input the keyboard, the mouse and the window gave, before it acts.
  std::function<void(const engine::HeardInput&)> heard;
};

struct Game {
  // Runs the first scene on stage (audio, asset root and log level are set).
  GameHooks (*start)(engine::Stage& stage, const LaunchContext& context);
  // The desktop window's title: the program's own name, which the player
  // knows it by (the view name inside the game may be another).
  const char* windowTitle;
};

// The game this launcher is built with (main/game.cpp).
const Game& flipsideGame();
// The engine showcase of --demo (main/showcase/).
const Game& showcase();

}  // namespace flipside
