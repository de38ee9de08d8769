/*
 * Turns a controller button into a key by asking the running scene on each call whether its jump
 * button can be tapped, and picks a run's meaning or the other screens' from the answer, with no
 * state kept between calls.
 */
#include "keys/pad_keys.h"

#include "keys/game_keys.h"
#include "panels/button_tags.h"

namespace flipside {
namespace {

// What is on screen decides, not a flag that could outlive the run.
bool inARun(engine::Stage& stage) { return liveButton(stage, button_tags::kJump) != nullptr; }

}  // namespace

std::optional<engine::KeyCode> keyForPadButton(engine::Stage& stage,
                                               SDL_GameControllerButton button) {
  using engine::KeyCode;
  const bool run = inARun(stage);
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return run ? KeyCode::Space : KeyCode::Enter;
    case SDL_CONTROLLER_BUTTON_B:
      return run ? KeyCode::Down : KeyCode::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      // The key is wrapped in an optional because a bare KeyCode and nullopt have no common type
      // for the two branches.
      return run ? std::optional(KeyCode::Up) : std::nullopt;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return run ? std::optional(KeyCode::Down) : std::nullopt;
    case SDL_CONTROLLER_BUTTON_X:
      return run ? std::optional(KeyCode::S) : std::nullopt;
    case SDL_CONTROLLER_BUTTON_Y:
      return run ? std::nullopt : std::optional(KeyCode::R);
    case SDL_CONTROLLER_BUTTON_START:
      return run ? KeyCode::P : KeyCode::Enter;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::Back;
    default:
      return std::nullopt;
  }
}

}  // namespace flipside
