// The game on a copy of its asset tree with one file damaged, played from the
// menu through the loading into a run: it never crashes, one log line names
// the file and why, and then the run plays on without that resource or, where
// the game cannot start without it (the layouts), the game ends saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

enum class Damage { Half, Empty, Garbage, Missing };

// How the game meets the file: the bot's normal run (every sheet, armature,
// particle file and map of a run), the tutorial (its prompts' pictures), or
// the bot's run in a window, the only place sounds are decoded (a headless
// run plays through a silent backend).
enum class Play { Run, Tutorial, RunInAWindow };

enum class Outcome { PlaysOn, Ends };

struct DamageCase {
  const char* name;
  const char* file;  // relative to the asset tree
  Damage damage;
  Play play;
  const char* says;  // part of the one line that names the file
  Outcome outcome = Outcome::PlaysOn;
};

// Failure messages name the case, not its bytes.
void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

void damage(const fs::path& file, Damage how) {
  switch (how) {
    case Damage::Half:
      fs::resize_file(file, fs::file_size(file) / 2);
      break;
    case Damage::Empty:
      fs::resize_file(file, 0);
      break;
    case Damage::Missing:
      fs::remove(file);
      break;
    case Damage::Garbage: {
      // Bytes of every value. The first (0xf9) starts no format we read, and
      // a parser that quotes it must not print it raw.
      std::string bytes;
      for (int i = 0; i < 2048; ++i) bytes += static_cast<char>((i * 151 + 0xf9) % 256);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
      break;
    }
  }
}

std::string commandFor(Play play, const fs::path& tree, const fs::path& dir) {
  std::string common = " --assets '" + tree.string() + "' --profile-dir '" +
                       (dir / "profile").string() + "' --trace '" + (dir / "trace").string() + "'";
  const std::string player =
      " --autoplay --set isFirstGame=false --set tiliCount=3 --set skillCount=2 --set wudiCount=2";
  switch (play) {
    case Play::Run:
      return kBinary + " --headless --seconds 10" + player + common;
    case Play::Tutorial:
      // A fresh profile's first run is the tutorial; its first prompt comes at about 6 s.
      std::ofstream(dir / "start.txt") << "0.5 tap-widget 246\n8 quit\n";
      return kBinary + " --headless --script '" + (dir / "start.txt").string() + "'" + common;
    case Play::RunInAWindow:
      // The tests' environment puts SDL on its dummy video and sound drivers.
      return kBinary + " --seconds 6" + player + common;
  }
  return {};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

class DamagedAsset : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedAsset, IsNamedOnceAndNeverCrashesTheGame) {
  const DamageCase& c = GetParam();
  engine::testing::TempFolder dir;
  fs::path tree = dir.path() / "assets";
  fs::copy(FLIPSIDE_BUILD_DIR "/assets", tree, fs::copy_options::recursive);
  ASSERT_TRUE(fs::is_regular_file(tree / c.file)) << c.file << " is not in the built asset tree";
  damage(tree / c.file, c.damage);

  // A hang is a fault too: killed, it fails the exit status below.
  auto r =
      engine::testing::runCommand("timeout -s KILL 60 " + commandFor(c.play, tree, dir.path()));
  std::vector<std::string> log = linesOf(r.output);

  // Every line is one of ours (no sanitizer report, no library's own noise),
  // and a parser's quote of the damaged bytes is written out printable.
  for (const std::string& line : log) {
    EXPECT_TRUE(startsWith(line, "INFO ") || startsWith(line, "WARN ") ||
                startsWith(line, "ERROR "))
        << "not a line of ours: " << line;
    EXPECT_TRUE(
        std::all_of(line.begin(), line.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; }))
        << "raw bytes in: " << line;
  }
  // Nothing is said twice (a line per frame, per sprite or per map).
  std::map<std::string, int> seen;
  for (const std::string& line : log) {
    if (startsWith(line, "INFO ")) continue;
    EXPECT_EQ(++seen[line], 1) << "said again: " << line;
  }
  // One line names the file and why; a game that ends says so after it.
  const std::string name = fs::path(c.file).filename().string();
  const std::string ending = "the game cannot run without";
  std::vector<size_t> naming;
  size_t endsAt = log.size();
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].find(ending) != std::string::npos) {
      endsAt = std::min(endsAt, i);
    } else if (log[i].find(name) != std::string::npos) {
      naming.push_back(i);
    }
  }
  ASSERT_EQ(naming.size(), 1u) << r.output;
  EXPECT_NE(log[naming[0]].find(c.says), std::string::npos) << log[naming[0]];

  if (c.outcome == Outcome::Ends) {
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_LT(naming[0], endsAt) << "no line saying the game ends, after the reason: " << r.output;
    return;
  }
  EXPECT_EQ(endsAt, log.size()) << r.output;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The run plays: the track scrolls and the score grows.
  json last;
  std::ifstream trace(dir.path() / "trace");
  for (std::string line; std::getline(trace, line);) {
    json event = json::parse(line, nullptr, false);
    if (event.is_object() && event.value("ev", "") == "state") last = event;
  }
  ASSERT_TRUE(last.is_object()) << "no state in the trace";
  EXPECT_EQ(last["scene"], "game");
  EXPECT_GT(last["score"].get<int>(), 10);
  EXPECT_LT(last["trackX"].get<double>(), -300);
}

