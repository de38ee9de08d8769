#include "engine/sdl/input_pump.h"

#include <utility>

#include "engine/stage/stage.h"

namespace engine {
namespace {
// The keys that stand in for the game's on-screen buttons, and Escape for the
// phone's back key.
constexpr std::pair<SDL_Keycode, KeyCode> kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Back},  {SDLK_SPACE, KeyCode::Space},
    {SDLK_UP, KeyCode::Up},        {SDLK_DOWN, KeyCode::Down},
    {SDLK_s, KeyCode::S},          {SDLK_p, KeyCode::P},
    {SDLK_RETURN, KeyCode::Enter}, {SDLK_KP_ENTER, KeyCode::Enter},
    {SDLK_r, KeyCode::R},
};

KeyCode keyOf(SDL_Keycode sym) {
  for (auto [sdl, key] : kKeys) {
    if (sdl == sym) return key;
  }
  return KeyCode::Other;
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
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
    case SDL_KEYDOWN: {
      // The game's keys act only as taps on their buttons; what a listener
      // hears is the back key alone.
      KeyCode key = keyOf(event.key.keysym.sym);
      if (key == KeyCode::Other) break;
      wantsCursor_ = false;  // playing with the keyboard
      if (event.key.repeat) break;
      hear({.kind = HeardInput::Kind::KeyDown, .key = key});
      if (key != KeyCode::Back && hooks_.keyToButton) hooks_.keyToButton(key);
      break;
    }
    case SDL_KEYUP: {
      KeyCode key = keyOf(event.key.keysym.sym);
      if (key == KeyCode::Other) break;
      hear({.kind = HeardInput::Kind::KeyUp, .key = key});
      if (key == KeyCode::Back) stage_.queueKeyReleased(KeyCode::Back);
      break;
    }
    default:
      break;
  }
}

void InputPump::touch(TouchPhase phase, Vec2 designPoint) {
  hear({.kind = HeardInput::Kind::Touch, .phase = phase, .point = designPoint});
  stage_.queueTouch(phase, 0, designPoint);
}

void InputPump::sendKey(Uint32 type, KeyCode key) {
  for (auto [sdl, code] : kKeys) {
    if (code != key) continue;
    handle(keyEvent(type, sdl), {});
    return;
  }
}

void InputPump::pressKey(KeyCode key) {
  keyDown(key);
  keyUp(key);
}

void InputPump::keyDown(KeyCode key) { sendKey(SDL_KEYDOWN, key); }

void InputPump::keyUp(KeyCode key) { sendKey(SDL_KEYUP, key); }

void InputPump::enterBackground() {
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
