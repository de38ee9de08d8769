#include "engine/scene/stage.h"
#include "engine/sdl/sdl.h"

namespace engine {
namespace {
// The keys that stand in for the game's on-screen buttons.
KeyCode gameKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_UP:
      return KeyCode::Up;
    case SDLK_DOWN:
      return KeyCode::Down;
    case SDLK_s:
      return KeyCode::S;
    case SDLK_p:
      return KeyCode::P;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_r:
      return KeyCode::R;
    default:
      return KeyCode::Other;
  }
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
      KeyCode key = gameKey(event.key.keysym.sym);
      if (key != KeyCode::Other && !event.key.repeat && hooks_.keyToButton) hooks_.keyToButton(key);
      break;
    }
    case SDL_KEYUP:
      // The other keys act only as taps on their buttons: a listener hears
      // the back key alone, as on a phone.
      if (event.key.keysym.sym == SDLK_ESCAPE) stage_.queueKeyReleased(KeyCode::Back);
      break;
    default:
      break;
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
