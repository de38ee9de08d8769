// Whole runs through the real binary, driven by scripts and the desktop's
// keys, read back from the trace; and setting up the profile they start on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

using engine::testing::runFlipside;
using engine::testing::runScript;
using engine::testing::TempFolder;
using engine::testing::TracedRun;
using nlohmann::json;

constexpr double kFrame = 1.0 / 60;

std::string profileOf(const TempFolder& folder) { return (folder.path() / "profile").string(); }

json showProfile(const TempFolder& folder) {
  TracedRun shown = runFlipside("--profile-dir " + profileOf(folder) + " --show-profile");
  return json::parse(shown.text, nullptr, false);
}

bool hasPanel(const json& state, const char* panel) {
  const json& panels = state["panels"];
  return std::find(panels.begin(), panels.end(), panel) != panels.end();
}

// The first state line written after t. An event carries the time its step
// began, a state line the time its step ended: the state after an event at t
// is the first one later than t.
json stateAt(const TracedRun& run, double t) {
  for (const json& state : run.events("state")) {
    if (state["t"].get<double>() > t + 1e-6) return state;
  }
  return {};
}

// A player past the tutorial with 3 stamina starts a run and presses nothing:
// the start panel, the start animation, one stamina spent, the track moving,
// a death at the first hazard, the revive panel with the run's score as the
// best, one save then and none other, and a replay to the start panel at 0.
TEST(PlayedScript, AStartADeathTheRevivePanelAndAReplay) {
  TempFolder folder;
  TracedRun run =
      runScript(folder.path() / "profile", "0.3 key enter\n3 key enter\n12 key enter\n14 quit\n",
                "--set isFirstGame=false --set tiliCount=3");
  ASSERT_EQ(run.exitCode, 0);
  json waiting = stateAt(run, 2.9);
  ASSERT_EQ(waiting["scene"], "game");
  EXPECT_TRUE(hasPanel(waiting, "start"));
  EXPECT_EQ(waiting["tili"], 3);

  auto stamina = run.events("stamina");
  ASSERT_EQ(stamina.size(), 1u);
  EXPECT_EQ(stamina[0]["count"], 2);
  auto starts = run.events("start");
  ASSERT_EQ(starts.size(), 1u);
  const double started = starts[0]["t"];
  // The key's tap comes up a frame after it goes down; spent 0.7 s on, started 1.2 s on.
  EXPECT_NEAR(stamina[0]["t"].get<double>(), 3 + kFrame + 0.7, 1.5 * kFrame);
  EXPECT_NEAR(started, 3 + kFrame + 1.2, 1.5 * kFrame);
  EXPECT_LT(stateAt(run, started + 1)["trackX"].get<double>(), -300) << "the track moves";

  auto deaths = run.events("die");
  ASSERT_EQ(deaths.size(), 1u);
  for (const json& contact : run.events("contact")) {
    if (contact["rule"] == "coin") continue;
    EXPECT_EQ(contact["rule"], "die") << "the first hazard met kills";
    break;
  }
  auto saves = run.events("save");
  ASSERT_EQ(saves.size(), 1u) << "the revive panel's save, and no other";
  const double saved = saves[0]["t"];
  json dead = stateAt(run, saved);
  EXPECT_TRUE(hasPanel(dead, "revive"));
  EXPECT_FALSE(hasPanel(stateAt(run, saved - 2 * kFrame), "revive"));
  EXPECT_GT(dead["score"].get<int>(), 0);
  EXPECT_EQ(dead["best"], dead["score"]);
  EXPECT_EQ(dead["dead"], true);

  auto replays = run.events("replay");
  ASSERT_EQ(replays.size(), 1u);
  json after = stateAt(run, replays[0]["t"].get<double>() + 0.5);
  EXPECT_TRUE(hasPanel(after, "start"));
  EXPECT_FALSE(hasPanel(after, "revive"));
  EXPECT_EQ(after["score"], 0);
  EXPECT_EQ(after["best"], dead["score"]);
  EXPECT_EQ(after["tili"], 2);
}

