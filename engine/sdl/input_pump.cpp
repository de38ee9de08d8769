#include <utility>

#include "engine/sdl/sdl.h"
#include "engine/stage/stage.h"

namespace engine {
namespace {
// The keys that stand in for the game's on-screen buttons, and Escape for the
// phone's back key.
constexpr std::pair<SDL_Keycode, KeyCode> kKeys[] = {
    {SDLK_ESCAPE, KeyCode::Back}, {SDLK_SPACE, KeyCode::Space}, {SDLK_UP, KeyCode::Up},
    {SDLK_DOWN, KeyCode::Down},   {SDLK_s, KeyCode::S},         {SDLK_p, KeyCode::P},
    {SDLK_RETURN, KeyCode::Enter}, {SDLK_KP_ENTER, KeyCode::Enter}, {SDLK_r, KeyCode::R},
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

InputPump::InputPump(Stage& stage, PumpHooks hooks) : stage_(stage), hooks_(std::move(hooks)) {}

void InputPump::handle(const SDL_Event& event, Size windowSize) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
      if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_WILLENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
      mouseDown_ = true;
      stage_.queueTouch(TouchPhase::Began, 0,
                        stage_.toDesign(mousePoint(event.button.x, event.button.y), windowSize));
      break;
    case SDL_MOUSEMOTION:
      if (!mouseDown_) break;
      stage_.queueTouch(TouchPhase::Moved, 0,
                        stage_.toDesign(mousePoint(event.motion.x, event.motion.y), windowSize));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      stage_.queueTouch(TouchPhase::Ended, 0,
                        stage_.toDesign(mousePoint(event.button.x, event.button.y), windowSize));
      break;
    case SDL_KEYDOWN: {
      // The game's keys act only as taps on their buttons; what a listener
      // hears is the back key alone.
      KeyCode key = keyOf(event.key.keysym.sym);
      bool buttonKey = key != KeyCode::Other && key != KeyCode::Back;
      if (buttonKey && !event.key.repeat && hooks_.keyToButton) hooks_.keyToButton(key);
      break;
    }
    case SDL_KEYUP:
      if (keyOf(event.key.keysym.sym) == KeyCode::Back) stage_.queueKeyReleased(KeyCode::Back);
      break;
    default:
      break;
  }
}

void InputPump::pressKey(KeyCode key) {
  for (auto [sdl, code] : kKeys) {
    if (code != key) continue;
    handle(keyEvent(SDL_KEYDOWN, sdl), {});
    handle(keyEvent(SDL_KEYUP, sdl), {});
    return;
  }
}

void InputPump::enterBackground() {
  if (background_) return;
  background_ = true;
  if (hooks_.enteredBackground) hooks_.enteredBackground();
}

void InputPump::enterForeground() {
  // A window also reports "restored" after being maximised; only a return
  // from the background counts.
  if (!background_) return;
  background_ = false;
  if (hooks_.willEnterForeground) hooks_.willEnterForeground();
}

}  // namespace engine
