#pragma once
// Game controllers as the game hears them: SDL's game controller events (the
// controllers opened as they come and closed as they go), or a script's
// buttons and stick entering at the same two functions.

#include <SDL2/SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

// One controller input the pad acted on: a button's edge, or the left stick
// crossing into a direction or back to the middle.
struct PadHeard {
  enum class Kind { ButtonDown, ButtonUp, Axis };
  Kind kind = Kind::ButtonDown;
  SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;  // ButtonDown, ButtonUp
  SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;        // Axis
  float value = 0;                                                  // Axis: -1 to 1
};

struct PadHooks {
  // Every input the pad acts on, before it acts.
  std::function<void(const PadHeard&)> heard;
  // A button went down (a held one is not pressed again), or the left stick
  // was pushed up or down past its threshold: the stick presses the D-pad's
  // up or down.
  std::function<void(SDL_GameControllerButton)> pressed;
};

// SDL's name of a button or an axis ("a", "dpup", "lefty"), and back; the
// names of SDL_GameControllerGetStringForButton.
std::optional<SDL_GameControllerButton> padButtonNamed(const std::string& name);
std::optional<SDL_GameControllerAxis> padAxisNamed(const std::string& name);
const char* padButtonName(SDL_GameControllerButton button);
const char* padAxisName(SDL_GameControllerAxis axis);

class PadInput {
 public:
  // How far the stick must go to press (out of 1), and how far back it must
  // come before it can press again: a stick resting near the threshold does
  // not chatter.
  static constexpr float kPressAt = 0.5f;
  static constexpr float kReleaseAt = 0.3f;

  explicit PadInput(PadHooks hooks = {});
  ~PadInput();
  PadInput(const PadInput&) = delete;
  PadInput& operator=(const PadInput&) = delete;

  // Starts SDL's game controller subsystem: its own mapping database, plus
  // the mappings of SDL_GAMECONTROLLERCONFIG (and the file that
  // SDL_GAMECONTROLLERCONFIG_FILE names), which SDL reads as it starts. The
  // controllers already plugged in arrive as device-added events. False
  // (logged) when it cannot start: the game plays on without controllers.
  bool startDevices();
  // Takes a controller event (device added or removed, button, axis); false
  // for any other event.
  bool handle(const SDL_Event& event);
  // Where a controller's button and axis events enter, from SDL or a script.
  void button(SDL_GameControllerButton button, bool down);
  void axis(SDL_GameControllerAxis axis, float value);

  bool isHeld(SDL_GameControllerButton button) const;
  // The last value the axis reported, 0 before any.
  float axisValue(SDL_GameControllerAxis axis) const;
  // The controllers open now, by joystick instance id.
  size_t openCount() const { return open_.size(); }
  bool isOpen(SDL_JoystickID id) const { return open_.count(id) != 0; }
  PadHooks& hooks() { return hooks_; }

 private:
  enum class Stick { Middle, Up, Down };
  void openDevice(int deviceIndex);
  void closeDevice(SDL_JoystickID id);

  PadHooks hooks_;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
  bool held_[SDL_CONTROLLER_BUTTON_MAX] = {};
  float axes_[SDL_CONTROLLER_AXIS_MAX] = {};
  Stick stick_ = Stick::Middle;
  bool started_ = false;
};

}  // namespace engine
