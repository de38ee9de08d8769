// A game played in a window under a virtual X display, recorded, and replayed
// headless: the two traces are the same, line for line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/commands.h"
#include "support/temp_folder.h"
#include "support/window_script.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::readWholeFile;
using engine::testing::runCommand;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";


TEST(Replay, AGameRecordedInAWindowReplaysHeadlessToTheSameTrace) {
  if (runCommand("command -v xvfb-run && command -v xdotool").exitCode != 0) {
    GTEST_SKIP() << "xvfb-run or xdotool is missing (tools/setup.sh installs them)";
  }
  engine::testing::TempFolder dir;
  const fs::path record = dir.path() / "game.script", played = dir.path() / "played.trace",
                 replayed = dir.path() / "replayed.trace", script = dir.path() / "play.sh";
  // Window points: the design area fills the 960 x 540 window, y from the top.
  std::ofstream(script)
      << "set -e\n"
      << "export SDL_VIDEODRIVER=x11\n"
      // The X and GL driver libraries keep allocations past exit; a sanitizer
      // build would count those as our leaks.
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "'" << kBinary << "' --mute --seconds 8 --profile-dir '" << (dir.path() / "a").string()
      << "' --record '" << record.string() << "' --trace '" << played.string()
      << "' > /dev/null 2>&1 &\n"
      << "pid=$!\n"
      << "wid=$(xdotool search --sync --onlyvisible --name '^flipside$' | head -n 1)\n"
      << "sleep 0.5\n"
      // The sound switch twice (a save each), a drag across the menu, then start.
      << "xdotool mousemove --window \"$wid\" 900 60 click 1 sleep 0.2 click 1\n"
      << "xdotool mousemove --window \"$wid\" 200 500 mousedown 1 mousemove --window \"$wid\" "
         "300 480 mouseup 1\n"
      << "xdotool mousemove --window \"$wid\" 480 308 click 1\n"
      << "sleep 3\n"
      << "xdotool windowfocus --sync \"$wid\" key --delay 150 space Down Up s p Escape\n"
      << "wait $pid\n";
  auto x = runCommand("timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " + script.string());
  ASSERT_EQ(x.exitCode, 0) << x.output;
  const std::string recorded = readWholeFile(record);
  for (const char* line : {"0 epoch ", " down ", " move ", " up ", " press jump", " release up",
                           " press back", " release back", " quit "}) {
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
  }
  const std::string window = readWholeFile(played);
  EXPECT_NE(window.find("\"ev\":\"save\""), std::string::npos) << "the switch was heard";
  EXPECT_NE(window.find("\"to\":\"game\""), std::string::npos) << "the start was heard";

  auto h = runCommand(kBinary + " --headless --profile-dir '" + (dir.path() / "b").string() +
                      "' --script '" + record.string() + "' --trace '" + replayed.string() + "'");
  ASSERT_EQ(h.exitCode, 0) << h.output;
  EXPECT_TRUE(readWholeFile(replayed) == window) << "the replay's trace differs from the game's";
}

// A script written for a headless run, the game sent to the background for a
// while: in a window its clock goes on while the game is away, so the
// foreground comes and the trace is the headless one.
TEST(Replay, AScriptWithTimeInTheBackgroundReplaysInAWindowAsHeadless) {
  engine::testing::TempFolder dir;
  const fs::path script = dir.path() / "away.script", window = dir.path() / "window.trace",
                 headless = dir.path() / "headless.trace";
  std::ofstream(script) << "0.5 key enter\n2.5 background\n3.5 foreground\n4 quit\n";
  auto w = runCommand("SDL_VIDEODRIVER=dummy timeout 60 " + kBinary + " --mute --profile-dir '" +
                      (dir.path() / "a").string() + "' --script '" + script.string() +
                      "' --trace '" + window.string() + "'");
  ASSERT_EQ(w.exitCode, 0) << w.output;
  auto h = runCommand(kBinary + " --headless --profile-dir '" + (dir.path() / "b").string() +
                      "' --script '" + script.string() + "' --trace '" + headless.string() + "'");
  ASSERT_EQ(h.exitCode, 0) << h.output;
  const std::string windowTrace = readWholeFile(window);
  EXPECT_NE(windowTrace.find("\"t\":4.0,"), std::string::npos) << "the run went on to its end";
  EXPECT_TRUE(windowTrace == readWholeFile(headless));
}

// A controller's script played in a window goes through SDL's whole path: a
// virtual controller plugged in at its first line, SDL's reading of it, its
// controller events, the window's pump; each change lands in the step the
// script made it in, so the window's trace is the headless one.
TEST(Replay, AControllersScriptPlaysInAWindowAsHeadless) {
  if (auto why = engine::testing::whyNoXvfb()) GTEST_SKIP() << "Xvfb cannot start here: " << *why;
  engine::testing::TempFolder dir;
  const fs::path d = dir.path();
  auto at = [&](const char* name) { return "'" + (d / name).string() + "'"; };
  const std::string profile =
      " --set isFirstGame=false --set tiliCount=3 --set skillCount=1 --set fuhuocount=1";
  std::ofstream(d / "pad.script") << "0.5 pad a\n"            // the menu's start
                                  << "3 pad a\n"              // the start panel's
                                  << "5 pad-axis lefty -1\n"  // jump
                                  << "5.3 pad-axis lefty 0\n"
                                  << "6 pad-press b\n"  // flip
                                  << "6.2 pad-release b\n"
                                  << "6.5 pad start\n"  // pause
                                  << "7 pad a\n"        // resume
                                  << "7.2 pad x\n"      // the skill
                                  << "10 quit\n";
  std::ofstream(d / "play.sh") << engine::testing::windowScriptStart() << "'" << kBinary
                               << "' --mute --profile-dir " << at("a") << profile << " --script "
                               << at("pad.script") << " --trace " << at("window.trace") << " > "
                               << at("run.log") << " 2>&1\n";
  auto x = runCommand("timeout 90 xvfb-run -a -s '-screen 0 1280x720x24' sh " +
                      (d / "play.sh").string());
  const std::string log = readWholeFile(d / "run.log");
  ASSERT_EQ(x.exitCode, 0) << x.output << log;
  EXPECT_NE(log.find("game controller connected: flipside virtual controller"), std::string::npos)
      << log;
  const std::string window = readWholeFile(d / "window.trace");
  for (const char* event : {R"("ev":"badges","set":"controller")", R"("ev":"start")",
                            R"("ev":"resume","by":"panel")", R"("ev":"pause","by":"skill")"}) {
    EXPECT_NE(window.find(event), std::string::npos) << event;
  }
  auto h = runCommand(kBinary + " --headless --profile-dir " + at("b") + profile + " --script " +
                      at("pad.script") + " --trace " + at("headless.trace"));
  ASSERT_EQ(h.exitCode, 0) << h.output;
  EXPECT_TRUE(readWholeFile(d / "headless.trace") == window)
      << "the window's trace differs from the headless one";
}

}  // namespace
