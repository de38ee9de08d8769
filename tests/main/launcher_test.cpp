// The desktop launcher: its command line, picture schedule and app adapter,
// and the built binary run headless, in a dummy window and under Xvfb.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "launcher/app_entry.h"
#include "launcher/command_line.h"
#include "engine/app/app.h"
#include "engine/base/log.h"
#include "launcher/screenshot_schedule.h"
#include "support/commands.h"
#include "support/stage_harness.h"

namespace flipside {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- command line

struct GoodCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
  // must differ from the other cases' names.
  const char* name;
  std::vector<std::string> args;
  // A lambda without captures converts to this plain pointer, so a case can look at anything in
  // the options but cannot refer to variables outside itself.
  void (*check)(const LaunchOptions&);
};

class GoodCommandLine : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodCommandLine, IsRead) {
  ParseResult r = parseCommandLine(GetParam().args);
  // Stops here when parsing failed, so a case's check never judges the options of a refused
  // command line.
  ASSERT_TRUE(r.ok()) << r.error;
  GetParam().check(r.options);
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, GoodCommandLine,
    ::testing::Values(
        GoodCase{"nothing",
                 {},
                 [](const LaunchOptions& o) {
                   EXPECT_FALSE(o.headless);
                   EXPECT_FALSE(o.seconds);
                   EXPECT_TRUE(o.screenshots.empty());
                   EXPECT_TRUE(o.assetsDir.empty());
                   EXPECT_EQ(o.size, (PixelSize{960, 540}));
                 }},
        GoodCase{"sizeBothFormsTheLastKept",
                 {"--size", "1920x1080", "--size=8192x1"},
                 [](const LaunchOptions& o) { EXPECT_EQ(o.size, (PixelSize{8192, 1})); }},
        GoodCase{"flags",
                 {"--headless", "--mute", "--fullscreen", "--verbose", "--demo", "--help"},
                 [](const LaunchOptions& o) {
                   EXPECT_TRUE(o.headless && o.mute && o.fullscreen && o.verbose && o.demo &&
                               o.help);
                 }},
        GoodCase{"secondsBothForms",
                 {"--seconds", "2.5", "--seconds=0"},
                 [](const LaunchOptions& o) { EXPECT_EQ(o.seconds, 0.0); }},
        GoodCase{"screenshotsInOrderWithAnAtInTheName",
                 {"--screenshot", "a@b.png@1.5", "--screenshot=c.png@0", "--seconds", "2"},
                 [](const LaunchOptions& o) {
                   EXPECT_EQ(o.screenshots,
                             (std::vector<ScreenshotRequest>{{"a@b.png", 1.5}, {"c.png", 0}}));
                 }},
        GoodCase{"botRecordAndStats",
                 {"--autoplay", "--record", "game.script", "--stats-every=60", "--epoch", "5"},
                 [](const LaunchOptions& o) {
                   EXPECT_TRUE(o.autoplay);
                   EXPECT_EQ(o.recordFile, "game.script");
                   EXPECT_EQ(o.statsEvery, 60.0);
                   EXPECT_EQ(o.epochMs, 5);  // a window's clock follows the run's then too
                 }},
        GoodCase{"folders",
                 {"--profile-dir", "/tmp/p", "--assets", FLIPSIDE_FIXTURES},
                 [](const LaunchOptions& o) {
                   // A folder given on the command line is returned as it stands, ahead of any
                   // default. The assets case names the fixtures because that option accepts only
                   // a folder that exists.
                   EXPECT_EQ(o.profileDir, "/tmp/p");
                   EXPECT_EQ(o.assetsDir, FLIPSIDE_FIXTURES);
                   EXPECT_EQ(resolvedProfileDir(o), "/tmp/p");
                   EXPECT_EQ(resolvedAssetsDir(o), FLIPSIDE_FIXTURES);
                 }}),
    [](const ::testing::TestParamInfo<GoodCase>& c) { return std::string(c.param.name); });

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  const char* says;  // part of the error line
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithAReason) {
  ParseResult r = parseCommandLine(GetParam().args);
  ASSERT_FALSE(r.ok());
  // Looks for a part of the message, so the words around it can change without touching the cases.
  EXPECT_NE(r.error.find(GetParam().says), std::string::npos) << r.error;
}

