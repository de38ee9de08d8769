// A game ended from outside (Ctrl+C, a plain kill, the terminal closing)
// ends as its own end would: it saves the profile and says so in the trace.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

using engine::testing::Background;
using engine::testing::TempFolder;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

struct InterruptCase {
  const char* name;
  std::vector<std::string> mode;  // headless, or a window (SDL's dummy driver)
  int signal;
  int exitCode;
};

void PrintTo(const InterruptCase& c, std::ostream* out) { *out << c.name; }

class Interrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupted, SavesTheProfileAndEnds) {
  const InterruptCase& c = GetParam();
  TempFolder folder;
  const std::string profile = (folder.path() / "profile").string();
  std::vector<std::string> args = {kBinary, "--profile-dir", profile, "--trace", "-"};
  args.insert(args.end(), c.mode.begin(), c.mode.end());
  {
    Background game(args);
    // A fresh profile has its stamina clock to keep: quitting saves it.
    ASSERT_FALSE(game.waitFor("\"ev\":\"state\"", 60).empty()) << game.output();
    EXPECT_EQ(game.stop(c.signal, 60), c.exitCode) << game.output();
    game.waitFor("never printed", 1);
    EXPECT_NE(game.output().find("\"ev\":\"save\""), std::string::npos) << game.output();
  }
  auto shown = engine::testing::runFlipside("--profile-dir " + profile + " --show-profile");
  auto json = nlohmann::json::parse(shown.text, nullptr, false);
  EXPECT_FALSE(json["tiliTime"].is_null()) << shown.text;
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, Interrupted,
    ::testing::Values(InterruptCase{"HeadlessHangUp", {"--headless"}, SIGHUP, 128 + SIGHUP},
                      InterruptCase{"HeadlessTerminate", {"--headless"}, SIGTERM, 128 + SIGTERM},
                      InterruptCase{"HeadlessCtrlC", {"--headless"}, SIGINT, 128 + SIGINT},
                      InterruptCase{"WindowHangUp", {"--mute"}, SIGHUP, 128 + SIGHUP},
                      // SDL takes this one: the window is closed, as by its button.
                      InterruptCase{"WindowTerminate", {"--mute"}, SIGTERM, 0}),
    [](const ::testing::TestParamInfo<InterruptCase>& p) { return std::string(p.param.name); });

}  // namespace
