// The launcher's scripted, traced headless runs, through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

using nlohmann::json;

using engine::testing::TracedRun;

// Runs flipside headless with script as its input; the trace on standard output.
TracedRun runScript(const std::string& script, const std::string& extra = "") {
  engine::testing::TempFolder folder;
  return engine::testing::runScript(folder.path() / "profile", script, extra);
}

std::vector<json> events(const TracedRun& run, const std::string& ev) { return run.events(ev); }

TEST(ScriptedRun, StartLeadsToTheGameAfterTheLoadingAnimationAndTheFadeAndSavesOnlyAtTheQuit) {
  TracedRun run = runScript("0.5 tap-widget 246\n4 quit\n");
  ASSERT_EQ(run.exitCode, 0);
  auto scenes = events(run, "scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[0]["to"], "menu");
  EXPECT_EQ(scenes[1]["to"], "game");
  // The tap comes up at about 0.53 s; loading 1.3 s later; half of the 1 s fade.
  EXPECT_NEAR(scenes[1]["t"].get<double>(), 0.53 + 1.3 + 0.5, 0.05);
  // A fresh profile's stamina clock starts with the game; quitting keeps it.
  auto saves = events(run, "save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_NEAR(saves[0]["t"].get<double>(), 4, 0.02);
  auto music = events(run, "music");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0]["op"], "play");
  bool sawFade = false;
  for (const json& state : events(run, "state")) {
    for (const char* field : {"scene", "score", "best", "money", "tili", "fuhuo", "wudi", "skill",
                              "teach", "paused", "pausedBySkill", "panels"}) {
      ASSERT_TRUE(state.contains(field)) << field;
    }
    sawFade = sawFade || state["scene"] == "fade";
  }
  EXPECT_TRUE(sawFade);
  EXPECT_EQ(events(run, "state").back()["scene"], "game");
}

TEST(ScriptedRun, TheSoundSwitchSavesAndTheHostCallsAreTraced) {
  TracedRun run = runScript("0.2 tap-widget 1003077\n0.5 tap-widget 1003074\n0.8 key back\n");
  EXPECT_EQ(run.exitCode, 0);  // the back key calls the host's exit, which ends the run
  auto saves = events(run, "save");
  ASSERT_EQ(saves.size(), 2u) << "the switch, then the exit";
  EXPECT_LT(saves[0]["t"].get<double>(), 0.3);
  EXPECT_GT(saves[1]["t"].get<double>(), 0.8);
  auto music = events(run, "music");
  ASSERT_EQ(music.size(), 2u);
  EXPECT_EQ(music[1]["op"], "pause");
  auto host = events(run, "host");
  ASSERT_EQ(host.size(), 2u);
  EXPECT_EQ(host[0]["call"], "showMoreGame");
  EXPECT_EQ(host[1]["call"], "callGameExit");
}