// Times must be finite, not negative and numbers to their last character, which is why 2s, inf and
// -1 are refused. Sides of a size run from 1 to 8192: 8193 is refused here, while the good cases
// accept 8192x1. Some cases need two options to go wrong, such as a picture at 2 s of a 1 s run.
INSTANTIATE_TEST_SUITE_P(
    Launcher, BadCommandLine,
    ::testing::Values(
        BadCase{"unknownOption", {"--bogus"}, "unknown option '--bogus'"},
        BadCase{"shortOption", {"-x"}, "unknown option '-x'"},
        BadCase{"strayWord", {"stray"}, "unexpected argument 'stray'"},
        BadCase{"missingValue", {"--seconds"}, "--seconds needs a value (S)"},
        BadCase{"secondsNotANumber", {"--seconds", "abc"}, "'abc' is not a number"},
        BadCase{"secondsNegative", {"--seconds", "-1"}, "'-1' is not a number"},
        BadCase{"secondsWithUnit", {"--seconds", "2s"}, "'2s' is not a number"},
        BadCase{"secondsInfinite", {"--seconds", "inf"}, "'inf' is not a number"},
        BadCase{"secondsTooMany", {"--seconds", "1e300"}, "'1e300' is not a number"},
        BadCase{"secondsEmpty", {"--seconds="}, "'' is not a number"},
        BadCase{"flagWithValue", {"--mute=yes"}, "--mute takes no value"},
        BadCase{"screenshotWithoutTime", {"--screenshot", "shot.png"}, "is not FILE@SECONDS"},
        BadCase{"screenshotWithoutFile", {"--screenshot", "@2"}, "is not FILE@SECONDS"},
        BadCase{
            "screenshotTimeNotANumber", {"--screenshot", "a.png@soon"}, "'soon' is not a number"},
        BadCase{"screenshotAfterTheEnd",
                {"--seconds", "1", "--screenshot", "a.png@2"},
                "after the end of the run"},
        BadCase{"assetsNotAFolder", {"--assets", "/nonexistent/assets"}, "is not a folder"},
        BadCase{"profileDirEmpty", {"--profile-dir="}, "the folder name is empty"},
        BadCase{"mapMissing",
                {"--map", "/nonexistent/mine.tmx"},
                "--map: '/nonexistent/mine.tmx' is not a map file"},
        BadCase{"mapIsAFolder", {"--check-map", FLIPSIDE_FIXTURES}, "is not a map file"},
        BadCase{"mapInTheShowcase",
                {"--demo", "--map", FLIPSIDE_FIXTURES "/tmx/csv_embedded.tmx"},
                "the showcase lays no maps"},
        BadCase{"checkMapWithARun",
                {"--check-map", FLIPSIDE_FIXTURES "/tmx/csv_embedded.tmx", "--map",
                 FLIPSIDE_FIXTURES "/tmx/csv_embedded.tmx"},
                "it runs nothing else"},
        BadCase{"recordEmpty", {"--record="}, "--record: the file name is empty"},
        BadCase{"recordAReplay", {"--record", "a", "--script", "b"}, "a replay is not recorded"},
        BadCase{"statsEveryZero", {"--stats-every", "0"}, "'0' is not a number of seconds"},
        BadCase{"sizeWithoutHeight", {"--size", "1920"}, "--size: '1920' is not WxH"},
        BadCase{"sizeZero", {"--size", "0x540"}, "'0x540' is not WxH with sides of 1 to 8192"},
        BadCase{"sizeOverTheLargest", {"--size=960x8193"}, "'960x8193' is not WxH"}),
    [](const ::testing::TestParamInfo<BadCase>& c) { return std::string(c.param.name); });

TEST(Launcher, HelpNamesEveryOptionAndFitsATerminal) {
  std::string help = usageText();
  std::istringstream lines(help);
  // Exactly 80 characters still pass, and getline has already taken off the line's end.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const char* option :
       {"--headless", "--seconds S", "--screenshot FILE@SECONDS", "--profile-dir DIR",
        "--assets DIR", "--script FILE", "--trace FILE", "--epoch MS", "--set KEY=VALUE",
        "--show-profile", "--map FILE.tmx", "--check-map FILE.tmx", "--mute", "--fullscreen",
        "--verbose", "--demo", "--help", "F11 or Alt+Enter", "--autoplay", "--record FILE",
        "--stats-every S", "--size WxH"}) {
    // Options are looked up together with the placeholder of their value, so renaming a
    // placeholder in the help means changing this list as well.
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.find("Down: flip"), std::string::npos) << "Down flips, as its button does";
  EXPECT_EQ(help.find("jump down"), std::string::npos);
}

TEST(Launcher, TheProfileFolderFollowsXdg) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // Copied before the first setenv, because changing the environment may invalidate the pointer
  // that getenv gave.
  std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(resolvedProfileDir({}), fs::path("/tmp/xdg/flipside"));
  // An empty variable counts as one that is not set, so the folder falls back to the one under the
  // home folder.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(resolvedProfileDir({}).filename(), "flipside");
  EXPECT_NE(resolvedProfileDir({}).string().find(".local/share"), std::string::npos);
  // A variable that was not set is removed again rather than left empty, so later tests in this
  // process find the environment as it was.
  saved ? setenv("XDG_DATA_HOME", keep.c_str(), 1) : unsetenv("XDG_DATA_HOME");
}

// ---------------------------------------------------------------- schedule

