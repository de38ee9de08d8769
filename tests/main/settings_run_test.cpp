// The settings through the built binary: keys remapped by the file and the
// settings page, heard through keysym (headless and in a window under Xvfb),
// the file written back with what it held, a damaged one, and the player's
// own file left alone by headless runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sdl/key_bindings.h"
#include "engine/settings/settings.h"
#include "support/commands.h"
#include "support/temp_folder.h"
#include "support/traced_run.h"
#include "support/window_script.h"

namespace {

namespace fs = std::filesystem;
using engine::settings::Action;
using engine::testing::readWholeFile;
using engine::testing::TracedRun;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Whether the run left the menu for a game.
bool reachedTheGame(const TracedRun& run) {
  for (const auto& scene : run.events("scene")) {
    if (scene["to"] == "game") return true;
  }
  return false;
}

bool reachedTheGame(const std::string& traceText) {
  return traceText.find(R"("ev":"scene","to":"game")") != std::string::npos;
}

struct KeyCase {
  const char* name;
  const char* settings;  // the file's text; null for no file
  const char* script;    // before "5 quit"
  bool starts;           // the menu's start is pressed
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

// On the menu, the enter action presses start: the run reaches the game or not.
const KeyCase kKeyCases[] = {
    {"BoundKeyActs", "[keys]\nenter = G\n", "0.5 keysym G\n", true},
    {"OldDefaultNoLonger", "[keys]\nenter = G\n", "0.5 keysym Return\n", false},
    {"ScriptKeyKeepsItsMeaning", "[keys]\nenter = G\n", "0.5 key enter\n", true},
    {"NameWithASpace", "[keys]\nenter = Left Shift\n", "0.5 keysym Left Shift\n", true},
    {"DefaultsWithNoFile", nullptr, "0.5 keysym Return\n", true},
    {"UnboundKeyDoesNothing", nullptr, "0.5 keysym G\n", false},
};

// Writes the case's settings and script into dir; the settings option for it.
std::string prepare(const KeyCase& c, const fs::path& dir) {
  std::ofstream(dir / "input.txt") << c.script << "5 quit\n";
  if (!c.settings) return "--settings " + quoted(dir / "none.ini");
  std::ofstream(dir / "settings.ini") << c.settings;
  return "--settings " + quoted(dir / "settings.ini");
}

class KeysymHeadless : public testing::TestWithParam<KeyCase> {};

TEST_P(KeysymHeadless, ActsAsTheSettingsBindIt) {
  engine::testing::TempFolder dir;
  std::string settings = prepare(GetParam(), dir.path());
  TracedRun run = engine::testing::runFlipside(
      "--headless --profile-dir " + quoted(dir.path() / "p") + " " + settings + " --script " +
      quoted(dir.path() / "input.txt") + " --trace -");
  ASSERT_EQ(run.exitCode, 0) << run.text.substr(0, 2000);
  EXPECT_EQ(reachedTheGame(run), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(Settings, KeysymHeadless, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& c) {
                           return std::string(c.param.name);
                         });

// The same cases in a real window, one X server for them all: a keysym goes
// through SDL's event queue as a real key does. The last case reads the
// player's own file, under $XDG_CONFIG_HOME.
TEST(Settings, KeysymActsAsTheSettingsBindItInAWindow) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "no Xvfb here: " << *why;
  engine::testing::TempFolder dir;
  std::ostringstream play;
  play << engine::testing::windowScriptStart();
  int n = 0;
  for (const KeyCase& c : kKeyCases) {
    fs::path caseDir = dir.path() / std::to_string(n++);
    fs::create_directories(caseDir);
    std::string settings = prepare(c, caseDir);
    play << "'" << kBinary << "' --mute --profile-dir " << quoted(caseDir / "p") << " " << settings
         << " --script " << quoted(caseDir / "input.txt") << " --trace "
         << quoted(caseDir / "trace") << "\n";
  }
  fs::path xdgDir = dir.path() / "xdg";
  fs::create_directories(xdgDir / "config" / "flipside");
  std::ofstream(xdgDir / "config" / "flipside" / "settings.ini") << "[keys]\nenter = G\n";
  std::ofstream(xdgDir / "input.txt") << "0.5 keysym G\n5 quit\n";
  play << "XDG_CONFIG_HOME=" << quoted(xdgDir / "config") << " '" << kBinary
       << "' --mute --profile-dir " << quoted(xdgDir / "p") << " --script "
       << quoted(xdgDir / "input.txt") << " --trace " << quoted(xdgDir / "trace") << "\n";
  std::ofstream(dir.path() / "play.sh") << play.str();
  engine::testing::RunResult x = engine::testing::runCommand(
      "timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' sh " + quoted(dir.path() / "play.sh"));
  ASSERT_EQ(x.exitCode, 0) << x.output.substr(0, 4000);
  n = 0;
  for (const KeyCase& c : kKeyCases) {
    EXPECT_EQ(reachedTheGame(readWholeFile(dir.path() / std::to_string(n++) / "trace")), c.starts)
        << c.name;
  }
  EXPECT_TRUE(reachedTheGame(readWholeFile(xdgDir / "trace"))) << "the player's own file";
}

// Settings page tags (assets/layer/menu.json).
constexpr int kSettingsButton = 1003090;
constexpr int kMusicDown = 1003093;
constexpr int kJumpBox = 1003100;
constexpr int kEnterBox = 1003104;

engine::settings::Settings readBack(const fs::path& file) {
  return engine::settings::parse(readWholeFile(file), file.string(), engine::sdlKeyName);
}

// Plays script headless on the settings file, the profile and the script in dir.
TracedRun playOn(const fs::path& dir, const fs::path& settings, const std::string& script) {
  std::ofstream(dir / "input.txt") << script;
  return engine::testing::runFlipside("--headless --profile-dir " + quoted(dir / "p") +
                                      " --settings " + quoted(settings) + " --script " +
                                      quoted(dir / "input.txt") + " --trace -");
}

// How a key's choice on the page is given up, and what else comes while the
// page waits: a controller's buttons choose no key, A does nothing and B gives
// up the choice as Escape does.
struct ChoiceCase {
  const char* name;
  const char* whileWaiting;  // after the jump box is pressed, before W
  const char* givingUp;      // the enter box's choice
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class PageChoice : public testing::TestWithParam<ChoiceCase> {};

// The page changes a volume and a key; another key's choice is given up
// without closing the page, and Escape closes it. The file then reads back the
// changes, the player's own lines and the lines the game does not know.
TEST_P(PageChoice, ThePageWritesTheFileWithEveryLineItHeld) {
  engine::testing::TempFolder dir;
  const fs::path file = dir.path() / "settings.ini";
  std::ofstream(file) << "# mine\n[keys]\nskill = X\n[network]\nserver = example.invalid\n";
  std::ostringstream script;
  script << "0.5 tap-widget " << kSettingsButton << "\n"
         << "1.0 tap-widget " << kMusicDown << "\n"
         << "1.5 tap-widget " << kJumpBox << "\n"
         << GetParam().whileWaiting << "2.0 keysym W\n"
         << "2.5 tap-widget " << kEnterBox << "\n"
         << GetParam().givingUp << "3.5 keysym Escape\n"  // closes the page
         << "4.0 keysym Return\n"                           // still the enter key: starts
         << "7 quit\n";
  TracedRun run = playOn(dir.path(), file, script.str());
  ASSERT_EQ(run.exitCode, 0) << run.text.substr(0, 2000);
  EXPECT_TRUE(reachedTheGame(run));

  engine::settings::Settings settings = readBack(file);
  EXPECT_EQ(settings.music, 90);
  EXPECT_EQ(settings.effects, 100);
  EXPECT_EQ(settings.keysOf(Action::Jump), std::vector<std::string>{"W"});
  EXPECT_EQ(settings.keysOf(Action::Skill), std::vector<std::string>{"X"});
  EXPECT_EQ(settings.keysOf(Action::Enter), engine::settings::defaultKeys(Action::Enter));
  EXPECT_EQ(settings.kept, (std::vector<engine::settings::KeptLine>{
                               {"network", "server", "example.invalid"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PageChoice,
    testing::Values(ChoiceCase{"Escape", "", "3.0 keysym Escape\n"},
                    ChoiceCase{"ControllerButtons", "1.7 pad a\n1.8 pad start\n", "3.0 pad b\n"},
                    ChoiceCase{"ControllersBack", "1.7 pad dpdown\n", "3.0 pad back\n"}),
    [](const auto& c) { return std::string(c.param.name); });

// A damaged file: each fault is said once, the game plays on the defaults of
// what was damaged, and a write keeps every valid setting.
TEST(Settings, ADamagedFileIsSaidOnceAndItsValidLinesSurviveAWrite) {
  engine::testing::TempFolder dir;
  const fs::path file = dir.path() / "settings.ini";
  std::ofstream(file) << "[sound]\nmusic = 50\neffects = loud\nthis is no setting\n"
                         "[keys]\nenter = G\njump = Nokey\n";
  std::ofstream(dir.path() / "input.txt")
      << "0.5 tap-widget " << kSettingsButton << "\n1.0 tap-widget " << kMusicDown
      << "\n1.5 keysym Escape\n2.0 keysym G\n5 quit\n";
  const fs::path log = dir.path() / "log";
  TracedRun run = engine::testing::runFlipside(
      "--headless --profile-dir " + quoted(dir.path() / "p") + " --settings " + quoted(file) +
          " --script " + quoted(dir.path() / "input.txt") + " --trace -",
      log.string());
  ASSERT_EQ(run.exitCode, 0) << readWholeFile(log);
  EXPECT_TRUE(reachedTheGame(run)) << "G is still the enter key";
  const std::string said = readWholeFile(log);
  for (const char* fault : {"effects: 'loud' is not a volume", "line 4 is not NAME = VALUE",
                            "jump: 'Nokey' is not a key name"}) {
    size_t at = said.find(fault);
    ASSERT_NE(at, std::string::npos) << fault << "\n" << said;
    EXPECT_EQ(said.find(fault, at + 1), std::string::npos) << fault << " said twice";
  }
  engine::settings::Settings settings = readBack(file);
  EXPECT_EQ(settings.music, 40);
  EXPECT_EQ(settings.effects, 100);
  EXPECT_EQ(settings.keysOf(Action::Enter), std::vector<std::string>{"G"});
  EXPECT_EQ(settings.keysOf(Action::Jump), engine::settings::defaultKeys(Action::Jump));
}

// A settings file that cannot be written (its folder is a device): said once,
// however many changes follow, and the changes hold until the game ends.
TEST(Settings, AFileThatCannotBeWrittenIsSaidOnceAndTheChangesHold) {
  engine::testing::TempFolder dir;
  std::ofstream(dir.path() / "input.txt")
      << "0.5 tap-widget " << kSettingsButton << "\n1.0 tap-widget " << kEnterBox
      << "\n1.5 keysym G\n2.0 tap-widget " << kMusicDown << "\n2.5 keysym Escape\n3.0 keysym G\n"
      << "6 quit\n";
  const fs::path log = dir.path() / "log";
  TracedRun run = engine::testing::runFlipside(
      "--headless --profile-dir " + quoted(dir.path() / "p") +
          " --settings /dev/null/settings.ini --script " + quoted(dir.path() / "input.txt") +
          " --trace -",
      log.string());
  ASSERT_EQ(run.exitCode, 0) << readWholeFile(log);
  EXPECT_TRUE(reachedTheGame(run)) << "G, chosen on the page, started it";
  const std::string said = readWholeFile(log);
  const std::string fault = "the settings could not be written";
  size_t at = said.find(fault);
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find(fault, at + 1), std::string::npos) << said;
}

// A headless run with no --settings plays on today's keys, and neither reads
// nor writes the player's file, even when its page changes something.
TEST(Settings, AHeadlessRunLeavesThePlayersFileAlone) {
  engine::testing::TempFolder dir;
  const fs::path config = dir.path() / "config";
  const fs::path file = config / "flipside" / "settings.ini";
  fs::create_directories(file.parent_path());
  const std::string mine = "[keys]\nenter = G\n";
  std::ofstream(file) << mine;
  std::ofstream(dir.path() / "input.txt")
      << "0.5 keysym G\n1.0 tap-widget " << kSettingsButton << "\n1.5 tap-widget " << kMusicDown
      << "\n2.0 keysym Escape\n2.5 keysym Return\n6 quit\n";
  TracedRun run = engine::testing::runFlipside(
      "--headless --profile-dir " + quoted(dir.path() / "p") + " --script " +
      quoted(dir.path() / "input.txt") + " --trace -");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(reachedTheGame(run));
  // Return started it, not G: the first start would have hidden the settings button.
  ASSERT_FALSE(run.events("scene").empty());
  EXPECT_GT(run.events("scene").back()["t"].get<double>(), 2.5);
  EXPECT_EQ(readWholeFile(file), mine);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) files.push_back(entry.path());
  EXPECT_EQ(files, std::vector<fs::path>{file});
}

// A game played in a window with real keys and clicks (xdotool), a key
// chosen on the page, recorded: the caught key is written as a keysym, the
// game's keys by action, and the recording replays headless to the same
// trace and the same settings file. The window's file is the player's own,
// under $XDG_CONFIG_HOME.
TEST(Settings, AGameThatRemapsAKeyInAWindowReplaysFromItsRecording) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "no Xvfb here: " << *why;
  engine::testing::TempFolder dir;
  const fs::path record = dir.path() / "game.script", played = dir.path() / "played.trace";
  const fs::path playersFile = dir.path() / "config" / "flipside" / "settings.ini";
  std::ostringstream play;
  // Window points: the design area fills the 960 x 540 window, y from the top.
  play << engine::testing::windowScriptStart() << "XDG_CONFIG_HOME=" << quoted(dir.path() / "config")
       << " '" << kBinary << "' --mute --seconds 7 --profile-dir " << quoted(dir.path() / "a")
       << " --record " << quoted(record) << " --trace " << quoted(played) << " >/dev/null 2>&1 &\n"
       << "pid=$!\n"
       << "wid=$(xdotool search --sync --onlyvisible --name '^flipside$' | head -n 1)\n"
       << "sleep 0.5\n"
       << "xdotool mousemove --window \"$wid\" 724 60 click 1 sleep 0.3\n"    // the settings button
       << "xdotool mousemove --window \"$wid\" 760 340 click 1 sleep 0.3\n"   // the enter box
       << "xdotool windowfocus --sync \"$wid\" key --delay 300 g Escape g\n"  // chosen, closed, start
       << "wait $pid\n";
  std::ofstream(dir.path() / "play.sh") << play.str();
  engine::testing::RunResult x = engine::testing::runCommand(
      "timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " + quoted(dir.path() / "play.sh"));
  ASSERT_EQ(x.exitCode, 0) << x.output;
  const std::string recorded = readWholeFile(record);
  for (const char* line : {" keysym G ", " press back", " press enter"}) {
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
  }
  const std::string window = readWholeFile(played);
  EXPECT_TRUE(reachedTheGame(window)) << "G started the game";
  EXPECT_EQ(readBack(playersFile).keysOf(Action::Enter), std::vector<std::string>{"G"});

  const fs::path replayed = dir.path() / "replayed.trace", replayFile = dir.path() / "replay.ini";
  engine::testing::RunResult h = engine::testing::runCommand(
      kBinary + " --headless --profile-dir " + quoted(dir.path() / "b") + " --settings " +
      quoted(replayFile) + " --script " + quoted(record) + " --trace " + quoted(replayed));
  ASSERT_EQ(h.exitCode, 0) << h.output;
  EXPECT_TRUE(readWholeFile(replayed) == window) << "the replay's trace differs from the game's";
  EXPECT_EQ(readWholeFile(replayFile), readWholeFile(playersFile));
}

}  // namespace
