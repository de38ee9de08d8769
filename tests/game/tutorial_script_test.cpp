// The whole tutorial played through the real binary on a fresh profile, by a
// script that presses at each prompt the key the prompt names; read back from
// the trace, the saved profile and a second launch on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "checker/map_checker_reader.h"
#include "defs/game_defs.h"
#include "engine/base/assets.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

using engine::testing::runFlipside;
using engine::testing::TempFolder;
using engine::testing::TracedRun;
using nlohmann::json;

const std::string kScript = std::string(FLIPSIDE_FIXTURES) + "/teach/whole_tutorial.txt";

// Each trigger's prompt and the one button it leaves to press.
struct Lesson {
  int type;
  const char* prompt;
  const char* button;
};

constexpr Lesson kLessons[] = {
    {ITEM_TEACH_DOWN, "down", "down"},
    {ITEM_TEACH_UP, "up", "jump"},
    {ITEM_TEACH_JUMP, "jump", "jump"},
    {ITEM_TEACH_DOUBLEJUMP, "doubleJump", "jump"},
    {ITEM_TEACH_SKILL, "skill", "skill"},
};

// What the two tutorial maps hold, in the order the runner meets it.
struct TutorialMaps {
  std::vector<Lesson> lessons;
  int stamina = 0;  // pickups that give one each
};

TutorialMaps readTutorialMaps() {
  engine::Stage stage;  // owns the frame cache the maps are read against
  engine::assets::setRoot(FLIPSIDE_ASSETS);
  TutorialMaps maps;
  if (!stage.frames().addSheet("item/item.plist")) return maps;
  for (const char* path : {"map/map0.tmx", "map/map1.tmx"}) {
    std::vector<std::string> problems;
    auto layout = map_checker::readMapLayout(path, {true}, problems);
    if (!layout) return {};
    std::vector<map_checker::MapItem> items = layout->items;
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.centre.x < b.centre.x; });
    for (const map_checker::MapItem& item : items) {
      maps.stamina += item.type == ITEM_ADDHP;
      for (const Lesson& lesson : kLessons) {
        if (item.type == lesson.type) maps.lessons.push_back(lesson);
      }
    }
  }
  return maps;
}

