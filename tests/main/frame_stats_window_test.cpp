// The window's frame times under a virtual X display: the line beside each
// stats line, which a headless run never writes, and the F3 overlay in the
// window's picture.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/commands.h"
#include "support/temp_folder.h"
#include "support/window_script.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::readWholeFile;
using engine::testing::runCommand;

// Runs the built game in a window under a virtual X display and then headless, and judges it by
// its log text and its pictures. The windowed test writes a shell script that starts the game in
// the background, names each picture in turn and presses F3 between them. Afterwards it counts the
// log lines that match two patterns and compares the mean colour of one spot in the three
// pictures. The headless test needs no display and reads the captured output directly.
const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

// A default-built iterator is the end mark, so the distance is the number of matches that do not
// overlap, and 0 when there is none.
size_t countMatches(const std::string& text, const std::regex& line) {
  return static_cast<size_t>(
      std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()));
}

const std::regex kStatsLine("stats: \\d+ s of run clock");
// The newline belongs to the pattern, so a line counts only when it ends right after the deadline
// words.
const std::regex kFrameLine(
    "frame times: p50 \\d+\\.\\d ms, p99 \\d+\\.\\d ms, max \\d+\\.\\d ms; \\d+ of \\d+ frames "
    "missed their deadline\n");

// The mean colour of a square of the picture (window pixels, top-left origin).
SDL_Color meanColor(const fs::path& picture, int x, int y, int side) {
  // A picture that cannot be loaded gives a colour of four zeros. The square must lie inside the
  // picture, as nothing here clips it.
  SDL_Surface* loaded = IMG_Load(picture.c_str());
  if (!loaded) return {};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  unsigned long sum[3] = {};
  for (int row = y; row < y + side; ++row) {
    // Rows are stepped by pitch, since a surface may pad them beyond four bytes a pixel. RGBA32
    // puts red, green and blue first in memory on any machine.
    const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + x * 4;
    for (int col = 0; col < side; ++col, pixel += 4) {
      for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
    }
  }
  SDL_FreeSurface(rgba);
  const unsigned long n = static_cast<unsigned long>(side) * static_cast<unsigned long>(side);
  return {static_cast<Uint8>(sum[0] / n), static_cast<Uint8>(sum[1] / n),
          static_cast<Uint8>(sum[2] / n), 255};
}

TEST(FrameTimesWindow, EachStatsLineHasItsFrameLineAndF3ShowsTheOverlayThenHidesIt) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "Xvfb cannot start here: " << *why;
  engine::testing::TempFolder dir;
  const fs::path d = dir.path();
  auto at = [&](const char* name) { return "'" + (d / name).string() + "'"; };
  // The pictures are due at 2, 5 and 8 s, with one F3 between each pair. Ending on wait makes the
  // game's exit status the script's, which the test then reads.
  std::ofstream(d / "play.sh")
      << engine::testing::windowScriptStart()
      << "'" << kBinary << "' --mute --seconds 9 --stats-every 1 --profile-dir " << at("p")
      << " --screenshot " << at("before.png") << "@2 --screenshot " << at("shown.png")
      << "@5 --screenshot " << at("hidden.png") << "@8 > " << at("run.log") << " 2>&1 &\n"
      << "pid=$!\n"
      << "wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^flipside$' | head -n 1)\n"
      << "picture " << at("before.png") << "\n"
      << "xdotool windowfocus --sync \"$wid\" key F3\n"
      << "picture " << at("shown.png") << "\n"
      << "xdotool windowfocus --sync \"$wid\" key F3\n"
      << "wait $pid\n";
  engine::testing::RunResult x = runCommand(
      "timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " + (d / "play.sh").string());
  const std::string log = readWholeFile(d / "run.log");
  ASSERT_EQ(x.exitCode, 0) << x.output << log;

  EXPECT_EQ(countMatches(log, kStatsLine), 9u) << log;
  EXPECT_EQ(countMatches(log, kFrameLine), 9u) << log;

  // The pill's right end, past the text, in the bottom-right corner of the
  // 960 x 540 window: a see-through navy that darkens the menu's ground only
  // while the overlay is on.
  auto brightness = [&](const char* file) {
    SDL_Color c = meanColor(d / file, 938, 512, 6);
    return c.r + c.g + c.b;
  };
  // Brightness is the sum of three channels, 0 to 765, and both limits below are on that scale.
  const int before = brightness("before.png");
  EXPECT_LT(brightness("shown.png"), before - 40) << before;
  EXPECT_NEAR(brightness("hidden.png"), before, 6);
}

TEST(FrameTimesWindow, AHeadlessRunKeepsItsStatsLineAlone) {
  engine::testing::TempFolder dir;
  engine::testing::RunResult run =
      runCommand("'" + kBinary + "' --headless --seconds 3 --stats-every 1 --profile-dir '" +
                 (dir.path() / "p").string() + "' 2>&1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(countMatches(run.output, kStatsLine), 3u) << run.output;
  // Looks for the bare word, so a frame line worded differently would fail here too.
  EXPECT_EQ(run.output.find("frame"), std::string::npos) << run.output;
}

}  // namespace
