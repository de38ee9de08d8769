#include "engine/sdl/virtual_pad.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

VirtualPad::~VirtualPad() { detach(); }

bool VirtualPad::attach() {
  if (device_) return true;
  // A virtual joystick of the game controller type carries SDL's mapping of
  // its own buttons and axes in SDL's order, so SDL opens it as a controller.
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "flipside virtual controller";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    log::warning("sdl", "the virtual controller could not be attached: %s", SDL_GetError());
    return false;
  }
  // Opened as a joystick to set its state; the pad opens it as a controller
  // when SDL's device-added event reaches it.
  device_ = SDL_JoystickOpen(index);
  if (!device_) {
    log::warning("sdl", "the virtual controller could not be opened: %s", SDL_GetError());
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  id_ = SDL_JoystickInstanceID(device_);
  return true;
}

void VirtualPad::detach() {
  if (!device_) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  SDL_JoystickClose(device_);
  device_ = nullptr;
  id_ = -1;
  waiting_.clear();
  sent_.reset();
}

void VirtualPad::button(SDL_GameControllerButton button, bool down) {
  if (!attach()) return;
  waiting_.push_back({false, button, down ? 1.0f : 0.0f});
}

void VirtualPad::axis(SDL_GameControllerAxis axis, float value) {
  if (!attach()) return;
  waiting_.push_back({true, axis, value});
}

bool VirtualPad::heard(const Change& change) const {
  if (change.isAxis) {
    // SDL's whole steps of 1/32767.
    return std::abs(pad_.axisValue(static_cast<SDL_GameControllerAxis>(change.which)) -
                    change.value) < 1e-4f;
  }
  return pad_.isHeld(static_cast<SDL_GameControllerButton>(change.which)) == (change.value != 0);
}

void VirtualPad::flush() {
  if (!device_ || !pad_.isOpen(id_)) return;
  if (sent_ && !heard(*sent_)) return;
  sent_.reset();
  if (waiting_.empty()) return;
  const Change change = waiting_.front();
  waiting_.pop_front();
  if (change.isAxis) {
    SDL_JoystickSetVirtualAxis(device_, change.which,
                               static_cast<Sint16>(std::lround(change.value * 32767.0f)));
  } else {
    SDL_JoystickSetVirtualButton(device_, change.which, change.value != 0 ? 1 : 0);
  }
  sent_ = change;
}

}  // namespace engine
