// A trace or a recording the disk or the pipe stops taking: the run ends
// with one line and a failing status, after saving the profile, instead of
// passing a cut file off as whole or dying of SIGPIPE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

using engine::testing::TempFolder;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct OutputCase {
  const char* name;
  const char* output;  // the option that writes as the game goes
  const char* named;   // how the one line names it
  const char* why;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class OutputThatFails : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputThatFails, EndsTheRunInOneLineAfterSavingTheProfile) {
  const OutputCase& c = GetParam();
  TempFolder folder;
  const auto profile = folder.path() / "profile";
  const auto log = folder.path() / "log.txt";
  const auto status = folder.path() / "status.txt";
  // Standard output goes to a reader that takes one line and leaves.
  const std::string command = "(" + kBinary + " --headless --seconds 60 --profile-dir " +
                              profile.string() + " " + c.output + " 2>" + log.string() +
                              "; echo $? >" + status.string() + ") | head -1 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(bytesOf(status), "1\n") << bytesOf(log);
  int naming = 0;
  std::ifstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(c.named) != std::string::npos) {
      ++naming;
      EXPECT_NE(line.find(c.why), std::string::npos) << line;
    }
  }
  EXPECT_EQ(naming, 1) << bytesOf(log);
  // The stamina clock of a fresh profile is saved on the way out.
  auto shown =
      engine::testing::runFlipside("--profile-dir " + profile.string() + " --show-profile");
  EXPECT_FALSE(nlohmann::json::parse(shown.text, nullptr, false)["tiliTime"].is_null())
      << shown.text;
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, OutputThatFails,
    ::testing::Values(OutputCase{"TraceOnAFullDisk", "--trace /dev/full", "--trace /dev/full",
                                 "No space left on device"},
                      OutputCase{"RecordingOnAFullDisk", "--record /dev/full", "--record /dev/full",
                                 "No space left on device"},
                      OutputCase{"TraceToAReaderThatLeft", "--trace -", "--trace -",
                                 "Broken pipe"}),
    [](const ::testing::TestParamInfo<OutputCase>& p) { return std::string(p.param.name); });

}  // namespace
