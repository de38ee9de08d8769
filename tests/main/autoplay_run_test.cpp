// The autoplay bot through the real binary, headless: it plays the tutorial
// to its end, survives the start of a normal run, and a game it played and
// recorded replays to the same trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/map_cells.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::runCommand;
using nlohmann::json;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

struct Game {
  int exitCode = -1;
  std::string log;
  std::string traceText;
  std::vector<json> trace;
  std::vector<json> events(const std::string& ev) const {
    std::vector<json> out;
    for (const json& line : trace) {
      if (line.value("ev", "") == ev) out.push_back(line);
    }
    return out;
  }
};

// flipside headless on a profile of its own in dir, with args; its trace read back.
Game play(const fs::path& dir, const std::string& args) {
  const fs::path trace = dir / "game.trace";
  Game game;
  auto r = runCommand(kBinary + " --headless --profile-dir '" + (dir / "profile").string() +
                      "' --trace '" + trace.string() + "' " + args);
  game.exitCode = r.exitCode;
  game.log = r.output;
  std::ifstream in(trace);
  game.traceText.assign(std::istreambuf_iterator<char>(in), {});
  std::istringstream lines(game.traceText);
  for (std::string line; std::getline(lines, line);) game.trace.push_back(json::parse(line));
  return game;
}

TEST(Autoplay, PlaysTheTutorialToItsEndOnAFreshProfileAndStartsTheRun) {
  engine::testing::TempFolder dir;
  Game game = play(dir.path(), "--autoplay --seconds 25");
  ASSERT_EQ(game.exitCode, 0) << game.log;
  // Each prompt held the run and the bot's press let it go; the last trigger
  // ended the tutorial and the bot started the first run from the start panel.
  std::vector<std::string> prompts;
  bool over = false;
  for (const json& c : game.events("contact")) {
    if (c["rule"] == "prompt") prompts.push_back(c["type"]);
    over = over || c["rule"] == "teachover";
  }
  EXPECT_EQ(prompts, (std::vector<std::string>{"teach-down", "teach-up", "teach-jump",
                                               "teach-doublejump", "teach-skill"}));
  EXPECT_TRUE(over);
  int holds = 0, releases = 0;
  for (const json& p : game.events("pause")) holds += p["by"] == "teach";
  for (const json& p : game.events("resume")) releases += p["by"] == "teach";
  EXPECT_EQ(holds, 5);
  EXPECT_EQ(releases, 5);
  EXPECT_TRUE(game.events("die").empty());
  ASSERT_EQ(game.events("replay").size(), 1u);
  auto starts = game.events("start");
  ASSERT_EQ(starts.size(), 2u) << "the tutorial's start and the first run's";
  EXPECT_GT(starts[1]["t"].get<double>(), game.events("replay")[0]["t"].get<double>());
  const json last = game.events("state").back();
  EXPECT_EQ(last["teach"], false);
  EXPECT_TRUE(last["panels"].empty()) << "the run is under way";
}

// A player past the tutorial on a fixed epoch: the maps come in one order,
// the arrows at their times, and the bot meets them all alive.
TEST(Autoplay, SurvivesTheFirstThreeMinutesOfANormalRun) {
  engine::testing::TempFolder dir;
  Game game = play(dir.path(),
                   "--autoplay --set isFirstGame=false --set tiliCount=1 "
                   "--epoch 1700000123456 --seconds 190");
  ASSERT_EQ(game.exitCode, 0) << game.log;
  auto starts = game.events("start");
  ASSERT_FALSE(starts.empty());
  const double started = starts[0]["t"];
  EXPECT_LT(started, 10.0);
  EXPECT_TRUE(game.events("die").empty()) << "died at " << game.events("die")[0]["t"];
  // Three minutes of run past every kind of thing a run holds.
  EXPECT_GE(game.trace.back()["t"].get<double>() - started, 180.0);
  std::set<std::string> met;
  for (const json& c : game.events("contact")) met.insert(c["type"]);
  EXPECT_FALSE(game.events("launch").empty()) << "an arrow wave flew";
  EXPECT_GE(game.events("lay").size(), 30u);
  EXPECT_TRUE(met.count("money"));
  for (const json& state : game.events("state")) {
    if (state["t"].get<double>() < started + 1) continue;  // the drop-in ends in the run
    ASSERT_EQ(state["dead"], false) << state;
  }
  EXPECT_NE(game.log.find("0 with no way through"), std::string::npos) << game.log;
}

// The bot's keys go down the player's keyboard path, so a game it played
// records as any other: the recording replays without the bot to the same trace.
TEST(Autoplay, AGameItPlayedAndRecordedReplaysToTheSameTrace) {
  engine::testing::TempFolder dir;
  const fs::path record = dir.path() / "game.script";
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  Game played =
      play(dir.path() / "a", "--autoplay --seconds 70 --record '" + record.string() + "'");
  ASSERT_EQ(played.exitCode, 0) << played.log;
  std::ifstream in(record);
  std::string script{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(script.find(" press jump"), std::string::npos) << script.substr(0, 400);
  EXPECT_NE(script.find(" press enter"), std::string::npos) << "the start panel's start";
  Game replayed = play(dir.path() / "b", "--script '" + record.string() + "'");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.log;
  EXPECT_TRUE(replayed.traceText == played.traceText) << "the replay's trace differs";
  EXPECT_GT(played.trace.size(), 1000u);
}

// A practice map with a wall nothing gets past: the bot dies at it each time,
// revives while it holds a revive, replays when it holds none, and starts
// again from the start panel.
TEST(Autoplay, RevivesWhileItCanAndReplaysOtherwise) {
  engine::testing::TempFolder dir;
  const fs::path maps = FLIPSIDE_BUILD_DIR "/assets/map";
  for (const char* file : {"items.tsx", "track.tsx"}) fs::copy(maps / file, dir.path() / file);
  std::ifstream in(maps / "map6.tmx");
  std::string map{std::istreambuf_iterator<char>(in), {}};
  std::ofstream(dir.path() / "walled.tmx")
      << engine::testing::withCells(map, engine::testing::wallAt(60));
  Game game = play(dir.path(), "--autoplay --map '" + (dir.path() / "walled.tmx").string() +
                                   "' --set fuhuocount=1 --seconds 40");
  ASSERT_EQ(game.exitCode, 0) << game.log;
  std::vector<std::string> flow;
  for (const json& line : game.trace) {
    std::string ev = line.value("ev", "");
    if (ev == "die" || ev == "revive" || ev == "replay" || ev == "start") flow.push_back(ev);
  }
  ASSERT_GE(flow.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(flow.begin(), flow.begin() + 6),
            (std::vector<std::string>{"start", "die", "revive", "die", "replay", "start"}));
}

}  // namespace
