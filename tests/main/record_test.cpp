// Recorded games: the recorder's file read back by the script reader, each
// input replayed in the frame it was recorded in; the new script lines and
// their errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/sdl/input_pump.h"
#include "engine/sdl/virtual_pad.h"
#include "launcher/recorder.h"
#include "launcher/script.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"

namespace flipside {
namespace {

using Kind = engine::HeardInput::Kind;
// A sixtieth has no exact binary form, so recording and replay both compute a step's time as the
// step number times this one constant. The same step then gives the very same double on both
// sides, with no drift from adding frames up.
constexpr double kFrame = 1.0 / 60;

// A bad script does not throw here: the error comes back inside the ScriptParse, so callers check
// ok() before they use the actions.
ScriptParse parseText(const std::string& text) {
  std::istringstream in(text);
  return parseScript(in, "test");
}

// One input and the step it belongs to. Inputs that share a step, such as the two touches of step
// 1, must also come back in the order they are listed.
struct Recorded {
  engine::HeardInput input;
  int frame;  // the step (from 0) that takes it in
};

// Inputs with awkward floats and every kind the pump hears, spread over frames
// whose seconds do not add up exactly in binary.
const std::vector<Recorded> kGame = {
    {{.kind = Kind::Touch, .phase = engine::TouchPhase::Began, .point = {479.9f, 0.1f}}, 0},
    {{.kind = Kind::Touch, .phase = engine::TouchPhase::Moved, .point = {1.0f / 3, 539.99f}}, 1},
    {{.kind = Kind::Touch, .phase = engine::TouchPhase::Ended, .point = {480, 270}}, 1},
    {{.kind = Kind::KeyDown, .key = engine::KeyCode::Space}, 7},
    {{.kind = Kind::KeyUp, .key = engine::KeyCode::Space}, 13},
    {{.kind = Kind::Pad,
      .pad = {.kind = engine::PadHeard::Kind::ButtonDown, .button = SDL_CONTROLLER_BUTTON_A}},
     20},
    {{.kind = Kind::Pad,
      .pad = {.kind = engine::PadHeard::Kind::ButtonUp, .button = SDL_CONTROLLER_BUTTON_DPAD_DOWN}},
     21},
    {{.kind = Kind::Pad,
      .pad = {.kind = engine::PadHeard::Kind::Axis,
              .axis = SDL_CONTROLLER_AXIS_LEFTY,
              .value = -1.0f / 3}},
     22},
    {{.kind = Kind::KeyDown, .key = engine::KeyCode::Up}, 4321},
    {{.kind = Kind::KeyDown, .key = engine::KeyCode::Back}, 4321},
    {{.kind = Kind::KeyUp, .key = engine::KeyCode::Back}, 4322},
    {{.kind = Kind::Background}, 99999},
    {{.kind = Kind::Foreground}, 99999},
    {{.kind = Kind::FocusLost}, 99999},
    // A key caught for a setting, by a name with a space in it.
    {{.kind = Kind::KeySym, .sym = SDLK_LSHIFT}, 99999},
};

// Writes kGame through a real Recorder and returns the file's text. A failed open is noted with
// EXPECT and an empty string, since gtest's ASSERT macros cannot be used in a function that
// returns a value.
std::string recordGame(const std::filesystem::path& file, int endFrame) {
  std::string error;
  auto recorder = Recorder::open(file.string(), 1'234'567'890'123, kFrame, error);
  EXPECT_TRUE(recorder) << error;
  if (!recorder) return {};
  for (const Recorded& r : kGame) recorder->heard(r.input, r.frame * kFrame);
  recorder->end(endFrame * kFrame);
  // The recorder is destroyed before the file is opened for reading, so the text read back is the
  // finished recording and not one still being written.
  recorder.reset();
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Record, AGameReadsBackAsItsInputsEachInTheFrameThatTookItIn) {
  engine::testing::TempFolder folder;
  // The end lies after the last step: steps run from 0 to 100002, and the end time is 100003 *
  // kFrame. The quit is expected in step 100002, because a quit due at 100003 would fall outside
  // the replay loop.
  const int endFrame = 100003;
  std::string text = recordGame(folder.path() / "game.script", endFrame);
  ScriptParse parsed = parseText(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error << "\n" << text;
  // The start time needs more than 32 bits, so a value cut to an int on the way would show here.
  EXPECT_EQ(parsed.epochMs, 1'234'567'890'123);
  // The 15 inputs and the quit that end() adds make 16 actions. The epoch is kept in epochMs and
  // is not counted among them.
  ASSERT_EQ(parsed.actions.size(), kGame.size() + 1);

  // Replayed by the script player, step after step, as a run does.
  engine::testing::StageHarness h;
  std::vector<std::string> done;
  int step = 0;
  // Captures step by reference, so each entry carries the step running when the action is carried
  // out, not the one current when the lambda was made.
  auto note = [&](const std::string& what) { done.push_back(std::to_string(step) + " " + what); };
  ScriptTarget target;
  target.moveKey = [&](engine::KeyCode key, bool down) {
    note(std::string(down ? "down " : "up ") + scriptKeyName(key));
  };
  target.padButton = [&](SDL_GameControllerButton button, bool down) {
    note(std::string(down ? "pad down " : "pad up ") + engine::padButtonName(button));
  };
  // Values are kept beside the log as floats, because putting them into its text would round them
  // and hide a lost digit.
  std::vector<float> axisValues;
  target.padAxis = [&](SDL_GameControllerAxis axis, float value) {
    note(std::string("pad axis ") + engine::padAxisName(axis));
    axisValues.push_back(value);
  };
  target.background = [&] { note("background"); };
  target.foreground = [&] { note("foreground"); };
  target.focusLost = [&] { note("focus lost"); };
  target.quit = [&] { note("quit"); };
  target.pressKeySym = [&](int32_t sym) { note(std::string("keysym ") + SDL_GetKeyName(sym)); };
  PendingTaps taps;
  ScriptPlayer player(parsed.actions, target, taps);
  std::vector<engine::Touch> touches;
  auto* listener = engine::TouchListener::create();
  listener->onBegan = [&](const engine::Touch& t) {
    touches.push_back(t);
    note("touch");
    return true;
  };
  listener->onMoved = [&](const engine::Touch& t) {
    touches.push_back(t);
    note("touch");
  };
  listener->onEnded = [&](const engine::Touch& t) {
    touches.push_back(t);
    note("touch");
  };
  h.stage().input().addListener(listener, h.scene());
  // The player acts before the frame runs, so an action noted under a step is taken in by that
  // same step. The bound on endFrame stops the loop if an action never comes due; the comparison
  // below then shows which one is absent.
  for (; step < endFrame && !player.done(); ++step) {
    player.beforeStep(h.stage(), step * kFrame);
    h.frames(1);
  }
  std::vector<std::string> expected = {
      "0 touch",          "1 touch",          "1 touch",          "7 down jump",
      "13 up jump",       "20 pad down a",    "21 pad up dpdown", "22 pad axis lefty",
      "4321 down up",     "4321 down back",   "4322 up back",     "99999 background",
      "99999 foreground", "99999 focus lost", "99999 keysym Left Shift", "100002 quit",
  };
  EXPECT_EQ(done, expected);
  ASSERT_EQ(touches.size(), 3u);
  // The touches are the first three entries of kGame, so one index serves both lists. The
  // comparison is exact on purpose: 1.0f / 3 survives only if the file holds enough digits to give
  // the same float back.
  for (int i = 0; i < 3; ++i) {
    // The very floats that were heard.
    EXPECT_EQ(touches[i].location.x, kGame[i].input.point.x) << i;
    EXPECT_EQ(touches[i].location.y, kGame[i].input.point.y) << i;
  }
  EXPECT_EQ(axisValues, std::vector<float>{-1.0f / 3});
}

// A controller played through SDL's own path (a virtual one, its events into
// a window's pump) is written down as the pump heard it, and the recording
// replayed into another pump presses the same buttons in the same steps.
TEST(Record, AControllerPlayedThroughSdlReplaysToTheSamePressesInTheSameSteps) {
  engine::testing::TempFolder folder;
  const std::filesystem::path file = folder.path() / "pad.script";
  std::string error;
  std::unique_ptr<Recorder> recorder = Recorder::open(file.string(), 0, kFrame, error);
  ASSERT_TRUE(recorder) << error;
  int step = 0;
  // The first list is filled by the live controller, the second by the replay.
  std::vector<std::string> presses[2];
  // Makes a hook that appends to the given list. It holds references to the list and to step, so
  // both have to outlive the pump that calls it.
  auto pressesInto = [&](std::vector<std::string>& list) {
    return [&list, &step](SDL_GameControllerButton b) {
      list.push_back(std::to_string(step) + " " + engine::padButtonName(b));
    };
  };

  engine::testing::StageHarness played;
  engine::PumpHooks hooks;
  hooks.heard = [&](const engine::HeardInput& input) { recorder->heard(input, step * kFrame); };
  hooks.padToButton = pressesInto(presses[0]);
  engine::InputPump pump(played.stage(), hooks);
  ASSERT_TRUE(pump.pad().startDevices()) << SDL_GetError();
  {
    // The controller lives in a block of its own. Its events reach the pump, whose heard hook
    // dereferences the recorder, so it has to be gone before the recorder is reset below.
    engine::VirtualPad controller([&](const SDL_Event& e) { pump.handle(e, {960, 540}); });
    // Each key is the step before which the move is made. A step can have only one entry, so the
    // two events of step 12 share a lambda.
    const std::map<int, std::function<void()>> game = {
        {2, [&] { controller.button(SDL_CONTROLLER_BUTTON_A, true); }},
        {3, [&] { controller.button(SDL_CONTROLLER_BUTTON_A, false); }},
        {5, [&] { controller.axis(SDL_CONTROLLER_AXIS_LEFTY, -0.9f); }},
        {6, [&] { controller.axis(SDL_CONTROLLER_AXIS_LEFTY, -0.45f); }},  // still up
        {8, [&] { controller.axis(SDL_CONTROLLER_AXIS_LEFTY, 0.1f); }},
        {9, [&] { controller.axis(SDL_CONTROLLER_AXIS_LEFTY, 0.75f); }},
        {12,
         [&] {  // down and up within one step
           controller.button(SDL_CONTROLLER_BUTTON_X, true);
           controller.button(SDL_CONTROLLER_BUTTON_X, false);
         }},
        {13, [&] { controller.button(SDL_CONTROLLER_BUTTON_B, true); }},
        {14, [&] { controller.detach(); }},  // pulled out with B held
        {16, [&] { controller.button(SDL_CONTROLLER_BUTTON_START, true); }},  // plugged in again
    };
    // Counts with the outer step instead of a new variable, because the hooks stamp both the
    // recording and the presses with it.
    for (step = 0; step < 20; ++step) {
      if (auto move = game.find(step); move != game.end()) move->second();
      played.frames(1);
    }
  }
  recorder->end(step * kFrame);
  recorder.reset();
  // Releases leave no entry. The stick appears under D-pad names: -0.9 gives dpup, -0.45 adds
  // nothing, and after the return to 0.1 the 0.75 gives dpdown.
  EXPECT_EQ(presses[0],
            (std::vector<std::string>{"2 a", "5 dpup", "9 dpdown", "12 x", "13 b", "16 start"}));

  std::ifstream in(file);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  ScriptParse parsed = parseText(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error << "\n" << text;
  engine::testing::StageHarness replayed;
  engine::PumpHooks replayHooks;
  replayHooks.padToButton = pressesInto(presses[1]);
  engine::InputPump replayPump(replayed.stage(), replayHooks);
  ScriptTarget target;
  // The replay hands buttons and axis values straight to the pump's pad, without SDL events or a
  // device. The raw axis values were recorded, so this pump has to work out the stick's presses
  // again by itself.
  target.padButton = [&](SDL_GameControllerButton b, bool down) {
    replayPump.pad().button(b, down);
  };
  target.padAxis = [&](SDL_GameControllerAxis a, float v) { replayPump.pad().axis(a, v); };
  PendingTaps taps;
  ScriptPlayer player(parsed.actions, target, taps);
  for (step = 0; step < 20; ++step) {
    player.beforeStep(replayed.stage(), step * kFrame);
    replayed.frames(1);
  }
  EXPECT_EQ(presses[1], presses[0]) << text;
}

TEST(Record, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
  std::string error;
  // The parent folder does not exist, so opening fails whatever rights the test runs with.
  EXPECT_FALSE(Recorder::open("/nonexistent/folder/game.script", 0, kFrame, error));
  EXPECT_NE(error.find("/nonexistent/folder/game.script"), std::string::npos) << error;
}

TEST(Record, TheLinesOfARecordingAreCheckedLikeAnyOther) {
  struct Case {
    const char* script;
    // A piece of the expected message, searched for anywhere in the error.
    const char* says;
  };
  // Some rows sit at an edge. The 17-digit epoch fits in 64 bits and is still refused, so the
  // limit is narrower than the type. The nan row matters because every ordered comparison with nan
  // is false, and a check for below -1 or above 1 alone would let it pass.
  const Case cases[] = {
      {"0 epoch\n", "epoch needs a whole number"},
      {"0 epoch -5\n", "epoch needs a whole number"},
      {"0 epoch 1.5\n", "epoch needs a whole number"},
      {"0 epoch 99999999999999999\n", "epoch needs a whole number"},
      {"1 epoch 5\n", "once, at time 0"},
      {"0 epoch 5\n0 epoch 6\n", "once, at time 0"},
      {"0 epoch 5 6\n", "unexpected '6'"},
      {"1 press fly\n", "unknown key 'fly'"},
      {"1 release\n", "unknown key ''"},
      {"1 move 5\n", "move needs 2 numbers"},
      {"1 pad z\n", "unknown controller button 'z'"},
      {"1 pad-press\n", "unknown controller button ''"},
      {"1 pad-release st\n", "unknown controller button 'st'"},  // a prefix is not a name
      {"1 pad lefty\n", "unknown controller button 'lefty'"},
      {"1 pad a b\n", "unexpected 'b'"},
      {"1 pad-axis up 0\n", "unknown controller axis 'up'"},
      {"1 pad-axis a 0\n", "unknown controller axis 'a'"},
      {"1 pad-axis lefty\n", "from -1 to 1"},
      {"1 pad-axis lefty 1.5\n", "from -1 to 1"},
      {"1 pad-axis lefty nan\n", "from -1 to 1"},
      {"1 pad-axis leftx -0.5 2\n", "unexpected '2'"},
  };
  for (const Case& c : cases) {
    ScriptParse parsed = parseText(c.script);
    EXPECT_FALSE(parsed.ok()) << c.script;
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << c.script << parsed.error;
  }
  // The counterpart to the table: a script with no epoch line is valid and leaves epochMs unset.
  ScriptParse none = parseText("1 key up\n");
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_FALSE(none.epochMs);
  EXPECT_EQ(none.actions[0].key, engine::KeyCode::Up);
}

}  // namespace
}  // namespace flipside