// R and Enter act on the buttons they stand for, and only while those are up.
TEST(PlayedScript, TheKeysPressOnlyTheButtonsOnScreen) {
  TempFolder folder;
  TracedRun run = runScript(folder.path() / "profile",
                            "0.3 key enter\n"
                            "3 key revive\n"    // the start panel has no revive
                            "3.2 key enter\n"   // start
                            "5 key enter\n"     // running: nothing to start or replay
                            "9 key revive\n"    // the revive panel: one revive held
                            "40 key revive\n"   // none left
                            "40.5 key enter\n"  // replay
                            "42 quit\n",
                            "--set isFirstGame=false --set tiliCount=3 --set fuhuocount=1");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.events("start").size(), 1u);
  auto revives = run.events("revive");
  ASSERT_EQ(revives.size(), 1u);
  EXPECT_NEAR(revives[0]["t"].get<double>(), 9 + kFrame, 1.5 * kFrame);
  EXPECT_EQ(run.events("die").size(), 2u);
  auto replays = run.events("replay");
  ASSERT_EQ(replays.size(), 1u);
  EXPECT_NEAR(replays[0]["t"].get<double>(), 40.5 + kFrame, 1.5 * kFrame);
  EXPECT_EQ(stateAt(run, 39.9)["fuhuo"], 0);
}

TEST(PlayedScript, PAndEscapePauseARunAndAPausedRunHearsNeither) {
  TempFolder folder;
  TracedRun run = runScript(folder.path() / "profile",
                            "0.3 key enter\n3.2 key enter\n5 key back\n5.5 key pause\n6 key back\n"
                            "7 quit\n",
                            "--set isFirstGame=false --set tiliCount=3");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(hasPanel(stateAt(run, 5.1), "pause"));
  auto saves = run.events("save");
  ASSERT_EQ(saves.size(), 1u) << "opened once";
  EXPECT_NEAR(saves[0]["t"].get<double>(), 5, 1.5 * kFrame);
}

// What a run has collected is written when the app goes to the background (it
// may be killed there without a word) and when it quits.
TEST(PlayedScript, GoingToTheBackgroundAndQuittingSaveWhatIsUnsaved) {
  TempFolder folder;
  TracedRun run = runScript(folder.path() / "profile",
                            "0.3 key enter\n3 key enter\n5 background\n5.5 foreground\n"
                            "6 background\n7 quit\n",
                            "--set isFirstGame=false --set tiliCount=3");
  ASSERT_EQ(run.exitCode, 0);
  std::vector<double> saves;
  for (const json& save : run.events("save")) saves.push_back(save["t"]);
  // The stamina spent and the score so far; the score grown since; and at the
  // quit, with the frames held since the last save, nothing.
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_NEAR(saves[0], 5, kFrame);
  EXPECT_NEAR(saves[1], 6, kFrame);
  json stored = showProfile(folder);
  EXPECT_EQ(stored["tiliCount"], 2);
  EXPECT_GT(stored["historyScore"].get<int>(), 0);
}

// At 0 stamina nobody is locked out: the countdown, the way back to the menu
// by button and by Escape, and a start once five minutes of the game's clock
// have brought one back.
TEST(PlayedScript, NoStaminaLeavesTheMenuOpenAndFiveMinutesBringAStart) {
  TempFolder folder;
  // A whole minute of Unix time, so the clock the profile starts ends at 300 s.
  const std::string epoch = "--epoch 1699999980000";
  TracedRun run = runScript(folder.path() / "profile",
                            "0.3 key enter\n"
                            "3 key enter\n"  // refused
                            "3.5 tap-widget 242\n"
                            "5 key enter\n"
                            "8 key back\n"
                            "9.5 key enter\n"
                            "299 key enter\n"  // not yet
                            "301 key enter\n"
                            "303 quit\n",
                            "--set isFirstGame=false --set tiliCount=0 " + epoch);
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::string> scenes;
  for (const json& e : run.events("scene")) scenes.push_back(e["to"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"menu", "game", "menu", "game", "menu", "game"}));
  auto stamina = run.events("stamina");
  ASSERT_EQ(stamina.size(), 2u);
  EXPECT_EQ(stamina[0]["count"], 1);
  EXPECT_NEAR(stamina[0]["t"].get<double>(), 300, 0.15);
  EXPECT_EQ(stamina[1]["count"], 0);
  auto starts = run.events("start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_GT(starts[0]["t"].get<double>(), 301);
}

