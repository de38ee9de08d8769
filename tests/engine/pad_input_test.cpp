// Game controllers: the left stick's presses with their hysteresis, held
// buttons, SDL's names, and controllers plugged in and out through SDL's own
// path (a virtual controller on the dummy video driver).
#include "engine/sdl/pad_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/sdl/virtual_pad.h"

namespace engine {
namespace {

// What a pad pressed, by SDL's names.
struct Presses {
  std::vector<std::string> pressed;
  std::vector<PadHeard> heard;
  PadHooks hooks() {
    return {[this](const PadHeard& h) { heard.push_back(h); },
            [this](SDL_GameControllerButton b) { pressed.push_back(padButtonName(b)); }};
  }
};

struct StickCase {
  const char* name;
  SDL_GameControllerAxis axis;
  std::vector<float> values;
  std::vector<std::string> pressed;
};

void PrintTo(const StickCase& c, std::ostream* out) { *out << c.name; }

class Stick : public ::testing::TestWithParam<StickCase> {};

TEST_P(Stick, PressesOncePerCrossingOfItsThreshold) {
  Presses got;
  PadInput pad(got.hooks());
  for (float v : GetParam().values) pad.axis(GetParam().axis, v);
  EXPECT_EQ(got.pressed, GetParam().pressed);
}

constexpr auto kLeftY = SDL_CONTROLLER_AXIS_LEFTY;
INSTANTIATE_TEST_SUITE_P(
    Pad, Stick,
    ::testing::Values(
        StickCase{"HeldUpPressesOnce", kLeftY, {-0.6f, -1, -0.9f, -1}, {"dpup"}},
        StickCase{"DownPressesTheDpadsDown", kLeftY, {0.7f}, {"dpdown"}},
        StickCase{"BackToTheMiddleArmsItAgain", kLeftY, {-0.8f, -0.2f, -0.8f}, {"dpup", "dpup"}},
        StickCase{"RestingNearTheThresholdDoesNotChatter",
                  kLeftY,
                  {-0.55f, -0.45f, -0.6f, -0.35f, -0.5f},
                  {"dpup"}},
        StickCase{"StraightFromUpToDown", kLeftY, {-1, 1}, {"dpup", "dpdown"}},
        StickCase{"SmallMovesPressNothing", kLeftY, {0.45f, -0.45f, 0.2f}, {}},
        StickCase{"SidewaysPressesNothing", SDL_CONTROLLER_AXIS_LEFTX, {-1, 1}, {}},
        StickCase{"ValuesOffTheScaleAreIgnored", kLeftY, {-2, NAN, 3}, {}}),
    [](const auto& p) { return p.param.name; });

TEST(Pad, AHeldButtonPressesOnceAndEveryEdgeIsHeard) {
  Presses got;
  PadInput pad(got.hooks());
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pad.button(SDL_CONTROLLER_BUTTON_A, true);  // still held: no second press
  EXPECT_TRUE(pad.isHeld(SDL_CONTROLLER_BUTTON_A));
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pad.button(SDL_CONTROLLER_BUTTON_INVALID, true);
  pad.button(SDL_CONTROLLER_BUTTON_MAX, true);
  EXPECT_EQ(got.pressed, (std::vector<std::string>{"a", "a"}));
  ASSERT_EQ(got.heard.size(), 3u);
  EXPECT_EQ(got.heard[1].kind, PadHeard::Kind::ButtonUp);
}

TEST(Pad, NamesAreSdlsWholeNames) {
  EXPECT_EQ(padButtonNamed("start"), SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(padButtonNamed("dpdown"), SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(padAxisNamed("lefty"), SDL_CONTROLLER_AXIS_LEFTY);
  for (const char* name : {"", "st", "A", "lefty", "start "}) {
    EXPECT_FALSE(padButtonNamed(name)) << name;
  }
  for (const char* name : {"", "left", "a", "LEFTY"}) EXPECT_FALSE(padAxisNamed(name)) << name;
}

TEST(Pad, ControllersComeAndGoWhileItRunsAndNoneIsLeftBehind) {
  Presses got;
  PadInput pad(got.hooks());
  ASSERT_TRUE(pad.startDevices()) << SDL_GetError();
  const size_t before = pad.openCount();  // a real controller may be plugged in
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    got = {};
    pad.hooks() = got.hooks();
    // SDL's own path: the virtual controller's state, SDL's reading of it,
    // its controller events.
    VirtualPad controller([&pad](const SDL_Event& event) { pad.handle(event); });
    ASSERT_TRUE(controller.attach());
    EXPECT_EQ(pad.openCount(), before + 1);
    // Down and up in one go: each edge still reaches the pad.
    controller.button(SDL_CONTROLLER_BUTTON_B, true);
    controller.button(SDL_CONTROLLER_BUTTON_B, false);
    controller.axis(kLeftY, -1);
    controller.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(got.pressed, (std::vector<std::string>{"b", "dpup", "a"}));
    EXPECT_TRUE(pad.isHeld(SDL_CONTROLLER_BUTTON_A));
    // Pulled out with A held and the stick up: it lets go of both, and a
    // recording hears it let go.
    const size_t heardBefore = got.heard.size();
    controller.detach();
    EXPECT_EQ(pad.openCount(), before);
    EXPECT_FALSE(pad.isHeld(SDL_CONTROLLER_BUTTON_A));
    EXPECT_EQ(pad.axisValue(kLeftY), 0);
    std::vector<std::string> letGo;
    for (size_t i = heardBefore; i < got.heard.size(); ++i) {
      const PadHeard& h = got.heard[i];
      letGo.push_back(h.kind == PadHeard::Kind::Axis ? padAxisName(h.axis)
                                                     : padButtonName(h.button));
    }
    std::sort(letGo.begin(), letGo.end());
    EXPECT_EQ(letGo, (std::vector<std::string>{"a", "lefty"}));
  }
}

}  // namespace
}  // namespace engine