TEST(ScreenshotSchedule, HandsOutEachPictureOnceAtItsFrame) {
  // The requests are out of order on purpose. With 60 steps a second, 0.51 s is 30.6 steps and
  // rounds to 31, and both pictures at 1.0 s fall on step 60.
  ScreenshotSchedule s({{"late.png", 1.0}, {"start.png", 0}, {"again.png", 1.0}, {"mid.png", 0.51}},
                       1.0 / 60);
  // Comes from the latest time and not from the last request, which is mid.png at step 31.
  EXPECT_EQ(s.lastFrame(), 60u);
  EXPECT_EQ(s.takeDue(0), (std::vector<std::string>{"start.png"}));
  // Taking a picture removes it, so asking again for the same step gives nothing.
  EXPECT_TRUE(s.takeDue(0).empty());
  EXPECT_TRUE(s.takeDue(30).empty());
  EXPECT_EQ(s.takeDue(31), (std::vector<std::string>{"mid.png"}));  // 0.51 s is nearest step 31
  // Pictures due at the same step come out together, in the order they were asked for.
  EXPECT_EQ(s.takeDue(60), (std::vector<std::string>{"late.png", "again.png"}));
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(stepsIn(2, 1.0 / 60), 120u);
  EXPECT_EQ(stepsIn(0, 1.0 / 60), 0u);
}

// ---------------------------------------------------------------- app adapter

struct FakeApp : engine::App {
  // Shared by all instances, because the start hook makes the app itself and the test has no
  // object to set up or question before launch.
  static inline std::vector<std::string> calls;
  static inline bool launchResult = true;
  bool launched() override {
    calls.push_back("launched");
    return launchResult;
  }
  void enteredBackground() override { calls.push_back("background"); }
  void willEnterForeground() override { calls.push_back("foreground"); }
};

// The hook returns nothing, so the test keeps its own pointer in order to free the app. A second
// start deletes the app of the first.
FakeApp* fakeApp = nullptr;
void fakeStartHook(void* env, void* activity) {
  // Both pointers are expected to be null on the desktop. If either were passed, the other text
  // would be recorded and the comparison of calls would fail.
  FakeApp::calls.push_back(env || activity ? "hook with host" : "hook");
  delete fakeApp;
  fakeApp = new FakeApp();
}

TEST(StartApp, PlaysTheHostsPartAndForwardsTheWindowsEvents) {
  engine::testing::StageHarness h;
  LaunchOptions options;
  int quits = 0;
  // Both callbacks add to one counter, so the checks below tell how often the game was asked to
  // end, not through which of the two.
  LaunchContext context{options, "/tmp", [&] { ++quits; }, [&](int) { ++quits; }, {}, {}, {},
                        {},      {},     {}};
  FakeApp::calls.clear();
  FakeApp::launchResult = true;
  // The host calls further down use the same two class names, as startApp answers for the classes
  // it is given.
  GameHooks hooks = startApp(fakeStartHook, {"host/Activity", "host/More"}, h.stage(), context);
  EXPECT_EQ(FakeApp::calls, (std::vector<std::string>{"hook", "launched"}));
  hooks.enteredBackground();
  hooks.willEnterForeground();
  EXPECT_EQ(FakeApp::calls.back(), "foreground");
  // Asking for more games is answered but must not end anything, so the counter is still 0 before
  // callGameExit raises it to 1.
  EXPECT_TRUE(engine::host::callStaticMethod("host/More", "showMoreGame", "()V"));
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(engine::host::callStaticMethod("host/Activity", "callGameExit", "()V"));
  EXPECT_EQ(quits, 1);

  FakeApp::launchResult = false;
  std::vector<std::string> lines;
  // The sink writes into a local vector, so it is taken away again straight after the launch it
  // listens to.
  engine::log::setSink([&](engine::LogLevel, const std::string&, const std::string& text) {
    lines.push_back(text);
  });
  GameHooks refused = startApp(fakeStartHook, {"host/Activity", "host/More"}, h.stage(), context);
  engine::log::setSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{"the application refused to launch"}));
  // The refusal itself asks to quit, which takes the counter from 1 to 2 without any call from the
  // host.
  EXPECT_EQ(quits, 2);
  // No app is running after a refusal, so the hooks come back empty and a caller has to test them
  // before use.
  EXPECT_FALSE(refused.enteredBackground);
  // The host's exit method reaches this test's counter, so it has to go before the counter does.
  engine::host::clear();
  delete fakeApp;
  // Set to null so that a later call of the hook does not delete the same app twice.
  fakeApp = nullptr;
}

// ---------------------------------------------------------------- the binary

using engine::testing::RunResult;
RunResult run(const std::string& command) { return engine::testing::runCommand(command); }

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

class Binary : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a binary that was not built
    // gives one clear message instead of many odd ones.
    ASSERT_TRUE(fs::exists(kBinary)) << kBinary << " is not built (build the flipside target)";
    dir_ =
        fs::temp_directory_path() /
        ("flipside_launcher_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name of a test with parameters contains a slash, so its folder is nested and both levels
    // may have to be made.
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Binary, AHeadlessRunOfTwoSecondsExitsCleanly) {
  RunResult r = run(kBinary + " --headless --seconds 2 --profile-dir " + dir_.string());
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Binary, ABadCommandLineExitsWithTwoAndSaysWhy) {
  RunResult r = run(kBinary + " --headless --seconds soon");
  // Status 2 stands for a command line that was refused, 1 for a run that started and failed, and
  // 0 for help as well as for a clean run.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.output.find("flipside: --seconds: 'soon'"), std::string::npos) << r.output;
  EXPECT_EQ(run(kBinary + " --nope").exitCode, 2);
  RunResult help = run(kBinary + " --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--screenshot FILE@SECONDS"), std::string::npos);
}

