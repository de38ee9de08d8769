#pragma once
// What the autoplay bot sees: what a player sees on the screen, and nothing
// else. This file and its .cpp are the one place where the bot reads the
// game; everything the bot decides, it decides from a Sight.
//
// Positions are in the track's frame as the player reads it: the view's
// shift (the game layer rising while the runner runs below) is taken out, so
// the track's top is at y = 155 and the runner stands at x = 230 whatever the view.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "defs/game_defs.h"
#include "engine/base/geometry.h"
#include "engine/stage/stage.h"

namespace bot {

enum class Screen { Other, Menu, Game, Fading };

// A button a tutorial prompt points at (the one button it shows).
enum class Prompt { None, Jump, Down, Skill };

// Something on the track that can hurt the runner.
struct SeenHazard {
  uintptr_t id = 0;  // the same thing from one frame to the next
  engine::Rect box;  // where it can touch the runner; a spinning dart's sweep
};

// A wave's countdown on the screen: an arrow is on its way.
struct SeenCountdown {
  // Where the arrow will be when it is launched: beyond the right edge, at
  // the countdown's height, as big as an arrow is.
  engine::Rect launchBox;
};

struct SeenRunner {
  bool present = false;
  runnerState state = RUNNER_RUN;  // the animation it plays
  float y = 0;                     // centre of its body
  bool falling = false;            // dead, on its way off the screen
};

// More hazards than one screen ever holds: the lists of what is seen get this
// much room before play, so that looking and deciding allocate nothing.
inline constexpr size_t kHazardRoom = 128;

struct Sight {
  Screen screen = Screen::Other;
  // The panels and the tutorial's prompt in front of a run.
  bool startPanel = false;
  bool revivePanel = false;
  bool pausePanel = false;
  Prompt prompt = Prompt::None;
  // The numbers on the screen: the HUD's and the panels'.
  int skills = 0;
  int revives = 0;
  int stamina = 0;
  // The skill's aura around the runner: an attack is under way.
  bool skillActive = false;
  // The move buttons are up (the tutorial hides them between its prompts).
  bool moveButtons = false;
  SeenRunner runner;
  std::vector<SeenHazard> hazards;  // those that meet the screen
  std::vector<SeenCountdown> countdowns;
  // How far the ground has scrolled: it stands still while the run is held.
  float groundX = 0;
};

// The stage's running scene as a player sees it.
Sight look(engine::Stage& stage);
// The same into a sight kept from frame to frame, whose lists keep their room:
// a bot that looks before every step allocates nothing for it.
void look(engine::Stage& stage, Sight& sight);

}  // namespace bot
