// Large screens through the built binary: --size sets the headless picture's
// size and the window's, a picture of at least one and a half times the
// design size is drawn from the sharper set, and nothing else changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/commands.h"
#include "support/picture_measures.h"
#include "support/temp_folder.h"
#include "support/window_script.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::Picture;
using engine::testing::readPicture;
using engine::testing::readWholeFile;
using engine::testing::runCommand;
using engine::testing::RunResult;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";
const std::string kTour = FLIPSIDE_SOURCE_DIR "/tools/headless_tour.txt";

// The tour's menu and a moment of its run, with the HUD, a prompt, the
// runner, hazards and coins on the screen.
const char* const kMoments[] = {"menu.png@0.4", "run.png@5.5"};

// A headless tour at size ("" for the default), its pictures and trace in dir.
RunResult tour(const fs::path& dir, const std::string& size) {
  std::string command = "'" + kBinary + "' --headless --script '" + kTour + "' --trace '" +
                        (dir / "run.trace").string() + "'";
  if (!size.empty()) command += " --size " + size;
  for (const char* moment : kMoments) command += " --screenshot '" + (dir / moment).string() + "'";
  return runCommand(command);
}

class LargeScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(small_);
    fs::create_directories(large_);
    RunResult s = tour(small_, "");
    ASSERT_EQ(s.exitCode, 0) << s.output;
    RunResult l = tour(large_, "1920x1080");
    ASSERT_EQ(l.exitCode, 0) << l.output;
  }
  static fs::path picture(const fs::path& dir, const char* moment) {
    std::string name = moment;
    return dir / name.substr(0, name.find('@'));
  }
  engine::testing::TempFolder dir_;
  const fs::path small_ = dir_.path() / "960x540";
  const fs::path large_ = dir_.path() / "1920x1080";
};

// Drawn from the sharper set, the picture has about three times the edge
// energy of the design-size one stretched smoothly (measured 458 against 154
// on the menu, 283 against 95 in the run): at least twice is asked. Stretched
// the way a renderer stretches by default, pixel for pixel, the design-size
// picture's steps are as steep, so the detail finer than its pixels tells the
// sets apart too: 1.3 to 1.9 from the sharper set, at most 0.14 from the
// design-size one (the ribbon and the particles are drawn at any size).
TEST_F(LargeScreen, ADoubleSizePictureIsDrawnSharperThanTheDesignSizeOneStretched) {
  for (const char* moment : kMoments) {
    SCOPED_TRACE(moment);
    Picture large = readPicture(picture(large_, moment));
    Picture small = readPicture(picture(small_, moment));
    ASSERT_EQ(large.width, 1920);
    ASSERT_EQ(large.height, 1080);
    ASSERT_EQ(small.width, 960);
    ASSERT_EQ(small.height, 540);
    Picture stretched = engine::testing::doubled(small);
    double sharp = engine::testing::edgeEnergy(large);
    double soft = engine::testing::edgeEnergy(stretched);
    EXPECT_GT(sharp, 2 * soft);
    EXPECT_GT(engine::testing::finerThanHalf(large), 0.6);
  }
}

TEST_F(LargeScreen, TheTraceIsTheSameWhateverTheSize) {
  std::string small = readWholeFile(small_ / "run.trace");
  ASSERT_FALSE(small.empty());
  EXPECT_TRUE(small == readWholeFile(large_ / "run.trace"))
      << "design points, contacts and every traced value stay as they are";
}

// Halved again, the sharper picture is the design-size one: nothing missing,
// moved or drawn at another size. Edges are drawn from other pixels, so a
// little apart on the whole (measured 0.16 and 0.26 of 255), and no block of
// 24 x 24 pixels far apart (measured at most 3.9).
TEST_F(LargeScreen, HalvedTheSharperPictureLooksLikeTheDesignSizeOne) {
  for (const char* moment : kMoments) {
    SCOPED_TRACE(moment);
    Picture halved = engine::testing::halved(readPicture(picture(large_, moment)));
    engine::testing::Apart apart =
        engine::testing::apart(halved, readPicture(picture(small_, moment)), 24);
    EXPECT_LT(apart.mean, 1.0);
    EXPECT_LT(apart.worstBlock, 12.0);
  }
}

struct BadSize {
  const char* name;
  const char* value;
};

class BadSizeOption : public ::testing::TestWithParam<BadSize> {};

