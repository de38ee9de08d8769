#include "engine/sdl/virtual_pad.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

VirtualPad::~VirtualPad() { detach(); }

bool VirtualPad::attach() {
  if (device_) return true;
  // SDL gives a virtual joystick of the game controller type a mapping of
  // its buttons and axes in SDL's own order, which makes it a controller.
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
  // Opened as a joystick to set its state; the pump opens it as a controller
  // when SDL's device-added event reaches it.
  device_ = SDL_JoystickOpen(index);
  if (!device_) {
    log::warning("sdl", "the virtual controller could not be opened: %s", SDL_GetError());
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  deliverEvents();
  return true;
}

void VirtualPad::detach() {
  if (!device_) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(device_);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  SDL_JoystickClose(device_);
  device_ = nullptr;
  deliverEvents();
}

void VirtualPad::button(SDL_GameControllerButton button, bool down) {
  if (!attach()) return;
  SDL_JoystickSetVirtualButton(device_, button, down ? 1 : 0);
  deliverEvents();
}

void VirtualPad::axis(SDL_GameControllerAxis axis, float value) {
  if (!attach()) return;
  SDL_JoystickSetVirtualAxis(device_, axis, static_cast<Sint16>(std::lround(value * 32767.0f)));
  deliverEvents();
}

void VirtualPad::deliverEvents() {
  SDL_GameControllerUpdate();
  // Only the controllers' events: the window's own stay for its loop.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION,
                        SDL_CONTROLLERSENSORUPDATE) > 0) {
    deliver_(event);
  }
}

}  // namespace engine