// The regain's clock outlives the app: a later start at a later time finds
// what the time between has brought back.
TEST(PlayedScript, StaminaComesBackWhileTheGameIsClosed) {
  TempFolder folder;
  TracedRun first = runScript(folder.path() / "profile", "1 quit\n",
                              "--set isFirstGame=false --set tiliCount=0 --epoch 1699999980000");
  ASSERT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.events("save").size(), 1u) << "the clock's start is kept on quitting";
  EXPECT_EQ(showProfile(folder)["tiliTime"], 28'333'333);
  // Eleven minutes later: two come back, the third is four minutes off.
  TracedRun later =
      runScript(folder.path() / "profile", "0.3 key enter\n3 quit\n", "--epoch 1700000640000");
  ASSERT_EQ(later.exitCode, 0);
  auto stamina = later.events("stamina");
  ASSERT_FALSE(stamina.empty());
  EXPECT_EQ(stamina[0]["count"], 2);
  EXPECT_EQ(stateAt(later, 2.9)["tili"], 2);
}

TEST(ProfileSetup, SetWritesEachKeyInItsKindAndShowProfilePrintsThem) {
  TempFolder folder;
  json fresh = showProfile(folder);
  EXPECT_EQ(fresh["isFirstGame"], true);
  EXPECT_EQ(fresh["tiliCount"], 0);
  EXPECT_TRUE(fresh["tiliTime"].is_null());
  TracedRun set = runFlipside("--profile-dir " + profileOf(folder) +
                              " --set isFirstGame=false --set tiliCount=3 --set gamemoney=0"
                              " --set historyScore=2147483647 --show-profile");
  ASSERT_EQ(set.exitCode, 0);
  json shown = json::parse(set.text, nullptr, false);
  EXPECT_EQ(shown["isFirstGame"], false);
  EXPECT_EQ(shown["tiliCount"], 3);
  EXPECT_EQ(shown["gamemoney"], 0);
  EXPECT_EQ(shown["historyScore"], 2147483647);
  EXPECT_EQ(showProfile(folder), shown) << "written, not only shown";
  for (const char* key : {"isFirstGame", "isSoundOn", "gamemoney", "tiliCount", "fuhuocount",
                          "wudiCount", "skillCount", "historyScore", "tiliTime"}) {
    EXPECT_TRUE(shown.contains(key)) << key;
  }
}

TEST(ProfileSetup, AnUnknownKeyOrAValueOfTheWrongKindIsRefusedAndNothingIsWritten) {
  TempFolder folder;
  ASSERT_EQ(runFlipside("--profile-dir " + profileOf(folder) + " --set tiliCount=1 --show-profile")
                .exitCode,
            0);
  const auto file = folder.path() / "profile" / "profile.store";
  auto bytes = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  for (const char* bad :
       {"--set bogus=1", "--set tiliCount=three", "--set tiliCount=1.5",
        "--set tiliCount=99999999999", "--set isFirstGame=0", "--set isSoundOn=yes",
        "--set tiliCount=", "--set =3", "--set tiliCount=4 --set nothing=1", "--set tiliCount",
        // Nothing the game counts goes below zero.
        "--set tiliCount=-5", "--set gamemoney=-4", "--set tiliTime=-1"}) {
    TracedRun run = runFlipside("--headless --seconds 1 --trace - --profile-dir " +
                                profileOf(folder) + " " + bad);
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_TRUE(run.text.empty()) << bad << ": the game never started";
    EXPECT_EQ(bytes(), before) << bad;
  }
}

}  // namespace
