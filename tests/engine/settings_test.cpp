// The player's settings file: what it reads, what it refuses (said once, the
// default kept), how keys are shared between actions, and how it is written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sdl/key_bindings.h"
#include "engine/settings/settings.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace engine::settings {
namespace {

// Feeds settings text, key changes and files on disk to the settings code and checks the resulting
// values together with the exact warnings. Text cases go through one helper that parses under the
// label "s.ini" with SDL's key names, which is why the expected warnings start with "s.ini: ". A
// test that checks warnings sets up its log capture before the first parse or load, since it reads
// them from there afterwards. Two tables drive the cases for refused lines and for shared keys,
// and the remaining tests cover the round trip, rebinding, saving and loading.
Settings read(const std::string& text) { return parse(text, "s.ini", sdlKeyName); }

// Drops lines of other levels and keeps the order, so comparing the whole result also catches an
// extra or missing warning.
std::vector<std::string> warnings(const testing::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.lines) {
    if (line.level == LogLevel::Warning) out.push_back(line.text);
  }
  return out;
}

TEST(SettingsFile, ReadsBackWhatItWroteWithTheLinesItDoesNotKnow) {
  testing::LogCapture log;
  // The text mixes spellings on purpose: a lower-case w must come back as W, and "effects=0" has
  // no spaces. Skill is left out, so its defaults must survive.
  Settings settings = read(
      "[keys]\njump = w, Left Shift\nback = Backspace\nturbo = T\n"
      "[sound]\nmusic = 40\neffects=0\n[video]\nfullscreen = yes\n"
      "[network]\nserver = example.invalid\n");
  EXPECT_EQ(settings.keysOf(Action::Jump), (std::vector<std::string>{"W", "Left Shift"}));
  EXPECT_EQ(settings.keysOf(Action::Back), std::vector<std::string>{"Backspace"});
  EXPECT_EQ(settings.keysOf(Action::Skill), defaultKeys(Action::Skill));
  EXPECT_EQ(settings.music, 40);
  EXPECT_EQ(settings.effects, 0);
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(settings.kept, (std::vector<KeptLine>{{"keys", "turbo", "T"},
                                                  {"network", "server", "example.invalid"}}));
  EXPECT_EQ(warnings(log).size(), 2u);  // the two unknown names
  // The written text carries the two unknown lines too, so this second reading meets them again
  // and must still add no warning.
  EXPECT_EQ(read(format(settings)), settings) << format(settings);
  EXPECT_EQ(warnings(log).size(), 2u);  // said once, not at every reading
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The text must end in a newline, because the test joins two copies of it.
struct Fault {
  const char* name;
  const char* text;
  const char* said;  // the one warning, after "s.ini: "
};

// GoogleTest finds this through the argument's type, so it has to stay in the same namespace as
// the struct. Without it a failing case is printed as raw bytes.
void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class SettingsFault : public ::testing::TestWithParam<Fault> {};

// Each fault is said once, however often it is met, and the defaults play.
TEST_P(SettingsFault, IsSaidOnceAndItsDefaultKept) {
  testing::LogCapture log;
  std::string twice = std::string(GetParam().text) + GetParam().text;
  EXPECT_EQ(read(twice), Settings{});
  EXPECT_EQ(read(GetParam().text), Settings{});
  EXPECT_EQ(warnings(log), std::vector<std::string>{std::string("s.ini: ") + GetParam().said});
}

// One bad name refuses the whole binding: "W, Wubble" leaves jump with its defaults, not with W.
// The volume 101 is the first value above the range.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsFault,
    ::testing::Values(
        Fault{"UnknownKeyName", "[keys]\njump = W, Wubble\n",
              "jump: 'Wubble' is not a key name; its own keys are kept"},
        Fault{"EmptyBinding", "[keys]\nskill =\n",
              "skill: '' is not a key name; its own keys are kept"},
        Fault{"WindowKey", "[keys]\npause = f11\n",
              "pause: F11 belongs to the window and cannot be bound; its own keys are kept"},
        Fault{"VolumeTooLoud", "[sound]\nmusic = 101\n",
              "music: '101' is not a volume from 0 to 100; 100 is kept"},
        Fault{"VolumeNotANumber", "[sound]\neffects = loud\n",
              "effects: 'loud' is not a volume from 0 to 100; 100 is kept"},
        Fault{"VolumeBelowZero", "[sound]\neffects = -5\n",
              "effects: '-5' is not a volume from 0 to 100; 100 is kept"},
        Fault{"FullscreenNotASwitch", "[video]\nfullscreen = maybe\n",
              "fullscreen: 'maybe' is neither true nor false; false is kept"},
        Fault{"NotALine", "[sound]\nthe music is too loud\n",
              "line 2 is not NAME = VALUE or [SECTION]; left out (and any such line after it)"}),
    [](const ::testing::TestParamInfo<Fault>& f) { return std::string(f.param.name); });

