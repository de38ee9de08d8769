#pragma once
// A controller made by the program itself: SDL's virtual joystick, given a
// mapping so that SDL opens it as a game controller. A script played in a
// window presses its buttons, and SDL's own events bring them to the pad as
// a real controller's would.

#include <SDL2/SDL.h>

#include <deque>
#include <optional>

#include "engine/sdl/pad_input.h"

namespace engine {

class VirtualPad {
 public:
  // pad (the window's, which hears SDL's events) must outlive this one.
  explicit VirtualPad(const PadInput& pad) : pad_(pad) {}
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Plugs the controller in; true when SDL took it (or it already was).
  bool attach();
  // Pulls it out again.
  void detach();
  bool attached() const { return device_ != nullptr; }
  // The controller's button goes down or up, its axis to value (-1 to 1).
  // Attaches first. SDL reads the controller once per event pump, so each
  // change waits until the pad has opened the controller and heard the change
  // before: a press and its release never meet within one reading.
  void button(SDL_GameControllerButton button, bool down);
  void axis(SDL_GameControllerAxis axis, float value);
  // Hands SDL the changes the pad is ready for; call before every step.
  void flush();

 private:
  struct Change {
    bool isAxis;
    int which;    // the button or the axis
    float value;  // 1 or 0 for a button
  };
  // The pad has what change says: the button held or not, the axis there.
  bool heard(const Change& change) const;

  const PadInput& pad_;
  SDL_Joystick* device_ = nullptr;
  SDL_JoystickID id_ = -1;
  std::deque<Change> waiting_;
  std::optional<Change> sent_;  // handed to SDL, not heard yet
};

}  // namespace engine