// The menu takes any key it hears for the back key; the game's keys must only
// tap buttons (none of them is on the menu), so the game goes on.
TEST(ScriptedRun, OnTheMenuOnlyEscapeIsTheBackKey) {
  TracedRun run = runScript("0.2 key jump\n0.3 key down\n0.4 key skill\n0.5 key pause\n1 quit\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(events(run, "host").empty());
  EXPECT_EQ(events(run, "state").back()["scene"], "menu");
}

TEST(ScriptedRun, AMissingWidgetIsAClearErrorLineTheRunGoesOnAndFails) {
  TracedRun run = runScript("0.1 tap-widget 424242\n0.5 quit\n");
  EXPECT_EQ(run.exitCode, 1);
  auto errors = events(run, "error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["line"], 1);
  EXPECT_NEAR(events(run, "state").back()["t"].get<double>(), 0.5, 0.05);
}

TEST(ScriptedRun, ABadScriptIsRefusedBeforeTheRun) {
  for (const char* script :
       {"abc tap 1 2\n", "1 jump\n", "1 tap 5\n", "1 key fly\n", "1 quit now\n"}) {
    TracedRun run = runScript(script);
    EXPECT_NE(run.exitCode, 0) << script;
  }
}

TEST(ScriptedRun, BackgroundHoldsTheGameAndForegroundContinues) {
  TracedRun run = runScript("0.2 tap-widget 246\n3 background\n5 foreground\n6 quit\n");
  ASSERT_EQ(run.exitCode, 0);
  int scoreAtBackground = -1, scoreBeforeForeground = -1;
  for (const json& state : events(run, "state")) {
    double t = state["t"];
    if (t <= 3.02) scoreAtBackground = state["score"];
    if (t < 5) scoreBeforeForeground = state["score"];
  }
  EXPECT_GT(scoreAtBackground, 0);
  EXPECT_EQ(scoreBeforeForeground, scoreAtBackground);
  EXPECT_GT(events(run, "state").back()["score"].get<int>(), scoreAtBackground);
}

// Turning to another window pauses a run as the pause button does; on the
// menu, where there is no pause button, nothing happens.
TEST(ScriptedRun, ALostFocusPausesARunningRunAndLeavesTheMenuBe) {
  TracedRun run = runScript("0.2 focus-lost\n0.5 tap-widget 246\n4 focus-lost\n5 quit\n");
  ASSERT_EQ(run.exitCode, 0);
  bool leftTheMenu = false, pausedBefore = false, pausedAfter = false;
  for (const json& state : events(run, "state")) {
    double t = state["t"];
    bool pause = !state["panels"].empty() && state["panels"][0] == "pause";
    if (t < 0.5) leftTheMenu = leftTheMenu || state["scene"] != "menu";
    if (t > 3 && t < 4) pausedBefore = pausedBefore || pause || state["paused"] == true;
    if (t > 4.1) pausedAfter = pause && state["paused"] == true;
  }
  EXPECT_FALSE(leftTheMenu);
  EXPECT_FALSE(pausedBefore);
  EXPECT_TRUE(pausedAfter);
}

// The skill's one-second hold disables the pause button, but the run goes on
// after it: a focus lost in the hold opens the pause panel the moment the hold
// ends. A focus lost on a tutorial prompt, which holds the run anyway, opens nothing.
struct HeldFocusCase {
  const char* name;
  std::string script;
  std::string extra;
};

void PrintTo(const HeldFocusCase& c, std::ostream* out) { *out << c.name; }

class HeldFocus : public ::testing::TestWithParam<HeldFocusCase> {};

TEST_P(HeldFocus, ALossInTheSkillsHoldPausesTheRunAsTheHoldEnds) {
  TracedRun run = runScript(GetParam().script, GetParam().extra);
  ASSERT_EQ(run.exitCode, 0);
  double skillHeld = -1, skillReleased = -1;
  bool started = false;
  std::vector<double> panelPauses;  // once the run is under way
  for (const json& line : run.lines) {
    if (!line.is_object()) continue;
    const std::string ev = line.value("ev", "");
    const std::string by = line.value("by", "");
    started = started || ev == "start";
    if (ev == "pause" && by == "skill") skillHeld = line["t"];
    if (ev == "resume" && by == "skill") skillReleased = line["t"];
    if (ev == "pause" && by == "panel" && started) panelPauses.push_back(line["t"]);
  }
  ASSERT_GT(skillHeld, 0);
  ASSERT_GT(skillReleased, skillHeld);
  ASSERT_EQ(panelPauses.size(), 1u) << "one pause, for the loss in the hold only";
  EXPECT_EQ(panelPauses[0], skillReleased);
  const json last = events(run, "state").back();
  ASSERT_FALSE(last["panels"].empty());
  EXPECT_EQ(last["panels"][0], "pause");
  EXPECT_EQ(last["paused"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HeldFocus,
    ::testing::Values(
        HeldFocusCase{"NormalRun",
                      "0.5 tap-widget 246\n3 tap-widget 241\n6 key skill\n6.4 focus-lost\n9 quit\n",
                      "--set isFirstGame=false --set tiliCount=3 --set skillCount=1"},
        // The whole tutorial's presses, a focus lost on its first prompt and one
        // in its skill's hold.
        HeldFocusCase{"Tutorial",
                      "0.5 tap-widget 246\n5.3 focus-lost\n5.5 key down\n7.4 key jump\n"
                      "9.1 key jump\n9.7 key jump\n13.4 key skill\n13.7 focus-lost\n16 quit\n",
                      ""}),
    [](const auto& p) { return p.param.name; });

TEST(ScriptedRun, TheTraceFollowsTheRunnerDroppingInAndTheView) {
  TracedRun run = runScript("0.5 tap-widget 246\n3.5 quit\n");  // the tutorial starts at once
  ASSERT_EQ(run.exitCode, 0);
  auto scenes = events(run, "scene");
  ASSERT_EQ(scenes.size(), 2u);
  const double entered = scenes[1]["t"];  // the runner's drop-in starts with the game scene
  int dropping = 0, running = 0;
  for (const json& state : events(run, "state")) {
    if (!state.contains("runner")) continue;
    EXPECT_EQ(state["dead"], false);
    EXPECT_EQ(state["viewY"], 0.0);
    double tau = state["t"].get<double>() - entered;
    double y = state["runnerY"];
    if (state["runner"] == "RUNNER_DROP_FROM_AIR") {
      ++dropping;
      // 650 down to 205 over 0.5 s, easing in; a frame either way.
      auto at = [](double s) {
        return 650 - 445 * (1 - std::cos(std::clamp(s / 0.5, 0.0, 1.0) * std::numbers::pi / 2));
      };
      EXPECT_LE(y, at(tau - 1.0 / 60) + 0.01) << tau;
      EXPECT_GE(y, at(tau + 1.0 / 60) - 0.01) << tau;
      EXPECT_LT(tau, 0.5 + 1.0 / 60);
    } else {
      EXPECT_EQ(state["runner"], "RUNNER_RUN");
      EXPECT_EQ(y, 205.0);
      EXPECT_GT(tau, 0.5 - 1.0 / 60);
      ++running;
    }
  }
  EXPECT_GT(dropping, 8);
  EXPECT_GT(running, 10);
}

TEST(ScriptedRun, TheSameInputGivesTheSameTrace) {
  const char* script = "0.3 tap-widget 246\n2.5 tap 700 300\n3.1 key pause\n4 quit\n";
  TracedRun first = runScript(script);
  TracedRun second = runScript(script);
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_FALSE(first.text.empty());
  EXPECT_EQ(first.text, second.text);  // a diff of the lines on failure
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One scripted session of the menu and the game scene against the trace it
// gave when it was committed, so that a change of behaviour between builds
// shows up as a diff. `make golden` (FLIPSIDE_UPDATE_GOLDEN=1) writes it anew.
TEST(GoldenTrace, TheScriptedSessionGivesTheCommittedTrace) {
  const std::string golden = FLIPSIDE_FIXTURES "/golden/session.trace";
  TracedRun run = runScript(readFile(FLIPSIDE_FIXTURES "/golden/session.script"));
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.text.empty());
  if (const char* update = std::getenv("FLIPSIDE_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(golden, std::ios::binary) << run.text;
    GTEST_SKIP() << "wrote " << golden;
  }
  EXPECT_EQ(run.text, readFile(golden))
      << "the session's trace changed; if that was meant, run `make golden` and commit it";
}

}  // namespace