// A missing file reads as an empty string. Two missing files would therefore compare equal, so the
// tests that compare bytes also check that there is something in them.
std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With no --profile-dir a headless run plays as a new player on a profile of
// its own: the player's profile is neither read nor written, and nothing of
// the run's is left behind.
TEST_F(Binary, AHeadlessRunWithNoProfileFolderLeavesThePlayersProfileAlone) {
  const fs::path script = dir_ / "start.txt";
  // The run has no --seconds, so the script's quit at 7 s is what ends it.
  std::ofstream(script) << "0.5 key enter\n3 key enter\n7 quit\n";
  // The binary in a home of its own, with its temporary files kept apart.
  auto inHome = [&](const std::string& home) {
    // The tmp folder has to exist before the run, as the test later asks whether it is empty. The
    // data folder is left for the game to make, so that its absence afterwards means something.
    fs::create_directories(dir_ / home / "tmp");
    return "HOME=" + (dir_ / home).string() + " XDG_DATA_HOME=" + (dir_ / home / "data").string() +
           " TMPDIR=" + (dir_ / home / "tmp").string() + " " + kBinary;
  };
  auto listing = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // Each entry joins a name and its bytes, so a changed file shows up as well as one added or
      // removed.
      names.push_back(entry.path().filename().string() + " " + fileBytes(entry.path()));
    }
    // A directory is listed in no fixed order, so two listings can be compared only once sorted.
    std::sort(names.begin(), names.end());
    return names;
  };
  // A player well into the game, past the tutorial.
  RunResult seeded =
      run(inHome("player") + " --show-profile --set isFirstGame=false --set tiliCount=3");
  ASSERT_EQ(seeded.exitCode, 0) << seeded.output;
  const fs::path profile = dir_ / "player" / "data" / "flipside";
  const std::vector<std::string> before = listing(profile);
  ASSERT_FALSE(before.empty());

  // The same script runs in a home with a seeded profile and in one with none. If the first run
  // read that profile, its trace could differ from the second's.
  for (const char* home : {"player", "nobody"}) {
    SCOPED_TRACE(home);
    RunResult r = run(inHome(home) + " --headless --script " + script.string() + " --trace " +
                      (dir_ / (std::string(home) + ".trace")).string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_empty(dir_ / home / "tmp")) << "the run's own profile goes with it";
  }
  EXPECT_EQ(listing(profile), before) << "the player's profile is neither written nor added to";
  EXPECT_FALSE(fs::exists(dir_ / "nobody" / "data")) << "nor made";
  const std::string trace = fileBytes(dir_ / "player.trace");
  EXPECT_NE(trace.find(R"("ev":"prompt")"), std::string::npos) << "a new player's tutorial";
  EXPECT_EQ(trace, fileBytes(dir_ / "nobody.trace")) << "one script, one trace";
}

// `make play` with no display: its picture of the menu is the menu as a new
// player first meets it, before anything is pressed.
TEST_F(Binary, MakePlaysMenuPictureIsTheMenuUntouched) {
  // The fixtures lie two levels below the source folder, so the parent of their parent is where
  // tools/play.sh is found.
  const fs::path source = fs::path(FLIPSIDE_FIXTURES).parent_path().parent_path();
  const fs::path build = dir_ / "build";
  fs::create_directories(build / "main");
  // The script gets a build folder that holds just a link to the real binary, so its screenshots
  // land in the test's folder and not in the real build.
  fs::create_symlink(kBinary, build / "main" / "flipside");
  // Both display variables are removed, so the script takes its way without a display even when
  // the tests run on a desktop.
  RunResult play = run("cd " + source.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY bash " +
                       "tools/play.sh " + build.string());
  ASSERT_EQ(play.exitCode, 0) << play.output;
  const fs::path untouched = dir_ / "untouched.png";
  // The picture to compare with comes from a run of the same binary with no script, so nothing has
  // been pressed in it.
  RunResult menu = run(kBinary + " --headless --seconds 1 --profile-dir " + (dir_ / "p").string() +
                       " --screenshot " + untouched.string() + "@1");
  ASSERT_EQ(menu.exitCode, 0) << menu.output;
  const std::string shown = fileBytes(build / "screenshots" / "menu.png");
  ASSERT_FALSE(shown.empty());
  // Compared inside EXPECT_TRUE so that a failure prints the message and not the bytes of two
  // pictures.
  EXPECT_TRUE(shown == fileBytes(untouched)) << "the menu.png of make play shows a press";
}