INSTANTIATE_TEST_SUITE_P(
    Assets, DamagedAsset,
    ::testing::Values(
        // Pictures.
        DamageCase{"pictureBackgroundHalf", "background1.png", Damage::Half, Play::Run,
                   "background1.png: not a readable PNG"},
        DamageCase{"pictureGroundEmpty", "diceng.png", Damage::Empty, Play::Run,
                   "diceng.png: not a readable PNG (the file is empty)"},
        // The loading scene shows it twice, behind and in front.
        DamageCase{"pictureLoadingHalf", "loading.png", Damage::Half, Play::Run,
                   "loading.png: not a readable PNG"},
        DamageCase{"pictureRibbonGarbage", "piaodai.png", Damage::Garbage, Play::Run,
                   "piaodai.png: not a readable PNG"},
        DamageCase{"pictureRunnerPartHalf", "runman/hero_head.png", Damage::Half, Play::Run,
                   "runman/hero_head.png: not a readable PNG"},
        // Sprite sheets: the items' and the tutorial's.
        DamageCase{"sheetListHalf", "item/item.plist", Damage::Half, Play::Run,
                   "item/item.plist: not XML"},
        DamageCase{"sheetPictureHalf", "item/item.png", Damage::Half, Play::Run,
                   "item/item.png: not a readable PNG"},
        DamageCase{"sheetPictureGarbage", "item/item.png", Damage::Garbage, Play::Run,
                   "item/item.png: not a readable PNG"},
        DamageCase{"tutorialSheetListHalf", "teach/teach.plist", Damage::Half, Play::Tutorial,
                   "teach/teach.plist: not XML"},
        DamageCase{"tutorialSheetPictureEmpty", "teach/teach.png", Damage::Empty, Play::Tutorial,
                   "teach/teach.png: not a readable PNG"},
        // Armatures.
        DamageCase{"armatureEffectsHalf", "runman/donghua.ExportJson", Damage::Half, Play::Run,
                   "runman/donghua.ExportJson: not valid JSON"},
        DamageCase{"armatureBlastsGarbage", "effection/Effection.ExportJson", Damage::Garbage,
                   Play::Run, "effection/Effection.ExportJson: not valid JSON"},
        DamageCase{"armatureRunnerEmpty", "runman/hero.ExportJson", Damage::Empty, Play::Run,
                   "runman/hero.ExportJson: not valid JSON"},
        // Particle files and a particle picture.
        DamageCase{"particleBulletHalf", "particle/bullet.plist", Damage::Half, Play::Run,
                   "particle/bullet.plist: not XML"},
        DamageCase{"particleBlastGarbage", "particle/dead.plist", Damage::Garbage, Play::Run,
                   "particle/dead.plist: not XML"},
        DamageCase{"particleFireEmpty", "particle/fire.plist", Damage::Empty, Play::Run,
                   "particle/fire.plist: not XML"},
        DamageCase{"particlePictureHalf", "particle/fire_flame.png", Damage::Half, Play::Run,
                   "particle/fire_flame.png: not a readable PNG"},
        // Maps and the tilesets every map shares.
        DamageCase{"mapHalf", "map/map21.tmx", Damage::Half, Play::Run,
                   "map/map21.tmx: XML error at byte"},
        DamageCase{"mapGarbage", "map/map0.tmx", Damage::Garbage, Play::Run,
                   "map/map0.tmx: XML error at byte"},
        DamageCase{"tilesetHalf", "map/track.tsx", Damage::Half, Play::Run,
                   "tileset map/track.tsx: XML error at byte"},
        DamageCase{"tilesetEmpty", "map/items.tsx", Damage::Empty, Play::Run,
                   "tileset map/items.tsx: XML error at byte 0"},
        // Sounds: the MIDI tune and effects in WAV and MP3.
        DamageCase{"soundTuneHalf", "music/soundbackground.mid", Damage::Half, Play::RunInAWindow,
                   "music/soundbackground.mid: truncated: track 1 of 1 promises"},
        DamageCase{"soundTuneGarbage", "music/soundbackground.mid", Damage::Garbage,
                   Play::RunInAWindow, "music/soundbackground.mid: not a MIDI file"},
        DamageCase{"soundWavHalf", "music/eff_jump.wav", Damage::Half, Play::RunInAWindow,
                   "music/eff_jump.wav: its chunk 'data' promises"},
        DamageCase{"soundMp3Half", "music/eff_item.mp3", Damage::Half, Play::RunInAWindow,
                   "music/eff_item.mp3: damaged, the decoder says"},
        DamageCase{"soundMp3Empty", "music/eff_bomb.mp3", Damage::Empty, Play::RunInAWindow,
                   "music/eff_bomb.mp3: cannot be decoded"},
        // Layouts, and what they name: the game cannot start without them.
        DamageCase{"layoutMenuMissing", "layer/menu.csb", Damage::Missing, Play::Run,
                   "layer/menu.csb: cannot be read (No such file", Outcome::Ends},
        DamageCase{"layoutMenuGarbage", "layer/menu.csb", Damage::Garbage, Play::Run,
                   "layer/menu.csb: not a layout file", Outcome::Ends},
        DamageCase{"layoutGameHalf", "layer/gamescene.csb", Damage::Half, Play::Run,
                   "layer/gamescene.csb: header promises", Outcome::Ends},
        DamageCase{"layoutButtonPictureHalf", "ui/common/btn_start_pressed.png", Damage::Half,
                   Play::Run, "ui/common/btn_start_pressed.png: not a readable PNG", Outcome::Ends},
        DamageCase{"fontHalf", "fonts/number.fnt", Damage::Half, Play::Run,
                   "fonts/number.fnt: line", Outcome::Ends},
        DamageCase{"fontPageGarbage", "fonts/number.png", Damage::Garbage, Play::Run,
                   "fonts/number.png: not a readable PNG", Outcome::Ends}),
    [](const ::testing::TestParamInfo<DamageCase>& c) { return std::string(c.param.name); });

}  // namespace