TEST_P(BadSizeOption, IsRefusedWithStatusTwoBeforeAnythingRuns) {
  engine::testing::TempFolder dir;
  fs::path shot = dir.path() / "never.png";
  RunResult r = runCommand("'" + kBinary + "' --headless --size '" + GetParam().value +
                           "' --screenshot '" + shot.string() + "@0.1'");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("--size: '" + std::string(GetParam().value) +
                          "' is not WxH with sides of 1 to 8192 pixels"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(
    LargeScreen, BadSizeOption,
    ::testing::Values(BadSize{"oneNumber", "1920"}, BadSize{"noHeight", "1920x"},
                      BadSize{"noWidth", "x1080"}, BadSize{"zero", "0x540"},
                      BadSize{"negative", "960x-540"}, BadSize{"tooLarge", "8193x540"},
                      BadSize{"absurd", "99999999999x1"}, BadSize{"words", "widexhigh"},
                      BadSize{"threeSides", "960x540x2"}, BadSize{"spaces", " 960x540"},
                      BadSize{"empty", ""}),
    [](const ::testing::TestParamInfo<BadSize>& c) { return std::string(c.param.name); });

// A window covering a screen of 1920 x 1080 pixels under a virtual X display
// (no window manager) draws from the sharper set, as the headless picture of
// that size does (measured: edge energy 283 against 95, finer detail 1.3).
TEST(LargeScreenWindow, CoveringAScreenOfDoubleSizeItDrawsFromTheSharperSet) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "Xvfb cannot start here: " << *why;
  engine::testing::TempFolder dir;
  const fs::path d = dir.path();
  std::ofstream(d / "play.sh") << engine::testing::windowScriptStart() << "'" << kBinary
                               << "' --fullscreen --mute --profile-dir '" << (d / "p").string()
                               << "' --script '" << kTour << "' --screenshot '"
                               << (d / "window.png").string() << "@5.5'\n";
  RunResult x = runCommand("timeout 90 xvfb-run -a -s '-screen 0 1920x1080x24' sh " +
                           (d / "play.sh").string());
  ASSERT_EQ(x.exitCode, 0) << x.output;
  EXPECT_NE(x.output.find("1920 x 1080 pixels: pictures drawn from the 2x set"), std::string::npos)
      << x.output;

  fs::create_directories(d / "small");
  RunResult s = tour(d / "small", "");
  ASSERT_EQ(s.exitCode, 0) << s.output;
  Picture window = readPicture(d / "window.png");
  ASSERT_EQ(window.width, 1920);
  ASSERT_EQ(window.height, 1080);
  Picture stretched = engine::testing::doubled(readPicture(d / "small" / "run.png"));
  EXPECT_GT(engine::testing::edgeEnergy(window), 2 * engine::testing::edgeEnergy(stretched));
  EXPECT_GT(engine::testing::finerThanHalf(window), 0.6);
}

// A window of the design size on that screen draws from the plain set until
// F11 covers the screen with it; then from the sharper one, and from the
// plain one again when F11 gives the window back.
TEST(LargeScreenWindow, F11OntoAScreenOfDoubleSizeSwitchesToTheSharperSetAndBack) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "Xvfb cannot start here: " << *why;
  engine::testing::TempFolder dir;
  const fs::path d = dir.path();
  auto at = [&](const char* name) { return "'" + (d / name).string() + "'"; };
  std::ofstream(d / "play.sh") << engine::testing::windowScriptStart() << "'" << kBinary
                               << "' --mute --profile-dir " << at("p") << " --script '"
                               << kTour << "' --screenshot " << at("full.png")
                               << "@3.5 --screenshot " << at("back.png") << "@5.5 > " << at("run.log")
                               << " 2>&1 &\n"
                               << "pid=$!\n"
                               << "wid=$(timeout 20 xdotool search --sync --onlyvisible --name "
                                  "'^flipside$' | head -n 1)\n"
                               << "sleep 0.5\n"
                               << "xdotool windowfocus --sync \"$wid\" key F11\n"
                               << "picture " << at("full.png") << "\n"
                               << "xdotool windowfocus --sync \"$wid\" key F11\n"
                               << "wait $pid\n";
  RunResult x = runCommand("timeout 90 xvfb-run -a -s '-screen 0 1920x1080x24' sh " +
                           (d / "play.sh").string());
  const std::string log = readWholeFile(d / "run.log");
  ASSERT_EQ(x.exitCode, 0) << x.output << log;
  EXPECT_NE(log.find("1920 x 1080 pixels: pictures drawn from the 2x set"), std::string::npos)
      << log;
  EXPECT_NE(log.find("960 x 540 pixels: pictures drawn from the 1x set"), std::string::npos)
      << log;
  Picture full = readPicture(d / "full.png");
  ASSERT_EQ(full.width, 1920);
  ASSERT_EQ(full.height, 1080);
  EXPECT_GT(engine::testing::finerThanHalf(full), 0.6);
  EXPECT_EQ(readPicture(d / "back.png").width, 960);
}

}  // namespace