TEST_F(Binary, APictureThatCannotBeWrittenFailsTheRun) {
  // The two paths fail at different moments: the first has no folder to hold the file, while
  // /dev/full can be opened but refuses the data with a disk full error.
  for (const char* file : {"/nonexistent/x.png", "/dev/full"}) {
    RunResult r =
        run(kBinary + " --headless --screenshot " + file + "@0.1 --profile-dir " + dir_.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(std::string(file) + ": cannot write the picture"), std::string::npos)
        << r.output;
  }
}

// A disk that fills up half-way through a picture (a file size limit plays
// it: writes past 8 KiB fail) leaves no part of it, and whatever picture was
// there before stays whole.
TEST_F(Binary, APictureCutShortByAFullDiskLeavesNoPartOfIt) {
  const fs::path picture = dir_ / "menu.png";
  // The round without an older picture has to come first, since the next one puts a file at the
  // same path.
  for (const char* before : {"", "an older picture"}) {
    SCOPED_TRACE(*before ? "over an older picture" : "a new picture");
    if (*before) std::ofstream(picture) << before;
    // An ignored signal stays ignored across exec, so a write past the limit returns an error to
    // the game instead of killing it. The exec also makes the game's own exit status the one that
    // is read.
    RunResult r =
        run("sh -c \"trap '' XFSZ; ulimit -f 8; exec " + kBinary + " --headless --screenshot " +
            picture.string() + "@0.4 --profile-dir " + (dir_ / "profile").string() + "\"");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(picture.string() + ": cannot write the picture"), std::string::npos)
        << r.output;
    std::ifstream in(picture);
    const std::string there(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(there == before) << there.size() << " bytes where the picture is asked for";
    // A missing file and an empty one both read as an empty string, so this check is what tells
    // them apart: no file at all may remain in the first round.
    EXPECT_EQ(fs::exists(picture), *before != '\0');
    // Looks through the whole folder, since a partly written picture could also be left under a
    // temporary name beside the real one.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
          << entry.path() << " left behind";
    }
  }
}

// Runs that cannot do what they were asked say so and fail, rather than
// hanging or ending with 0 and a picture missing.
struct AskedCase {
  const char* name;
  const char* script;  // the script's text; "@folder" and "@null" name a folder and /dev/null
  const char* extra;   // more options
  int exitCode;
  const char* says;
};

// The folder comes from Binary and the parameter from WithParamInterface. TestWithParam would not
// do here, as it brings in a second Test base class.
class ImpossibleRun : public Binary, public ::testing::WithParamInterface<AskedCase> {};

TEST_P(ImpossibleRun, IsRefusedOrFailsWithAReason) {
  const AskedCase& c = GetParam();
  std::string script = (dir_ / "input.txt").string();
  if (std::string(c.script) == "@folder") {
    script = dir_.string();
  } else if (std::string(c.script) == "@null") {
    script = "/dev/null";
  } else {
    // Any text other than the two marks is written out as the script itself, an empty action list
    // included.
    std::ofstream(script) << c.script;
  }
  std::string extra = c.extra;
  // The cases are built before the test's folder is known, so they write SHOT where the path
  // belongs. With "--screenshot SHOT@2", the four letters are replaced and "@2" stays behind the
  // path as the time.
  if (size_t at = extra.find("SHOT"); at != std::string::npos) {
    extra.replace(at, 4, (dir_ / "shot.png").string());
  }
  // A run that hangs is ended after 60 s with the status of timeout, 124, which matches no case
  // and so fails the test.
  RunResult r = run("timeout 60 " + kBinary + " --headless --profile-dir " + (dir_ / "p").string() +
                    " --script " + script + " " + extra);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  // Refused (status 2) before anything runs, there is no run to tell of; a run that failed ran.
  EXPECT_EQ(r.output.find("headless run:") == std::string::npos, c.exitCode == 2) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, ImpossibleRun,
    ::testing::Values(AskedCase{"scriptIsAFolder", "@folder", "", 2, "not a script file"},
                      AskedCase{"scriptIsDevNull", "@null", "", 2, "not a script file"},
                      AskedCase{"scriptIsEmpty", "# nothing yet\n", "", 2,
                                "the script has no action"},
                      AskedCase{"quitBeforeThePicture", "1 quit\n", "--screenshot SHOT@2", 2,
                                "after the script's quit at 1 s (line 1)"},
                      // The menu's back key leaves the game before the picture is due.
                      AskedCase{"gameEndsBeforeThePicture", "0.5 key back\n", "--screenshot SHOT@2",
                                1, "the run ended at 0.52 s, before the picture was due"},
                      AskedCase{"tapOnAMissingWidget", "0.1 tap-widget 424242\n0.5 quit\n", "", 1,
                                "script line 1: no visible widget with tag 424242"}),
    [](const ::testing::TestParamInfo<AskedCase>& c) { return std::string(c.param.name); });

// RGBA pixels of a PNG, with its size.
struct Pixels {
  // A size of 0 x 0 with no pixels means that the file could not be loaded.
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
};

