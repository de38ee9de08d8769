#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <optional>

#include "engine/base/geometry.h"
#include "engine/input/input.h"
#include "engine/sdl/pad_input.h"
#include "engine/sdl/key_bindings.h"

namespace engine {

class Stage;

// One input as the pump passed it on: what a recording of a game keeps.
struct HeardInput {
  enum class Kind { Touch, KeyDown, KeyUp, Background, Foreground, FocusLost, Pad, KeySym };
  Kind kind = Kind::Touch;
  TouchPhase phase = TouchPhase::Began;  // Touch
  Vec2 point{};                          // Touch: design point
  KeyCode key = KeyCode::Other;          // KeyDown, KeyUp
  PadHeard pad{};                        // Pad
  SDL_Keycode sym = SDLK_UNKNOWN;        // KeySym: a physical key caught for a setting
};

// What the pump tells its owner besides the stage's own input.
struct PumpHooks {
  std::function<void()> enteredBackground;    // the window was minimised
  std::function<void()> willEnterForeground;  // it was restored after that
  // A game key other than back went down (repeats ignored), between steps:
  // the key the bindings make of the physical one. The game taps the
  // matching button when it is visible and enabled.
  std::function<void(KeyCode)> keyToButton;
  // The window lost the keyboard focus (another window took it, or it was
  // minimised): a game under way pauses.
  std::function<void()> focusLost;
  // Every input the pump acts on, before it acts: touches, the game's keys
  // going down (repeats ignored) and up, background, foreground, focus lost,
  // and the controllers' buttons and stick.
  std::function<void(const HeardInput&)> heard;
  // A controller's button went down, or its stick pressed the D-pad (see
  // PadInput), between steps.
  std::function<void(SDL_GameControllerButton)> padToButton;
};

// F11, or Enter with Alt, pressed (not repeated): the window's full-screen switch.
bool isFullscreenToggle(const SDL_Event& event);

// Turns SDL events into stage input: the left mouse button is touch 0
// (began / moved while held / ended), the back key (Escape unless the
// bindings say otherwise) is the only key the key listeners hear, and the
// game's other keys go to the key-to-button hook alone. The mouse cursor is wanted until the game's keys are played, and
// again as soon as the mouse moves.
class InputPump {
 public:
  // stage must outlive the pump.
  InputPump(Stage& stage, PumpHooks hooks);
  // Handles one event; windowSize in window units (SdlWindow::size()).
  void handle(const SDL_Event& event, Size windowSize);
  // The key pressed and let go, as the keyboard gives it (a script's key).
  void pressKey(KeyCode key);
  // The key going down, or coming up, alone (a recorded game's key).
  void keyDown(KeyCode key);
  void keyUp(KeyCode key);
  // The game controllers: SDL's controller events reach it through handle(),
  // a script's buttons and stick directly.
  PadInput& pad() { return pad_; }
  // A physical key pressed and let go (a script's keysym): through SDL's
  // event queue when the pump pushes them (a window's), else handled at once.
  void pressKeySym(SDL_Keycode sym);
  void setPushesKeySyms(bool pushes) { pushesKeySyms_ = pushes; }
  // Which physical keys are the game's; today's keys until set.
  void setBindings(KeyBindings bindings) { bindings_ = std::move(bindings); }
  // The next key pressed, whichever, goes to caught alone (heard as a
  // KeySym), and its release to nobody: a key being chosen for an action.
  void catchNextKey(std::function<void(SDL_Keycode)> caught);
  // The window was closed or the program asked to quit.
  bool quitRequested() const { return quit_; }
  bool inBackground() const { return background_; }
  // False while the player plays with the keyboard.
  bool wantsCursor() const { return wantsCursor_; }
  PumpHooks& hooks() { return hooks_; }

 private:
  void enterBackground();
  void enterForeground();
  void touch(TouchPhase phase, Vec2 designPoint);
  void hear(const HeardInput& input) {
    if (hooks_.heard) hooks_.heard(input);
  }
  void gameKeyDown(KeyCode key, bool repeat);
  void gameKeyUp(KeyCode key);
  // True when the event went to a catch.
  bool catchKey(const SDL_Event& event);
  Stage& stage_;
  PumpHooks hooks_;
  PadInput pad_;
  KeyBindings bindings_;
  std::function<void(SDL_Keycode)> caught_;
  std::optional<SDL_Keycode> caughtKeyUp_;
  bool pushesKeySyms_ = false;
  bool mouseDown_ = false;
  bool quit_ = false;
  bool background_ = false;
  bool wantsCursor_ = true;
};

}  // namespace engine
