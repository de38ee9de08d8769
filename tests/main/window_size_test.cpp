// The game's window under a virtual X display with no window manager: its
// title, and the whole screen asked for with F11, granted in part, and given
// back, the picture and the mouse following the size the window really has.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/commands.h"
#include "support/picture_measures.h"
#include "support/temp_folder.h"
#include "support/window_script.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::readWholeFile;
using engine::testing::runCommand;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

// "WIDTHxHEIGHT" of a PNG file; "0x0" when it is none.
std::string pictureSize(const fs::path& file) {
  auto [width, height] = engine::testing::pngSize(file);
  return std::to_string(width) + "x" + std::to_string(height);
}

// "WIDTHxHEIGHT" out of xdotool's window geometry.
std::string geometrySize(const std::string& geometry) {
  size_t at = geometry.find("Geometry: ");
  if (at == std::string::npos) return {};
  at += 10;
  return geometry.substr(at, geometry.find('\n', at) - at);
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Window, TheWholeScreenIsDrawnAndClickedAtTheSizeTheWindowIsGranted) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "Xvfb cannot start here: " << *why;
  engine::testing::TempFolder dir;
  const fs::path d = dir.path();
  auto at = [&](const char* name) { return "'" + (d / name).string() + "'"; };
  // Each step waits for the picture before it, taken on the run's clock.
  std::ofstream(d / "play.sh")
      << engine::testing::windowScriptStart() << "'" << kBinary
      << "' --mute --seconds 12 --profile-dir " << at("p") << " --trace " << at("run.trace")
      << " --screenshot " << at("full.png") << "@3 --screenshot " << at("granted.png")
      << "@6 --screenshot " << at("back.png") << "@9 > " << at("run.log") << " 2>&1 &\n"
      << "pid=$!\n"
      << "wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^flipside$' | head -n 1)\n"
      << "xdotool getwindowname \"$wid\" > " << at("title") << "\n"
      << "sleep 0.5\n"
      << "xdotool windowfocus --sync \"$wid\" key F11\n"
      << "picture " << at("full.png") << "\n"
      << "xdotool getwindowgeometry \"$wid\" > " << at("full.geometry")
      << "\n"
      // The sound switch, at design point (900, 480), in the 1280 x 720 window.
      << "xdotool mousemove --window \"$wid\" 1200 80 click 1\n"
      // A window manager that grants less than the screen: 1000 x 600.
      << "xdotool windowsize --sync \"$wid\" 1000 600\n"
      << "xdotool mousemove --window \"$wid\" 937 67 click 1\n"
      << "picture " << at("granted.png") << "\n"
      << "xdotool getwindowgeometry \"$wid\" > " << at("granted.geometry") << "\n"
      << "xdotool windowfocus --sync \"$wid\" key F11\n"
      << "picture " << at("back.png") << "\n"
      << "xdotool getwindowgeometry \"$wid\" > " << at("back.geometry") << "\n"
      << "wait $pid\n";
  engine::testing::RunResult x = runCommand(
      "timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " + (d / "play.sh").string());
  ASSERT_EQ(x.exitCode, 0) << x.output << readWholeFile(d / "run.log");

  EXPECT_EQ(readWholeFile(d / "title"), "flipside\n");
  struct Step {
    const char* picture;
    const char* geometry;
    const char* size;
  };
  for (const Step& step : {Step{"full.png", "full.geometry", "1280x720"},
                           Step{"granted.png", "granted.geometry", "1000x600"},
                           Step{"back.png", "back.geometry", "960x540"}}) {
    SCOPED_TRACE(step.picture);
    EXPECT_EQ(geometrySize(readWholeFile(d / step.geometry)), step.size);
    EXPECT_EQ(pictureSize(d / step.picture), step.size);
  }
  // Each click reached the sound switch: off in the whole screen, on again
  // in the part of it granted.
  const std::string trace = readWholeFile(d / "run.trace");
  EXPECT_EQ(count(trace, "\"op\":\"pause\""), 1u) << trace.substr(0, 2000);
  EXPECT_EQ(count(trace, "\"op\":\"resume\""), 1u);
}

}  // namespace
