#include "engine/sdl/input_pump.h"

#include <utility>

#include "engine/stage/stage.h"

namespace engine {
namespace {
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
  // Zeroing the event leaves key.repeat at 0; handle() would not act on a press marked as a
  // repeat.
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sym;
  return event;
}

Vec2 mousePoint(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
}  // namespace

bool isFullscreenToggle(const SDL_Event& event) {
  // Holding the key sends repeats, which would flip the mode back and forth.
  if (event.type != SDL_KEYDOWN || event.key.repeat) return false;
  SDL_Keycode sym = event.key.keysym.sym;
  return sym == SDLK_F11 ||
         ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT));
}

InputPump::InputPump(Stage& stage, PumpHooks hooks) : stage_(stage), hooks_(std::move(hooks)) {
  pad_.hooks().heard = [this](const PadHeard& heard) {
    wantsCursor_ = false;  // playing with a controller
    hear({.kind = HeardInput::Kind::Pad, .pad = heard});
  };
  pad_.hooks().pressed = [this](SDL_GameControllerButton button) {
    // A key is being chosen: no button stands for one, and B or Back gives
    // up the choice as Escape does.
    if (caught_) {
      if (button != SDL_CONTROLLER_BUTTON_B && button != SDL_CONTROLLER_BUTTON_BACK) return;
      auto caught = std::move(caught_);
      caught_ = nullptr;
      caught(SDLK_ESCAPE);
      return;
    }
    if (hooks_.padToButton) hooks_.padToButton(button);
  };
}

void InputPump::handle(const SDL_Event& event, Size windowSize) {
  if (pad_.handle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
      if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        hear({.kind = HeardInput::Kind::FocusLost});
        if (hooks_.focusLost) hooks_.focusLost();
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_MOUSEBUTTONDOWN:
      wantsCursor_ = true;
      if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      touch(TouchPhase::Began,
            stage_.toDesign(mousePoint(event.button.x, event.button.y), windowSize));
      break;
    case SDL_MOUSEMOTION:
      wantsCursor_ = true;
      if (!mouseDown_) break;
      touch(TouchPhase::Moved,
            stage_.toDesign(mousePoint(event.motion.x, event.motion.y), windowSize));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      touch(TouchPhase::Ended,
            stage_.toDesign(mousePoint(event.button.x, event.button.y), windowSize));
      break;
    case SDL_KEYDOWN:
      if (catchKey(event)) break;
      gameKeyDown(bindings_.keyOf(event.key.keysym.sym), event.key.repeat != 0);
      break;
    case SDL_KEYUP:
      if (caughtKeyUp_ && *caughtKeyUp_ == event.key.keysym.sym) {
        caughtKeyUp_.reset();  // the caught key's own release means nothing to the game
        break;
      }
      gameKeyUp(bindings_.keyOf(event.key.keysym.sym));
      break;
    default:
      break;
  }
}

void InputPump::touch(TouchPhase phase, Vec2 designPoint) {
  hear({.kind = HeardInput::Kind::Touch, .phase = phase, .point = designPoint});
  // The mouse is the only pointer here, so its touches share the id 0 and the stage keeps a single
  // entry for them.
  stage_.queueTouch(phase, 0, designPoint);
}

void InputPump::gameKeyDown(KeyCode key, bool repeat) {
  // The game's keys act only as taps on their buttons; what a listener
  // hears is the back key alone.
  if (key == KeyCode::Other) return;
  wantsCursor_ = false;  // playing with the keyboard
  if (repeat) return;
  hear({.kind = HeardInput::Kind::KeyDown, .key = key});
  if (key != KeyCode::Back && hooks_.keyToButton) hooks_.keyToButton(key);
}

void InputPump::gameKeyUp(KeyCode key) {
  if (key == KeyCode::Other) return;
  hear({.kind = HeardInput::Kind::KeyUp, .key = key});
  if (key == KeyCode::Back) stage_.queueKeyReleased(KeyCode::Back);
}

bool InputPump::catchKey(const SDL_Event& event) {
  if (!caught_ || event.key.repeat) return false;
  SDL_Keycode sym = event.key.keysym.sym;
  auto caught = std::move(caught_);
  caught_ = nullptr;
  caughtKeyUp_ = sym;
  hear({.kind = HeardInput::Kind::KeySym, .sym = sym});
  caught(sym);
  return true;
}

void InputPump::catchNextKey(std::function<void(SDL_Keycode)> caught) { caught_ = std::move(caught); }

void InputPump::pressKey(KeyCode key) {
  keyDown(key);
  keyUp(key);
}

// A key of a script or a recording is the game's key itself: it replays the
// same whatever physical keys the settings give the actions.
void InputPump::keyDown(KeyCode key) { gameKeyDown(key, false); }

void InputPump::keyUp(KeyCode key) { gameKeyUp(key); }

void InputPump::pressKeySym(SDL_Keycode sym) {
  SDL_Event down = keyEvent(SDL_KEYDOWN, sym);
  SDL_Event up = keyEvent(SDL_KEYUP, sym);
  if (pushesKeySyms_) {
    // In a window the key comes the real key's way, through SDL's event queue.
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    return;
  }
  handle(down, {});
  handle(up, {});
}

void InputPump::enterBackground() {
  // Minimising and SDL's own background event both lead here; the flag lets one trip to the
  // background call the hook once.
  if (background_) return;
  background_ = true;
  hear({.kind = HeardInput::Kind::Background});
  if (hooks_.enteredBackground) hooks_.enteredBackground();
}

void InputPump::enterForeground() {
  // A window also reports "restored" after being maximised; only a return
  // from the background counts.
  if (!background_) return;
  background_ = false;
  hear({.kind = HeardInput::Kind::Foreground});
  if (hooks_.willEnterForeground) hooks_.willEnterForeground();
}

}  // namespace engine