TEST(SettingsFile, AnUnknownNameIsSaidAndKept) {
  testing::LogCapture log;
  Settings settings = read("[sound]\nvolume = 3\n");
  EXPECT_EQ(settings.kept, (std::vector<KeptLine>{{"sound", "volume", "3"}}));
  EXPECT_EQ(warnings(log),
            std::vector<std::string>{"s.ini: 'volume' in [sound] means nothing to the game; kept as it is"});
}

struct Sharing {
  const char* name;
  const char* keys;  // the [keys] lines
  Action action;
  std::vector<std::string> expected;
  const char* said;  // "" for nothing
};

void PrintTo(const Sharing& s, std::ostream* out) { *out << s.name; }

class KeySharing : public ::testing::TestWithParam<Sharing> {};

TEST_P(KeySharing, GivesEachKeyToOneAction) {
  testing::LogCapture log;
  Settings settings = read(std::string("[keys]\n") + GetParam().keys);
  EXPECT_EQ(settings.keysOf(GetParam().action), GetParam().expected);
  std::vector<std::string> said;
  // An empty string leaves the expected list empty, so silence is checked as well. The pointer is
  // dereferenced here and must not be null.
  if (*GetParam().said) said.push_back(std::string("s.ini: ") + GetParam().said);
  EXPECT_EQ(warnings(log), said);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, KeySharing,
    ::testing::Values(
        // The player's binding takes a key from another action's defaults, silently.
        Sharing{"BindingTakesADefault", "skill = Space\n", Action::Jump, {"Up"}, ""},
        Sharing{"TheBindingItself", "skill = Space\n", Action::Skill, {"Space"}, ""},
        // Two bindings of one key: the action listed first keeps it.
        Sharing{"TwoBindingsFirstKeeps", "down = W\nskill = W, X\n", Action::Skill, {"X"},
                "'W' is bound to two actions; down keeps it, not skill"},
        Sharing{"ADefaultLeftWithNone", "skill = P\n", Action::Pause, {},
                "pause has no key left: its keys went to others"}),
    [](const ::testing::TestParamInfo<Sharing>& s) { return std::string(s.param.name); });

// Binding replaces the action's whole list, so jump drops its defaults for W. When skill then
// takes W, jump receives skill's former key S, whereas a file that takes an action's last key
// leaves it with none.
TEST(SettingsFile, ANewKeySwapsWithTheActionThatHadIt) {
  Settings settings;
  bindKey(settings, Action::Jump, "W");
  EXPECT_EQ(settings.keysOf(Action::Jump), std::vector<std::string>{"W"});
  bindKey(settings, Action::Skill, "W");  // jump is left with none: it takes S
  EXPECT_EQ(settings.keysOf(Action::Skill), std::vector<std::string>{"W"});
  EXPECT_EQ(settings.keysOf(Action::Jump), std::vector<std::string>{"S"});
  bindKey(settings, Action::Enter, "Return");  // Keypad Enter goes
  EXPECT_EQ(settings.keysOf(Action::Enter), std::vector<std::string>{"Return"});
  EXPECT_EQ(shownKeyName(settings, Action::Jump), "S");
  // Enter has two keys by default, and the one shown is Return.
  EXPECT_EQ(shownKeyName(Settings{}, Action::Enter), "Return");
}

TEST(SettingsFile, IsWrittenPrivatelyAndNeverThroughAPlantedLink) {
  testing::TempFolder folder;
  const auto file = folder.path() / "config" / "flipside" / "settings.ini";
  Settings settings;
  settings.music = 30;
  std::string why;
  ASSERT_TRUE(save(file, settings, &why)) << why;
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(stat(file.parent_path().c_str(), &info), 0);
  // The mask strips the file type bits, leaving the permissions to compare. The folders did not
  // exist before, so save has to create them.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(load(file, sdlKeyName).music, 30);

  // A link planted where the file goes is replaced, and what it points at stays.
  const auto victim = folder.path() / "victim";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // save below.
  std::ofstream(victim) << "keep me";
  // create_symlink fails if the path already exists, so the saved file must go first.
  std::filesystem::remove(file);
  std::filesystem::create_symlink(victim, file);
  // A value other than the earlier 30 shows that the second save really took effect.
  settings.music = 70;
  ASSERT_TRUE(save(file, settings, &why)) << why;
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(load(file, sdlKeyName).music, 70);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST(SettingsFile, ANoFileIsTheDefaultsSilentlyAndAnUnreadableOneIsSaid) {
  testing::TempFolder folder;
  testing::LogCapture log;
  EXPECT_EQ(load(folder.path() / "none.ini", sdlKeyName), Settings{});
  // Checked before the next load, so that the single warning counted below can come just from the
  // folder.
  EXPECT_TRUE(warnings(log).empty());
  EXPECT_EQ(load(folder.path(), sdlKeyName), Settings{});  // a folder
  // Stops the test here if the count is wrong, since the next line indexes the first warning.
  ASSERT_EQ(warnings(log).size(), 1u);
  EXPECT_NE(warnings(log)[0].find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace engine::settings