Pixels readPng(const fs::path& file) {
  Pixels p;
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return p;
  // Whatever format the PNG is stored in, the pixels become four bytes each, so pictures of
  // different origin can be compared byte by byte.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  p.w = s->w;
  p.h = s->h;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    // Copies the width times four bytes of each row and leaves out any padding, so two pictures of
    // one size have vectors of one length.
    p.rgba.insert(p.rgba.end(), row, row + s->w * 4);
  }
  SDL_FreeSurface(s);
  return p;
}

// Mean absolute difference per channel, 0..255.
double meanDifference(const Pixels& a, const Pixels& b) {
  // Both pictures must have the same size: the loop runs over the first one's bytes and uses the
  // same index in the second. Callers that set a limit on the result compare the sizes beforehand.
  double sum = 0;
  // The bytes are widened to int before subtracting, so 10 - 250 gives -240 and counts as 240.
  for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(a.rgba[i] - b.rgba[i]);
  // An empty first picture counts as the greatest difference, 255, so a failed load cannot pass
  // under a limit.
  return a.rgba.empty() ? 255 : sum / static_cast<double>(a.rgba.size());
}

// The showcase's picture at one second, headless; it must match the committed
// golden image exactly. FLIPSIDE_UPDATE_GOLDEN=1 writes a new golden image.
TEST_F(Binary, TheShowcasePictureMatchesTheGoldenImage) {
  const fs::path golden = FLIPSIDE_FIXTURES "/golden/showcase_1s.png";
  fs::path shot = dir_ / "showcase.png";
  RunResult r = run(kBinary + " --demo --headless --screenshot " + shot.string() + "@1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Only a value starting with 1 rewrites the image. The skip then ends the test, as comparing the
  // picture with its own copy would prove nothing.
  if (const char* update = std::getenv("FLIPSIDE_UPDATE_GOLDEN"); update && *update == '1') {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "wrote " << golden;
  }
  Pixels expected = readPng(golden), actual = readPng(shot);
  ASSERT_EQ(actual.w, 960);
  ASSERT_EQ(actual.h, 540);
  // A golden image that is missing loads as 0 x 0 and stops the test here, before any pixels are
  // compared.
  ASSERT_EQ(expected.w, actual.w) << "no golden image at " << golden;
  ASSERT_EQ(expected.h, actual.h);
  // A picture of 960 x 540 has 2,073,600 bytes, so the vectors are compared inside EXPECT_TRUE and
  // a failure reports just the mean difference.
  EXPECT_TRUE(expected.rgba == actual.rgba)
      << "the showcase picture changed (mean difference " << meanDifference(expected, actual)
      << "); if that was meant, run with FLIPSIDE_UPDATE_GOLDEN=1";
}

// Installed into a prefix of its own, the game finds its assets there and
// draws what the built one draws; the menu entry, the icons, the metainfo and
// the manual page are in place.
TEST_F(Binary, AnInstallIntoAPrefixRunsFromThere) {
  // The space in the folder's name puts quoting to the test, in the commands below and in the Exec
  // line of the installed menu entry.
  fs::path prefix = dir_ / "pre fix";
  RunResult install = run("'" FLIPSIDE_CMAKE "' --install '" FLIPSIDE_BUILD_DIR "' --prefix '" +
                          prefix.string() + "'");
  ASSERT_EQ(install.exitCode, 0) << install.output;
  const fs::path binary = prefix / "bin/flipside";
  for (const fs::path& file :
       {binary, prefix / "share/flipside/layer/menu.csb", prefix / "share/flipside/map/map6.tmx",
        prefix / "share/applications/flipside.desktop",
        prefix / "share/icons/hicolor/256x256/apps/flipside.png",
        prefix / "share/icons/hicolor/16x16/apps/flipside.png",
        prefix / "share/icons/hicolor/scalable/apps/flipside.svg",
        prefix / "share/metainfo/invalid.flipside.flipside.metainfo.xml",
        prefix / "share/man/man6/flipside.6.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  }
  // The Debian package's layout stays out of a plain install.
  EXPECT_FALSE(fs::exists(prefix / "games"));
  EXPECT_FALSE(fs::exists(prefix / "share/games"));
  std::ifstream entry(prefix / "share/applications/flipside.desktop");
  std::string text{std::istreambuf_iterator<char>(entry), {}};
  // The closing quote and the newline are part of the text sought, so the entry must hold this
  // full path with nothing after it.
  EXPECT_NE(text.find("Exec=\"" + binary.string() + "\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Icon=flipside\n"), std::string::npos) << text;
  // The icon is decoded as well, so a file of another width under the 256 x 256 folder would be
  // noticed.
  EXPECT_EQ(readPng(prefix / "share/icons/hicolor/256x256/apps/flipside.png").w, 256);

  fs::path installedShot = dir_ / "installed.png", builtShot = dir_ / "built.png";
  const std::string args =
      " --headless --profile-dir '" + (dir_ / "p").string() + "' --screenshot ";
  RunResult installed = run("'" + binary.string() + "'" + args + installedShot.string() + "@1");
  ASSERT_EQ(installed.exitCode, 0) << installed.output;
  EXPECT_EQ(installed.output.find("no asset folder"), std::string::npos) << installed.output;
  // The built binary runs with the same options as the installed one, so the place each is started
  // from is what sets the two runs apart.
  RunResult built = run(kBinary + args + builtShot.string() + "@1");
  ASSERT_EQ(built.exitCode, 0) << built.output;
  Pixels a = readPng(installedShot), b = readPng(builtShot);
  // Without this check two pictures that failed to load would both be empty and compare as equal.
  ASSERT_EQ(a.w, 960);
  EXPECT_TRUE(a.rgba == b.rgba) << "mean difference " << meanDifference(a, b);
}

TEST_F(Binary, AWindowedRunOnTheDummyDriverTakesItsPictureAndEnds) {
  fs::path shot = dir_ / "window.png";
  // SDL's dummy driver opens windows without any display, so the windowed way through the launcher
  // can be tested on a machine that has no screen.
  RunResult r = run("SDL_VIDEODRIVER=dummy " + kBinary +
                    " --demo --mute --seconds 0.5 --screenshot " + shot.string() + "@0.25");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Pixels p = readPng(shot);
  EXPECT_EQ(p.w, 960);
  EXPECT_EQ(p.h, 540);
}

// Under a virtual X display: the showcase window opens, a real click reaches
// its button, and what the window shows matches the headless picture.
TEST_F(Binary, TheShowcaseWindowTakesClicksAndLooksLikeTheHeadlessPicture) {
  // The shell's && gives a failing status when either tool is missing, so one check covers both.
  if (run("command -v xvfb-run && command -v xdotool").exitCode != 0) {
    GTEST_SKIP() << "xvfb-run or xdotool is missing (tools/setup.sh installs them)";
  }
  fs::path windowShot = dir_ / "window.png", headlessShot = dir_ / "headless.png";
  fs::path script = dir_ / "window.sh", log = dir_ / "window.log";
  // The game is started twice: the first run only takes the picture, and the second stays open for
  // 4 s to be clicked, so the click cannot show in the picture. X counts down from the top while
  // design points count up from the bottom, hence 540 - 80 = 460 for the button's height.
  std::ofstream(script) << "set -e\n"
                        << "export SDL_VIDEODRIVER=x11\n"
                        // The X and GL driver libraries keep allocations past exit;
                        // a sanitizer build would count those as our leaks.
                        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                        << "B='" << kBinary << "'\n"
                        << "\"$B\" --demo --mute --seconds 0.7 --screenshot '"
                        << windowShot.string() << "@0.5'\n"
                        << "\"$B\" --demo --mute --seconds 4 > '" << log.string() << "' 2>&1 &\n"
                        << "pid=$!\n"
                        << "wid=$(xdotool search --sync --onlyvisible --name 'flipside showcase' "
                           "| head -n 1)\n"
                        << "sleep 0.5\n"
                        // The Next button sits at design point (760, 80) of a 960 x 540 window.
                        << "xdotool mousemove --window \"$wid\" 760 460 click 1\n"
                        << "wait $pid\n";
  // The screen is larger than the 960 x 540 window, so the window fits on it whole. The option -a
  // lets xvfb-run look for a free display number when others are in use.
  RunResult x = run("timeout 60 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string());
  std::ifstream in(log);
  std::string windowLog{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(x.exitCode, 0) << x.output << windowLog;
  // This line in the second run's log shows that the click travelled from the X server through the
  // window to the button.
  EXPECT_NE(windowLog.find("demo: button pressed"), std::string::npos) << windowLog;

  RunResult h = run(kBinary + " --demo --headless --screenshot " + headlessShot.string() + "@0.5");
  ASSERT_EQ(h.exitCode, 0) << h.output;
  Pixels window = readPng(windowShot), headless = readPng(headlessShot);
  // Equal sizes are needed before the difference is taken. If both pictures failed to load the
  // sizes would agree at 0, but the difference would then be 255 and fail.
  ASSERT_EQ(window.w, headless.w);
  ASSERT_EQ(window.h, headless.h);
  // Rasterisers differ at edges; the layout may not.
  EXPECT_LT(meanDifference(window, headless), 3.0);
}

// Under a virtual X display, on the game's menu: the game's keys tap only
// buttons (the menu has none of theirs), so the game goes on; Escape is the
// back key, and the menu's back key leaves the game.
TEST_F(Binary, InAWindowOnlyEscapeLeavesTheMenu) {
  if (run("command -v xvfb-run && command -v xdotool").exitCode != 0) {
    GTEST_SKIP() << "xvfb-run or xdotool is missing (tools/setup.sh installs them)";
  }
  // Starts the game in a window for at most 3 s, sends it the keys and returns its trace. The name
  // gives each call its own script, profile and trace, so the second call does not start from what
  // the first one saved.
  auto pressInWindow = [&](const std::string& name, const std::string& keys) {
    fs::path script = dir_ / (name + ".sh"), trace = dir_ / (name + ".trace");
    std::ofstream(script)
        << "set -e\n"
        << "export SDL_VIDEODRIVER=x11\n"
        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
        << "'" << kBinary << "' --mute --seconds 3 --profile-dir '" << (dir_ / name).string()
        << "' --trace '" << trace.string() << "' > /dev/null 2>&1 &\n"
        << "pid=$!\n"
        << "wid=$(xdotool search --sync --onlyvisible --name '^flipside$' | head -n 1)\n"
        << "sleep 0.5\n"
        << "xdotool windowfocus --sync \"$wid\" key --delay 100 " << keys << "\n"
        << "wait $pid\n";
    // The status is 0 in both calls, whether the run reaches its 3 s or Escape ends it early, so
    // the trace has to tell which happened.
    RunResult x = run("timeout 60 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string());
    EXPECT_EQ(x.exitCode, 0) << x.output;
    std::ifstream in(trace);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  };
  std::string keys = pressInWindow("keys", "space Up Down s p");
  EXPECT_EQ(keys.find("callGameExit"), std::string::npos) << keys;
  // Any time from 2.9 s up to 3 s matches, which shows that the run was still going just before
  // its end.
  EXPECT_NE(keys.find("\"t\":2.9"), std::string::npos) << "the run went on to its end";
  std::string escape = pressInWindow("escape", "Escape");
  EXPECT_NE(escape.find("\"call\":\"callGameExit\""), std::string::npos) << escape;
}

// Under a virtual X display: F11 puts the window over the whole screen with
// the picture stretched over it, and a run in progress pauses when another
// window takes the focus.
TEST_F(Binary, InAWindowF11CoversTheScreenAndAnotherWindowPausesTheRun) {
  if (run("command -v xvfb-run && command -v xdotool").exitCode != 0) {
    GTEST_SKIP() << "xvfb-run or xdotool is missing (tools/setup.sh installs them)";
  }
  fs::path script = dir_ / "window.sh", input = dir_ / "start.txt", trace = dir_ / "run.trace";
  fs::path shot = dir_ / "full.png";
  // This tap is played by the game's own script, while F11 and the change of focus come from
  // outside through X.
  std::ofstream(input) << "0.5 tap-widget 246\n";  // the tutorial run starts by itself
  // F11 is sent early so that the picture at 2 s shows the covered screen. A grep that finds
  // nothing does not end the script despite set -e, because it is the condition of a loop. The
  // other window is opened once the trace shows the runner running, and the game has 9 s in all,
  // to leave time for the pause to be traced.
  std::ofstream(script)
      << "set -e\n"
      << "export SDL_VIDEODRIVER=x11\n"
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "B='" << kBinary << "'\n"
      << "\"$B\" --mute --seconds 9 --profile-dir '" << (dir_ / "p").string() << "' --script '"
      << input.string() << "' --trace '" << trace.string() << "' --screenshot '" << shot.string()
      << "@2' > /dev/null 2>&1 &\n"
      << "pid=$!\n"
      << "wid=$(xdotool search --sync --onlyvisible --name '^flipside$' | head -n 1)\n"
      << "sleep 0.5\n"
      << "xdotool windowfocus --sync \"$wid\" key F11\n"
      // Once the runner runs, another window takes the focus.
      << "until grep -q RUNNER_RUN '" << trace.string() << "'; do sleep 0.1; done\n"
      << "\"$B\" --demo --mute --seconds 3 > /dev/null 2>&1 &\n"
      << "other=$(xdotool search --sync --onlyvisible --name 'flipside showcase' "
         "| head -n 1)\n"
      << "xdotool windowfocus --sync \"$other\"\n"
      << "wait $pid\n";
  RunResult x = run("timeout 60 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string());
  ASSERT_EQ(x.exitCode, 0) << x.output;
  Pixels full = readPng(shot);
  // The screen's size and not the window's: 960 x 540 grows by four thirds each way to 1280 x 720,
  // so the shape is kept.
  EXPECT_EQ(full.w, 1280);
  EXPECT_EQ(full.h, 720);
  std::ifstream in(trace);
  bool runningBefore = false, pausedAtTheEnd = false;
  for (std::string line; std::getline(in, line);) {
    // Other events say nothing about the panels, so counting them would wrongly clear the paused
    // mark.
    if (line.find("\"ev\":\"state\"") == std::string::npos) continue;
    bool paused = line.find("\"panels\":[\"pause\"]") != std::string::npos;
    // One state with the runner running and no pause panel is enough, and it proves that there was
    // a run to pause.
    if (line.find("\"runner\":\"RUNNER_RUN\"") != std::string::npos && !paused)
      runningBefore = true;
    // Overwritten by each state line, so after the loop it holds what the last one said: a run
    // that paused and then went on would fail.
    pausedAtTheEnd = paused;
  }
  EXPECT_TRUE(runningBefore);
  EXPECT_TRUE(pausedAtTheEnd);
}

}  // namespace
}  // namespace flipside
