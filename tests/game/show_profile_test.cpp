// --show-profile through the real binary: it only looks. Whatever state the
// profile folder is in, it says what it found and leaves every file as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/store/store.h"
#include "support/temp_folder.h"
#include "support/traced_run.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;
using nlohmann::json;

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string, not an error.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file of the folder with its bytes; empty when there is no folder.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
  std::map<std::string, std::string> out;
  // With the error code passed in, a missing folder makes an iterator already at its end, so the
  // loop is skipped instead of an exception thrown.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    out[entry.path().filename().string()] = bytesOf(entry.path());
  }
  return out;
}

// Each call opens a store of its own, so two calls in a row are two separate saves. The ASSERT
// needs a void function and, when it fails, leaves only this helper, not the test that called it.
void saveStamina(const fs::path& folder, int count) {
  engine::KeyValueStore store;
  store.open(folder);
  store.setInt("tiliCount", count);
  ASSERT_TRUE(store.flush());
}

struct FolderCase {
  // Also the suffix of the generated test name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  std::function<void(const fs::path&)> prepare;
  int stamina;        // what the profile shows
  const char* found;  // what the log says it found
};

// GoogleTest finds this by argument lookup and prints the name for a failing case instead of the
// struct's raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class ShowProfile : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ShowProfile, SaysWhatItFoundAndChangesNothing) {
  const FolderCase& c = GetParam();
  TempFolder folder;
  const fs::path profile = folder.path() / "profile";
  c.prepare(profile);
  // Kept apart from the contents, because a missing folder and an empty one both give an empty
  // map.
  const bool hadFolder = fs::exists(profile);
  const auto before = contentsOf(profile);
  // The log lies beside the profile folder, not in it, so writing it does not upset the comparison
  // at the end.
  const std::string log = (folder.path() / "log.txt").string();

  auto shown =
      engine::testing::runFlipside("--profile-dir " + profile.string() + " --show-profile", log);
  ASSERT_EQ(shown.exitCode, 0);
  json profileJson = json::parse(shown.text, nullptr, false);
  EXPECT_EQ(profileJson["tiliCount"], c.stamina) << shown.text;
  EXPECT_NE(bytesOf(log).find(c.found), std::string::npos) << bytesOf(log);
  EXPECT_EQ(fs::exists(profile), hadFolder);
  EXPECT_EQ(contentsOf(profile), before);
}

INSTANTIATE_TEST_SUITE_P(
    Launcher, ShowProfile,
    ::testing::Values(FolderCase{"DamagedWithAGoodBackup",
                                 [](const fs::path& p) {
                                   saveStamina(p, 3);
                                   // The second save leaves the first one, 3, as the backup. That
                                   // is why this case expects 3 and not 4 once the main file is
                                   // damaged.
                                   saveStamina(p, 4);
                                   // The temporary stream closes at the end of the statement, so
                                   // the bytes are on disk before the program runs.
                                   std::ofstream(p / "profile.store") << "garbage";
                                 },
                                 3, "bad header, left as it is; loaded the backup"},
                      FolderCase{"DamagedBackupToo",
                                 [](const fs::path& p) {
                                   saveStamina(p, 3);
                                   saveStamina(p, 4);
                                   std::ofstream(p / "profile.store") << "garbage";
                                   std::ofstream(p / "profile.store.bak") << "flipside-store 1\n";
                                 },
                                 0, "starting from defaults"},
                      FolderCase{"NoFolderYet", [](const fs::path&) {}, 0, "no store file"},
                      FolderCase{"ABadValue", [](const fs::path& p) { saveStamina(p, -5); }, 0,
                                 "tiliCount holds -5, not a count (0 or more); taken as 0"}),
    [](const ::testing::TestParamInfo<FolderCase>& p) { return std::string(p.param.name); });

TEST(ShowProfile, AnOutputThatTakesNothingFailsTheRun) {
  TempFolder folder;
  const std::string log = (folder.path() / "log.txt").string();
  // On /dev/full every write fails for lack of space, while the error output still reaches the
  // log.
  const std::string command = std::string(FLIPSIDE_BUILD_DIR) + "/main/flipside --profile-dir " +
                              (folder.path() / "profile").string() +
                              " --show-profile >/dev/full 2>" + log;
  int status = std::system(command.c_str());
  // system() returns a wait status, and its exit code means something only after a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(bytesOf(log).find("cannot write the profile out (No space left on device)"),
            std::string::npos)
      << bytesOf(log);
}

}  // namespace
