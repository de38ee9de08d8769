// The track in the launcher's trace: its lays and state, and a headless run
// that replays exactly from its virtual wall clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/traced_run.h"
#include "track_support.h"

namespace {

using nlohmann::json;
using track_testing::TrackTree;

using engine::testing::TracedRun;

// flipside headless on the fixture tree with a fresh profile (or one past its
// tutorial); the trace on standard output.
TracedRun runFlipside(const TrackTree& tree, const std::string& script, const std::string& extra,
                      bool firstGame = true) {
  engine::testing::TempFolder folder;
  if (!firstGame) {
    engine::KeyValueStore::instance().open(folder.path() / "profile");
    engine::KeyValueStore::instance().setBool("isFirstGame", false);
    engine::KeyValueStore::instance().flush();
  }
  std::string scriptPath = (folder.path() / "input.txt").string();
  std::ofstream(scriptPath) << script;
  std::string args = "--headless --assets " + tree.root().string() + " --profile-dir " +
                     (folder.path() / "profile").string() + " --script " + scriptPath +
                     " --trace - " + extra;
  return engine::testing::runFlipside(args);
}

std::vector<json> linesOf(const TracedRun& run, const std::string& ev) { return run.events(ev); }

// The tutorial, its prompts answered: a key acts only on a button shown and
// live, and a prompt shows only the one it asks for.
std::string tutorialScript() {
  std::string script = "0.3 tap-widget 246\n";
  for (int tenth = 25; tenth < 200; ++tenth) {
    const std::string at = std::to_string(tenth / 10) + "." + std::to_string(tenth % 10);
    script += at + " key down\n" + at + " key jump\n";
  }
  return script + "20 quit\n";
}

TEST(TrackTrace, TheTutorialRunLaysMapsZeroAndOneAndTheStateShowsTheTrack) {
  TrackTree tree;
  TracedRun run = runFlipside(tree, tutorialScript(), "");
  ASSERT_EQ(run.exitCode, 0);
  std::vector<json> lays = linesOf(run, "lay");
  ASSERT_EQ(lays.size(), 2u);
  EXPECT_EQ(lays[0]["map"], 0);
  EXPECT_EQ(lays[0]["width"], 960);
  EXPECT_EQ(lays[1]["map"], 1);
  EXPECT_EQ(lays[1]["width"], 480);
  std::vector<json> states = linesOf(run, "state");
  ASSERT_FALSE(states.empty());
  for (const char* field : {"trackX", "liveItems", "distance", "autoAtt", "autoMove", "addSpeed",
                            "wudiReady", "arrowTimer", "arrowPending"}) {
    EXPECT_TRUE(states.back().contains(field)) << field;
  }
  EXPECT_LT(states.back()["trackX"].get<double>(), -5000);
  int mostLive = 0;
  for (const json& state : states) mostLive = std::max(mostLive, state["liveItems"].get<int>());
  EXPECT_GE(mostLive, 3);
  EXPECT_EQ(states.back()["liveItems"], 0) << "both maps have scrolled by";
  EXPECT_TRUE(linesOf(run, "wave").empty()) << "no arrows in the tutorial";
}

// A normal run shuffles its segments when the track is made, by the wall clock.
TEST(TrackTrace, OneScriptOnOneEpochGivesOneTraceAndTheEpochDecidesTheShuffle) {
  TrackTree tree;
  const char* script = "0.3 tap-widget 246\n3 quit\n";
  TracedRun first = runFlipside(tree, script, "--epoch 1234567", false);
  TracedRun second = runFlipside(tree, script, "--epoch 1234567", false);
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(linesOf(first, "lay").size(), 1u);
  EXPECT_EQ(first.text, second.text);
  std::set<int> firstMaps;
  for (int epoch = 0; epoch < 6; ++epoch) {
    TracedRun run = runFlipside(tree, script, "--epoch " + std::to_string(epoch * 7919), false);
    std::vector<json> lays = linesOf(run, "lay");
    ASSERT_EQ(lays.size(), 1u);
    firstMaps.insert(lays[0]["map"].get<int>());
  }
  EXPECT_GE(firstMaps.size(), 2u);
}

TEST(TrackTrace, AnEpochThatIsNoWholeMillisecondCountIsRefused) {
  TrackTree tree;
  for (const char* bad : {"--epoch -5", "--epoch 1.5", "--epoch soon", "--epoch 99999999999999999"}) {
    TracedRun run = runFlipside(tree, "0.3 tap-widget 246\n1 quit\n", bad);
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_TRUE(run.lines.empty()) << bad;
  }
}

}  // namespace
