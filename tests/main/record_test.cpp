// Recorded games: the recorder's file read back by the script reader, each
// input replayed in the frame it was recorded in; the new script lines and
// their errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "recorder.h"
#include "script.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"

namespace flipside {
namespace {

using Kind = engine::HeardInput::Kind;
constexpr double kFrame = 1.0 / 60;

ScriptParse parseText(const std::string& text) {
  std::istringstream in(text);
  return parseScript(in, "test");
}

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
    {{.kind = Kind::KeyDown, .key = engine::KeyCode::Up}, 4321},
    {{.kind = Kind::KeyDown, .key = engine::KeyCode::Back}, 4321},
    {{.kind = Kind::KeyUp, .key = engine::KeyCode::Back}, 4322},
    {{.kind = Kind::Background}, 99999},
    {{.kind = Kind::Foreground}, 99999},
    {{.kind = Kind::FocusLost}, 99999},
    // A key caught for a setting, by a name with a space in it.
    {{.kind = Kind::KeySym, .sym = SDLK_LSHIFT}, 99999},
};

std::string recordGame(const std::filesystem::path& file, int endFrame) {
  std::string error;
  auto recorder = Recorder::open(file.string(), 1'234'567'890'123, kFrame, error);
  EXPECT_TRUE(recorder) << error;
  if (!recorder) return {};
  for (const Recorded& r : kGame) recorder->heard(r.input, r.frame * kFrame);
  recorder->end(endFrame * kFrame);
  recorder.reset();
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Record, AGameReadsBackAsItsInputsEachInTheFrameThatTookItIn) {
  engine::testing::TempFolder folder;
  const int endFrame = 100003;
  std::string text = recordGame(folder.path() / "game.script", endFrame);
  ScriptParse parsed = parseText(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error << "\n" << text;
  EXPECT_EQ(parsed.epochMs, 1'234'567'890'123);
  ASSERT_EQ(parsed.actions.size(), kGame.size() + 1);

  // Replayed by the script player, step after step, as a run does.
  engine::testing::StageHarness h;
  std::vector<std::string> done;
  int step = 0;
  auto note = [&](const std::string& what) { done.push_back(std::to_string(step) + " " + what); };
  ScriptTarget target;
  target.moveKey = [&](engine::KeyCode key, bool down) {
    note(std::string(down ? "down " : "up ") + scriptKeyName(key));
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
  for (; step < endFrame && !player.done(); ++step) {
    player.beforeStep(h.stage(), step * kFrame);
    h.frames(1);
  }
  std::vector<std::string> expected = {
      "0 touch",          "1 touch",          "1 touch",          "7 down jump",
      "13 up jump",       "4321 down up",     "4321 down back",   "4322 up back",
      "99999 background", "99999 foreground", "99999 focus lost", "99999 keysym Left Shift",
      "100002 quit",
  };
  EXPECT_EQ(done, expected);
  ASSERT_EQ(touches.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The very floats that were heard.
    EXPECT_EQ(touches[i].location.x, kGame[i].input.point.x) << i;
    EXPECT_EQ(touches[i].location.y, kGame[i].input.point.y) << i;
  }
}

TEST(Record, AFileThatCannotBeWrittenIsRefusedWithTheReason) {
  std::string error;
  EXPECT_FALSE(Recorder::open("/nonexistent/folder/game.script", 0, kFrame, error));
  EXPECT_NE(error.find("/nonexistent/folder/game.script"), std::string::npos) << error;
}

TEST(Record, TheLinesOfARecordingAreCheckedLikeAnyOther) {
  struct Case {
    const char* script;
    const char* says;
  };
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
  };
  for (const Case& c : cases) {
    ScriptParse parsed = parseText(c.script);
    EXPECT_FALSE(parsed.ok()) << c.script;
    EXPECT_NE(parsed.error.find(c.says), std::string::npos) << c.script << parsed.error;
  }
  ScriptParse none = parseText("1 key up\n");
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_FALSE(none.epochMs);
  EXPECT_EQ(none.actions[0].key, engine::KeyCode::Up);
}

}  // namespace
}  // namespace flipside
