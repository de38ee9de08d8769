// The map maker's loop through the built binary: --check-map on a map of
// one's own, and --map playing it, read again whenever it changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/map_cells.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::Background;
using engine::testing::Cell;
using engine::testing::runCommand;
using engine::testing::wallAt;
using engine::testing::withCells;
using nlohmann::json;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";
const fs::path kBuiltMaps = FLIPSIDE_BUILD_DIR "/assets/map";
// A map maker's folder: map 6 copied as mine.tmx, the tilesets beside it.
class MapMaker : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"items.tsx", "track.tsx"}) {
      fs::copy(kBuiltMaps / file, folder_.path() / file);
    }
    std::ifstream in(kBuiltMaps / "map6.tmx");
    original_ = {std::istreambuf_iterator<char>(in), {}};
    writeMap(original_);
  }
  fs::path map() const { return folder_.path() / "mine.tmx"; }
  void writeMap(const std::string& text) const {
    std::ofstream(map(), std::ios::binary | std::ios::trunc) << text;
  }
  std::string original_;
  engine::testing::TempFolder folder_;
};

struct CheckCase {
  const char* name;
  std::string (*edit)(const std::string& map);
  int exitCode;
  std::vector<const char*> says;
};

class CheckMap : public MapMaker, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckMap, SaysWhetherAndHowTheMapCanBePassed) {
  const CheckCase& c = GetParam();
  writeMap(c.edit(original_));
  auto r = runCommand("timeout 120 " + kBinary + " --check-map '" + map().string() + "'");
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  for (const char* text : c.says) EXPECT_NE(r.output.find(text), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    MapMaker, CheckMap,
    ::testing::Values(CheckCase{"asBuilt",
                                [](const std::string& m) { return m; },
                                0,
                                {"mine.tmx: a way through",
                                 "jump   at x = ", "passable from the top and from the underside"}},
                      CheckCase{"walled",
                                [](const std::string& m) { return withCells(m, wallAt(60)); },
                                1,
                                {"no press sequence gets past x = ",
                                 "blocked by zhangai \"dici_gao\" at column 60, row "}},
                      CheckCase{
                          "spikeAtTheEnd",
                          [](const std::string& m) {
                            return withCells(m, {{118, 77, engine::testing::kSpikeGid}});
                          },
                          1,
                          {"zhangai \"dici\" at column 118, row 77", "too close to the map's end"}},
                      CheckCase{"truncated",
                                [](const std::string& m) { return m.substr(0, 200); },
                                2,
                                {"mine.tmx: XML error", "--check-map: ", "cannot be read"}}),
    [](const ::testing::TestParamInfo<CheckCase>& c) { return std::string(c.param.name); });

// Runs the practice run headless on script; the trace from standard output.
// Invincibilities set on the practice profile carry the runner through what
// nobody plays around.
std::vector<json> practiseWithTrace(const fs::path& map, const std::string& script,
                                    const fs::path& profileDir, const fs::path& scratch) {
  std::ofstream(scratch / "input.txt") << script;
  const fs::path trace = scratch / "run.trace";
  auto r = runCommand(kBinary + " --headless --map '" + map.string() + "' --profile-dir '" +
                      profileDir.string() + "' --set wudiCount=50 --script '" +
                      (scratch / "input.txt").string() + "' --trace '" + trace.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<json> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

std::string folderListing(const fs::path& folder) {
  std::string listing;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    listing += entry.path().filename().string() + ":" +
               std::string{std::istreambuf_iterator<char>(in), {}} + "\n";
  }
  return listing;
}

// A normal run (no tutorial, a start from the start panel) whose every
// segment is the map, on a profile of its own: the player's is not touched.
TEST_F(MapMaker, APractiseRunLaysOnlyTheMapAndLeavesThePlayersProfileAlone) {
  fs::path profile = folder_.path() / "profile";
  auto made = runCommand(kBinary + " --profile-dir '" + profile.string() +
                         "' --set gamemoney=7 --show-profile");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::string before = folderListing(profile);
  std::vector<json> trace = practiseWithTrace(
      map(), "0.5 tap-widget 246\n3.5 tap-widget 241\n14 quit\n", profile, folder_.path());
  EXPECT_EQ(folderListing(profile), before);
  int lays = 0, started = 0, states = 0;
  for (const json& line : trace) {
    if (line.value("ev", "") == "state" && states++ == 0) {
      EXPECT_EQ(line["money"], 0) << "the practice profile is a fresh one";
      EXPECT_EQ(line["wudi"], 50) << "--set writes into the practice profile";
    }
    if (line.value("ev", "") == "lay") {
      ++lays;
      EXPECT_GE(line["map"].get<int>(), 24) << line;
      EXPECT_EQ(line["width"], 1920) << line;
    }
    if (line.value("ev", "") == "state" && line["scene"] == "game") {
      EXPECT_EQ(line["teach"], false);
      started += line["trackX"].get<double>() < 0;
    }
  }
  EXPECT_GE(lays, 2);  // the first segment and the one after: 5 s of scrolling apart
  EXPECT_GT(started, 0) << "the start panel's start was taken";
}

// The loop as a map maker lives it: the game runs, the map is saved, one
// line says what changed; a save caught half-written is said and skipped.
TEST_F(MapMaker, ARunningPractiseReadsTheMapAgainWhenItChangesAndSaysWhatChanged) {
  std::ofstream(folder_.path() / "start.txt") << "0.5 tap-widget 246\n3.5 tap-widget 241\n";
  Background game({kBinary, "--headless", "--map", map().string(), "--script",
                   (folder_.path() / "start.txt").string(), "--profile-dir",
                   (folder_.path() / "profile").string()});
  std::string store = game.waitFor("flipside-practice-", 60);
  ASSERT_NE(game.waitFor("every segment is this map", 60), "") << game.output();
  // The store names the practice profile's folder when it finds no file there.
  const size_t from = store.find('/'), to = store.find("/profile.store");
  ASSERT_NE(to, std::string::npos) << store;
  const fs::path practiceFolder = store.substr(from, to - from);
  EXPECT_TRUE(fs::is_directory(practiceFolder)) << practiceFolder;

  writeMap(withCells(original_, {{60, 88, engine::testing::kTallSpikeGid}}));
  std::string line = game.waitFor("changed", 60);
  EXPECT_NE(line.find("mine.tmx changed: 1 added (zhangai \"dici_gao\" at column 60, row 88); "
                      "the next segment lays it"),
            std::string::npos)
      << game.output();

  writeMap(original_.substr(0, original_.size() / 2));
  line = game.waitFor("changed", 60);
  EXPECT_NE(line.find("cannot be played (see above); the last version goes on"), std::string::npos)
      << game.output();

  writeMap(original_);
  line = game.waitFor("changed", 60);
  EXPECT_NE(line.find("changed: 1 removed (zhangai \"dici_gao\" at column 60, row 88);"),
            std::string::npos)
      << game.output();

  // Ctrl+C ends the run as its end would, and the practice profile goes with it.
  EXPECT_EQ(game.terminate(30), 128 + SIGTERM) << game.output();
  EXPECT_FALSE(fs::exists(practiceFolder)) << practiceFolder;
}

}  // namespace