bool contains(const json& list, const char* name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

double timeOf(const json& line) { return line["t"].get<double>(); }

// The first event of that kind at or after t.
std::optional<json> eventFrom(const TracedRun& run, const std::string& ev, double t) {
  for (const json& line : run.events(ev)) {
    if (timeOf(line) >= t - 1e-6) return line;
  }
  return std::nullopt;
}

// State lines strictly between two times: a state line carries the end of its
// step, an event the start of its own.
std::vector<json> statesBetween(const TracedRun& run, double from, double to) {
  std::vector<json> states;
  for (const json& s : run.events("state")) {
    if (timeOf(s) > from + 1e-6 && timeOf(s) < to - 1e-6) states.push_back(s);
  }
  return states;
}

json lastState(const TracedRun& run) {
  std::vector<json> states = run.events("state");
  return states.empty() ? json{} : states.back();
}

TEST(WholeTutorial, ThePromptsInMapOrderEachHoldingTheRunThenTheEndSavedAndARelaunchWithout) {
  const TutorialMaps maps = readTutorialMaps();
  ASSERT_EQ(maps.lessons.size(), std::size(kLessons));
  ASSERT_GT(maps.stamina, 0);

  TempFolder folder;
  const std::string profile = (folder.path() / "profile").string();
  TracedRun run =
      runFlipside("--headless --profile-dir " + profile + " --script " + kScript + " --trace -");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.events("die").empty());

  // The prompts, in the order the maps lay their triggers.
  std::vector<json> prompts = run.events("prompt");
  ASSERT_EQ(prompts.size(), maps.lessons.size());
  double after = 0;
  for (size_t i = 0; i < prompts.size(); ++i) {
    const Lesson& lesson = maps.lessons[i];
    SCOPED_TRACE(lesson.prompt);
    EXPECT_EQ(prompts[i]["name"], lesson.prompt);
    const double shown = timeOf(prompts[i]);
    EXPECT_GT(shown, after);
    auto frozen = eventFrom(run, "pause", shown);
    ASSERT_TRUE(frozen);
    EXPECT_EQ(timeOf(*frozen), shown);
    EXPECT_EQ((*frozen)["by"], "teach");
    auto resumed = eventFrom(run, "resume", shown);
    ASSERT_TRUE(resumed);
    EXPECT_EQ((*resumed)["by"], "teach");
    // Held with its one button until the key, however long that takes.
    std::vector<json> held = statesBetween(run, shown, timeOf(*resumed));
    ASSERT_GE(held.size(), 5u);
    for (const json& s : held) {
      EXPECT_EQ(s["prompt"], lesson.prompt);
      EXPECT_EQ(s["paused"], true);
      EXPECT_EQ(s["liveButtons"], json::array({lesson.button}));
      EXPECT_EQ(s["score"], held.front()["score"]);
      EXPECT_EQ(s["trackX"], held.front()["trackX"]);
    }
    // Going on, the prompt gone, every button held back until the next one.
    json going = statesBetween(run, timeOf(*resumed), 1e9).at(0);
    EXPECT_EQ(going["prompt"], nullptr);
    EXPECT_EQ(going["paused"], false);
    EXPECT_EQ(going["teach"], true);
    after = timeOf(*resumed);
    if (i + 1 < prompts.size()) {
      EXPECT_EQ(going["liveButtons"], json::array());
      continue;
    }
    // The skill key fired the skill picked up on the way; once its hold is
    // over, every button is the player's.
    EXPECT_EQ(going["pausedBySkill"], true);
    auto skillEnds = eventFrom(run, "resume", after + 1e-3);
    ASSERT_TRUE(skillEnds);
    EXPECT_EQ((*skillEnds)["by"], "skill");
    json free = statesBetween(run, timeOf(*skillEnds), 1e9).at(0);
    EXPECT_EQ(free["liveButtons"], json::array({"jump", "down", "skill", "pause"}));
    EXPECT_EQ(free["teach"], true);
  }

  // The end: saved with what the tutorial gave, then the start panel at 0.
  std::vector<json> over = run.events("teachOver");
  ASSERT_EQ(over.size(), 1u);
  const double end = timeOf(over[0]);
  EXPECT_GT(end, after);
  // Everything is written there: quitting on the start panel finds nothing left to save.
  std::vector<json> saves = run.events("save");
  ASSERT_FALSE(saves.empty());
  EXPECT_EQ(timeOf(saves.front()), end);
  EXPECT_EQ(timeOf(saves.back()), end);
  auto replay = eventFrom(run, "replay", end);
  ASSERT_TRUE(replay);
  EXPECT_EQ(timeOf(*replay), end);
  json waiting = lastState(run);
  EXPECT_EQ(waiting["scene"], "game");
  EXPECT_EQ(waiting["teach"], false);
  EXPECT_TRUE(contains(waiting["panels"], "start"));
  EXPECT_EQ(waiting["score"], 0);
  EXPECT_EQ(waiting["tili"], maps.stamina);
  EXPECT_EQ(waiting["prompt"], nullptr);
  EXPECT_EQ(waiting["buttons"], json::array({"jump", "down", "skill", "pause"}));

  json stored = json::parse(
      runFlipside("--profile-dir " + profile + " --show-profile").text, nullptr, false);
  EXPECT_EQ(stored["isFirstGame"], false);
  EXPECT_EQ(stored["tiliCount"], maps.stamina);

  // A relaunch on that profile: a normal run waiting on the start panel.
  const std::string relaunch = (folder.path() / "relaunch.txt").string();
  std::ofstream(relaunch) << "0.5 tap-widget 246\n4 quit\n";
  TracedRun again = runFlipside("--headless --profile-dir " + profile + " --script " + relaunch +
                                " --trace -");
  ASSERT_EQ(again.exitCode, 0);
  EXPECT_TRUE(again.events("prompt").empty());
  json next = lastState(again);
  EXPECT_EQ(next["scene"], "game");
  EXPECT_EQ(next["teach"], false);
  EXPECT_TRUE(contains(next["panels"], "start"));
  EXPECT_EQ(next["tili"], maps.stamina);
}

}  // namespace
