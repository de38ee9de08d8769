// A profile folder the game cannot use, through the real binary: the player
// hears about it once, however often the game tries to save.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

TEST(ProfileFolder, ThatIsAFileIsReportedOnceAndTheGameStillRuns) {
  engine::testing::TempFolder folder;
  std::string notAFolder = (folder.path() / "profile").string();
  std::ofstream(notAFolder) << "a file where the profile folder should be";
  std::string script = (folder.path() / "input.txt").string();
  // The sound switch saves at once; each tap is a save that cannot happen.
  std::ofstream(script) << "0.2 tap-widget 1003077\n0.4 tap-widget 1003077\n0.6 quit\n";
  std::string log = (folder.path() / "log.txt").string();
  std::string command = std::string(FLIPSIDE_BUILD_DIR) +
                        "/main/flipside --headless --profile-dir " + notAFolder + " --script " +
                        script + " 2>" + log;
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(log);
  std::string line;
  int naming = 0;
  std::string all;
  while (std::getline(in, line)) {
    all += line + "\n";
    if (line.find(notAFolder) != std::string::npos) ++naming;
  }
  EXPECT_EQ(naming, 1) << all;
  EXPECT_NE(all.find("not a folder"), std::string::npos) << all;
}

}  // namespace
