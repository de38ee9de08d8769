#pragma once
// A controller made by the program itself: SDL's virtual joystick of the
// game controller type, which SDL opens as a game controller. A script
// played in a window presses its buttons, and SDL's own controller events
// carry each change to the pump as a real controller's would, at once, so
// that the change lands in the step the script made it in, as it does
// headless.

#include <SDL2/SDL.h>

#include <functional>

namespace engine {

class VirtualPad {
 public:
  // Where SDL's controller events go (the window's pump).
  using Deliver = std::function<void(const SDL_Event&)>;
  explicit VirtualPad(Deliver deliver) : deliver_(std::move(deliver)) {}
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Plugs the controller in; true when SDL took it (or it already was).
  bool attach();
  // Pulls it out again.
  void detach();
  bool attached() const { return device_ != nullptr; }
  // The controller's button goes down or up, its axis to value (-1 to 1);
  // plugged in first when it is not.
  void button(SDL_GameControllerButton button, bool down);
  void axis(SDL_GameControllerAxis axis, float value);

 private:
  // Has SDL read the controller and hands on the events that made.
  void deliverEvents();

  Deliver deliver_;
  SDL_Joystick* device_ = nullptr;
};

}  // namespace engine
