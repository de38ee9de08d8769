/*
 * Turns SDL controller events into button edges and stick presses for the owner's hooks. Device
 * events open and close controllers in a map keyed by instance id, while button and axis events go
 * through button() and axis(), which a caller may also call directly. Both check their input,
 * update the stored state and then call heard before pressed, so a hook that queries the pad sees
 * the new state. That state is one set shared by all open controllers, not one per device.
 */
#include "engine/sdl/pad_input.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace {

// Guards the indexing of held_, which has SDL_CONTROLLER_BUTTON_MAX entries; the invalid value is
// -1 and would index before the array.
bool validButton(SDL_GameControllerButton button) {
  return button > SDL_CONTROLLER_BUTTON_INVALID && button < SDL_CONTROLLER_BUTTON_MAX;
}

bool validAxis(SDL_GameControllerAxis axis) {
  return axis > SDL_CONTROLLER_AXIS_INVALID && axis < SDL_CONTROLLER_AXIS_MAX;
}

// An SDL axis reading (-32768 to 32767) as -1 to 1.
float axisFraction(Sint16 value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

}  // namespace

// The validity test has to come first: padButtonName gives "" for an unknown button, which an
// empty name would equal.
std::optional<SDL_GameControllerButton> padButtonNamed(const std::string& name) {
  SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
  // SDL also takes a prefix of a name; a script names the whole button.
  if (!validButton(button) || name != padButtonName(button)) return std::nullopt;
  return button;
}

std::optional<SDL_GameControllerAxis> padAxisNamed(const std::string& name) {
  SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
  if (!validAxis(axis) || name != padAxisName(axis)) return std::nullopt;
  return axis;
}

const char* padButtonName(SDL_GameControllerButton button) {
  const char* name = SDL_GameControllerGetStringForButton(button);
  // Never null, because callers compare the result with a std::string, which needs a real C
  // string.
  return name ? name : "";
}

const char* padAxisName(SDL_GameControllerAxis axis) {
  const char* name = SDL_GameControllerGetStringForAxis(axis);
  return name ? name : "";
}

PadInput::PadInput(PadHooks hooks) : hooks_(std::move(hooks)) {}

PadInput::~PadInput() {
  for (auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  // SDL counts subsystem starts, so this quit balances the single successful one in startDevices,
  // and only after the controllers are closed.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool PadInput::startDevices() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log::warning("sdl", "no game controllers: %s", SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

bool PadInput::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is the instance id, the
      // key of open_.
      openDevice(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeDevice(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(static_cast<SDL_GameControllerButton>(event.cbutton.button),
             event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(static_cast<SDL_GameControllerAxis>(event.caxis.axis), axisFraction(event.caxis.value));
      return true;
    default:
      return false;
  }
}

void PadInput::openDevice(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    log::warning("sdl", "a game controller could not be opened: %s", SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  // SDL may announce a controller twice (once at start, once as it is seen).
  if (!open_.emplace(id, controller).second) {
    // Opening an already open controller only raises SDL's reference count, so this close drops
    // the extra reference and the stored pointer stays valid.
    SDL_GameControllerClose(controller);
    return;
  }
  const char* name = SDL_GameControllerName(controller);
  log::info("sdl", "game controller connected: %s", name ? name : "(unnamed)");
}

void PadInput::closeDevice(SDL_JoystickID id) {
  auto found = open_.find(id);
  if (found == open_.end()) return;
  SDL_GameControllerClose(found->second);
  open_.erase(found);
  // What it held has come up already: SDL lets go of a controller's buttons
  // and centres its axes before it says the controller has gone.
  log::info("sdl", "game controller disconnected");
}

void PadInput::button(SDL_GameControllerButton button, bool down) {
  // Only a change passes: a repeated down, or an up for a button not held, reaches no hook.
  if (!validButton(button) || held_[button] == down) return;
  held_[button] = down;
  if (hooks_.heard) {
    hooks_.heard(
        {.kind = down ? PadHeard::Kind::ButtonDown : PadHeard::Kind::ButtonUp, .button = button});
  }
  if (down && hooks_.pressed) hooks_.pressed(button);
}

void PadInput::axis(SDL_GameControllerAxis axis, float value) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!validAxis(axis) || !(value >= -1 && value <= 1)) return;
  axes_[axis] = value;
  if (axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  // SDL's stick reads negative upwards.
  Stick now = stick_;
  // Between the two thresholds the old direction stays: 0.6 presses down, 0.4 changes nothing, 0.2
  // returns to the middle, and only then can 0.6 press again. A jump from -0.6 to 0.6 presses down
  // at once.
  if (value <= -kPressAt) now = Stick::Up;
  if (value >= kPressAt) now = Stick::Down;
  if (std::abs(value) < kReleaseAt) now = Stick::Middle;
  if (now == stick_) return;
  stick_ = now;
  // Heard only on a crossing, the return to the middle included, with the value that caused it;
  // smaller movements just update axes_.
  if (hooks_.heard) hooks_.heard({.kind = PadHeard::Kind::Axis, .axis = axis, .value = value});
  if (now != Stick::Middle && hooks_.pressed) {
    hooks_.pressed(now == Stick::Up ? SDL_CONTROLLER_BUTTON_DPAD_UP
                                    : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  }
}

bool PadInput::isHeld(SDL_GameControllerButton button) const {
  return validButton(button) && held_[button];
}

float PadInput::axisValue(SDL_GameControllerAxis axis) const {
  return validAxis(axis) ? axes_[axis] : 0;
}

}  // namespace engine
