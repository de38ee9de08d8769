// The store on a disk that misbehaves: a process killed before every step of
// a save, a disk that fills up half-way through a file, a folder that turns
// read-only, files the player may not read. The faults come from a stand-in
// file system that counts the store's calls, never from timing.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "engine/store/store_format.h"
#include "engine/store/store_fs.h"
#include "store_test_support.h"

namespace engine {
namespace {

using namespace storetest;
using storetest::PrintTo;  // found by argument lookup from the cases below

// The real file system, watched: it notes every call as "<call> <file name>"
// and can kill the process before a given call or fail chosen calls.
class FaultyDisk : public store::FileSystem {
 public:
  // Index of the call before which the process kills itself; none when negative.
  long killBefore = -1;
  // When that call is a write, half its bytes reach the file first.
  bool tearTheWrite = false;
  // Calls that fail with an errno, by "<call>" (every file) or "<call> <file name>".
  std::map<std::string, int> failing;
  // A failing write first takes half of its bytes, as a disk that fills up does.
  bool writeHalfBeforeFailing = false;
  std::vector<std::string> calls;

  int open(const char* path, int flags, mode_t mode) override {
    const char* call = (flags & O_CREAT)       ? "create"
                       : (flags & O_DIRECTORY) ? "open-folder"
                                               : "open";
    if (!proceed(call, path)) return -1;
    int fd = FileSystem::open(path, flags, mode);
    if (fd >= 0) names_[fd] = nameOf(path);
    return fd;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    return proceed("read", names_[fd]) ? FileSystem::read(fd, buffer, size) : -1;
  }
  ssize_t write(int fd, const void* bytes, size_t size) override {
    std::string file = names_[fd];
    bool killedHere = killBefore == static_cast<long>(calls.size());
    if (killedHere && tearTheWrite) {
      FileSystem::write(fd, bytes, size / 2);
      raise(SIGKILL);
    }
    if (!proceed("write", file)) {
      if (writeHalfBeforeFailing && size > 1 && halfWritten_.insert(fd).second) {
        return FileSystem::write(fd, bytes, size / 2);
      }
      return -1;
    }
    return FileSystem::write(fd, bytes, size);
  }
  int fsync(int fd) override { return proceed("fsync", names_[fd]) ? FileSystem::fsync(fd) : -1; }
  int close(int fd) override {
    bool ok = proceed("close", names_[fd]);
    names_.erase(fd);
    halfWritten_.erase(fd);
    // The descriptor is gone whatever close() says, as with the real call.
    int result = FileSystem::close(fd);
    return ok ? result : -1;
  }
  int fstat(int fd, struct stat* info) override {
    return proceed("fstat", names_[fd]) ? FileSystem::fstat(fd, info) : -1;
  }
  int stat(const char* path, struct stat* info) override {
    return proceed("stat", path) ? FileSystem::stat(path, info) : -1;
  }
  int lstat(const char* path, struct stat* info) override {
    return proceed("lstat", path) ? FileSystem::lstat(path, info) : -1;
  }
  int mkdir(const char* path, mode_t mode) override {
    return proceed("mkdir", path) ? FileSystem::mkdir(path, mode) : -1;
  }
  int rename(const char* from, const char* to) override {
    return proceed("rename", from) ? FileSystem::rename(from, to) : -1;
  }
  int link(const char* from, const char* to) override {
    return proceed("link", from) ? FileSystem::link(from, to) : -1;
  }
  int unlink(const char* path) override {
    return proceed("unlink", path) ? FileSystem::unlink(path) : -1;
  }

 private:
  static std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

  // Notes the call; false (with errno set) when it is to fail.
  bool proceed(const std::string& call, const std::string& path) {
    std::string file = nameOf(path);
    if (killBefore == static_cast<long>(calls.size())) raise(SIGKILL);
    calls.push_back(call + " " + file);
    for (const std::string& key : {call + " " + file, call}) {
      if (auto it = failing.find(key); it != failing.end()) {
        errno = it->second;
        return false;
      }
    }
    return true;
  }

  std::map<int, std::string> names_;
  std::set<int> halfWritten_;
};

// Puts a disk in place for the store while it lives.
class DiskInPlace {
 public:
  explicit DiskInPlace(store::FileSystem& disk) { store::setFileSystem(&disk); }
  ~DiskInPlace() { store::setFileSystem(nullptr); }
  DiskInPlace(const DiskInPlace&) = delete;
  DiskInPlace& operator=(const DiskInPlace&) = delete;
};

// A player profile as these tests compare it: every key a store holds of kKeys.
using Profile = std::map<std::string, int>;
const std::vector<std::string> kKeys = {"gamemoney", "fuhuocount", "historyScore", "tiliCount"};

const Profile kNoProfile;
const Profile kFirst = {{"gamemoney", 100}, {"fuhuocount", 1}, {"historyScore", 500}};
const Profile kSecond = {{"gamemoney", 150}, {"fuhuocount", 2}, {"historyScore", 900}};
// Every key of the others and one more, so that a mix of two shows.
const Profile kNew = {
    {"gamemoney", 175}, {"fuhuocount", 0}, {"historyScore", 1200}, {"tiliCount", 3}};

std::set<std::string> filesIn(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.insert(entry.path().filename().string());
  }
  return files;
}

Profile snapshot(const KeyValueStore& store) {
  Profile out;
  for (const std::string& key : kKeys) {
    if (store.has(key)) out[key] = store.getInt(key, 0);
  }
  return out;
}

std::string describe(const Profile& profile) {
  if (profile.empty()) return "(defaults)";
  std::string out;
  for (const auto& [key, value] : profile) out += key + "=" + std::to_string(value) + " ";
  return out;
}

void put(KeyValueStore& store, const Profile& profile) {
  for (const auto& [key, value] : profile) store.setInt(key, value);
}

void saveProfile(const fs::path& folder, const Profile& profile) {
  KeyValueStore store;
  store.open(folder);
  put(store, profile);
  ASSERT_TRUE(store.flush());
}

// What the game does at a pause: the profile it loaded, changed, saved.
void saveTheNewProfile(const fs::path& folder, FaultyDisk& disk) {
  KeyValueStore store;
  store.open(folder);
  put(store, kNew);
  DiskInPlace inPlace(disk);
  store.flush();
}

struct KilledSaveCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;  // the folder as the save finds it
  Profile before;                                // what a load gave before the save
};

class KilledSave : public ::testing::TestWithParam<KilledSaveCase> {};

TEST_P(KilledSave, LeavesTheOldProfileOrTheNewOneWholeAndSavingGoesOn) {
  const KilledSaveCase& c = GetParam();
  LogCapture quiet;  // the loads below say what they find; that is not under test here
  std::vector<std::string> steps;
  {
    TempFolder folder;
    c.prepare(folder.path());
    FaultyDisk disk;
    saveTheNewProfile(folder.path(), disk);
    steps = disk.calls;
  }
  for (const char* step : {"create profile.store.tmp", "write profile.store.tmp",
                           "fsync profile.store.tmp", "rename profile.store.tmp", "open-folder"}) {
    bool found = false;
    for (const std::string& s : steps) found = found || s.rfind(step, 0) == 0;
    EXPECT_TRUE(found) << "a save has no step " << step;
  }

  for (size_t k = 0; k <= steps.size(); ++k) {
    for (bool torn : {false, true}) {
      bool atWrite = k < steps.size() && steps[k].rfind("write ", 0) == 0;
      if (torn && !atWrite) continue;
      SCOPED_TRACE(k < steps.size() ? "killed before step " + std::to_string(k) + ", " + steps[k] +
                                          (torn ? ", half of it written" : "")
                                    : std::string("not killed"));
      TempFolder folder;
      c.prepare(folder.path());
      const fs::path backup = folder / "profile.store.bak";
      const bool hadBackup = fs::exists(backup);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        FaultyDisk disk;
        disk.killBefore = static_cast<long>(k);
        disk.tearTheWrite = torn;
        saveTheNewProfile(folder.path(), disk);
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (k < steps.size()) {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      }

      // The old backup gives way to a newer one in one step, never to none.
      if (hadBackup) {
        std::string why;
        EXPECT_TRUE(store::decode(readBytes(backup), &why)) << "no intact backup: " << why;
      }

      KeyValueStore next;
      StoreOpen outcome = next.open(folder.path());
      Profile loaded = snapshot(next);
      EXPECT_TRUE(loaded == c.before || loaded == kNew) << describe(loaded);
      if (k == steps.size()) {
        EXPECT_EQ(loaded, kNew) << describe(loaded);
      }
      EXPECT_NE(outcome, StoreOpen::Reset);

      // Whatever the kill left in the folder, the next save and load work.
      next.setInt("gamemoney", 7);
      ASSERT_TRUE(next.flush());
      KeyValueStore after;
      EXPECT_EQ(after.open(folder.path()), StoreOpen::Loaded);
      EXPECT_EQ(after.getInt("gamemoney", 0), 7);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, KilledSave,
    ::testing::Values(KilledSaveCase{"FirstSave", [](const fs::path&) {}, kNoProfile},
                    KilledSaveCase{"SecondSave", [](const fs::path& f) { saveProfile(f, kFirst); },
                                   kFirst},
                    KilledSaveCase{"LaterSave",
                                   [](const fs::path& f) {
                                     saveProfile(f, kFirst);
                                     saveProfile(f, kSecond);
                                   },
                                   kSecond},
                    // The damaged file is set aside at load; the save then
                    // replaces nothing and must keep the backup it came from.
                    KilledSaveCase{"AfterLoadingTheBackup",
                                   [](const fs::path& f) {
                                     saveProfile(f, kFirst);
                                     saveProfile(f, kSecond);
                                     writeBytes(f / KeyValueStore::kFileName, "garbage");
                                   },
                                   kFirst}),
    caseName<KilledSaveCase>);

// Two games on one profile (a second window, a bot beside a player) save
// over each other at every pause: each save is whole, the last one stays.
TEST(KeyValueStore, GamesSavingOneProfileAtOnceNeverFailASave) {
  TempFolder folder;
  saveProfile(folder.path(), kFirst);
  constexpr int kGames = 3;
  constexpr int kSaves = 150;
  std::vector<pid_t> games;
  for (int game = 1; game <= kGames; ++game) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LogCapture quiet;
      KeyValueStore store;
      store.open(folder.path());
      int failed = 0;
      for (int save = 1; save <= kSaves; ++save) {
        store.setInt("gamemoney", save);
        store.setInt("fuhuocount", game);
        if (!store.flush()) ++failed;
      }
      // The parent only sees the status: the reason goes where ctest shows it.
      for (const std::string& line : quiet.lines)
        std::fprintf(stderr, "game %d: %s\n", game, line.c_str());
      _exit(failed > 0 ? 1 : 0);
    }
    games.push_back(child);
  }
  for (pid_t game : games) {
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game failed a save";
  }
  KeyValueStore after;
  ASSERT_EQ(after.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(after.getInt("gamemoney", 0), kSaves);
  EXPECT_GE(after.getInt("fuhuocount", 0), 1);
  EXPECT_LE(after.getInt("fuhuocount", 0), kGames);
  EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"profile.store", "profile.store.bak"}));
}

// Whatever waits at the names a save once used (a symlink to another file
// above all, or a folder in the way) is neither followed nor written over,
// and blocks nothing.
TEST(KeyValueStore, ASaveNeverWritesThroughAFilePlantedBesideTheProfile) {
  TempFolder folder;
  TempFolder elsewhere;
  saveProfile(folder.path(), kFirst);
  const fs::path victim = elsewhere / "victim";
  writeBytes(victim, "not the profile's");
  fs::create_symlink(victim, folder / "profile.store.tmp");
  fs::create_directories(folder / "profile.store.bak.tmp" / "keep");
  saveProfile(folder.path(), kSecond);
  saveProfile(folder.path(), kNew);
  EXPECT_EQ(readBytes(victim), "not the profile's");
  EXPECT_TRUE(fs::is_symlink(folder / "profile.store.tmp"));
  EXPECT_TRUE(fs::is_directory(folder / "profile.store.bak.tmp" / "keep"));
  KeyValueStore after;
  ASSERT_EQ(after.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(snapshot(after), kNew);
}

// A game killed half-way through a save leaves its temp file behind; the
// next start clears away those old enough to belong to no live save.
TEST(KeyValueStore, TempFilesOfSavesKilledLongAgoAreClearedAtOpen) {
  TempFolder folder;
  TempFolder elsewhere;
  saveProfile(folder.path(), kFirst);
  const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"profile.store.tmp-oldoldoldold", "profile.store.bak.tmp-oldoldold"}) {
    writeBytes(folder / name, "half a save");
    fs::last_write_time(folder / name, anHourAgo);
  }
  writeBytes(folder / "profile.store.tmp-livelivelive", "a save going on");
  writeBytes(elsewhere / "victim", "not the profile's");
  fs::create_symlink(elsewhere / "victim", folder / "profile.store.tmp-linklinklink");
  writeBytes(folder / "notes.tmp-mine", "the player's");
  fs::last_write_time(folder / "notes.tmp-mine", anHourAgo);

  KeyValueStore store;
  EXPECT_EQ(store.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(filesIn(folder.path()),
            (std::set<std::string>{"profile.store", "profile.store.tmp-livelivelive",
                                   "profile.store.tmp-linklinklink", "notes.tmp-mine"}));
  EXPECT_EQ(readBytes(elsewhere / "victim"), "not the profile's");
}

// A save's own names are drawn at random; one that happens to be taken is
// drawn again, for the temp file and for the backup's link alike.
class TakenNames : public store::FileSystem {
 public:
  int taken = 0;
  int open(const char* path, int flags, mode_t mode) override {
    if ((flags & O_CREAT) && taken < kTakenEach) {
      ++taken;
      errno = EEXIST;
      return -1;
    }
    return FileSystem::open(path, flags, mode);
  }
  int link(const char* from, const char* to) override {
    if (linksTaken_ < kTakenEach) {
      ++linksTaken_;
      ++taken;
      errno = EEXIST;
      return -1;
    }
    return FileSystem::link(from, to);
  }
  static constexpr int kTakenEach = 3;

 private:
  int linksTaken_ = 0;
};

TEST(KeyValueStore, ASaveWhoseNameIsTakenDrawsAnother) {
  TempFolder folder;
  saveProfile(folder.path(), kFirst);
  KeyValueStore store;
  store.open(folder.path());
  put(store, kNew);
  TakenNames disk;
  {
    DiskInPlace inPlace(disk);
    EXPECT_TRUE(store.flush());
  }
  EXPECT_EQ(disk.taken, 2 * TakenNames::kTakenEach);
  KeyValueStore after;
  ASSERT_EQ(after.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(snapshot(after), kNew);
  EXPECT_EQ(filesIn(folder.path()), (std::set<std::string>{"profile.store", "profile.store.bak"}));
}

struct DiskFaultCase {
  const char* name;
  std::map<std::string, int> failing;
  bool writeHalfFirst;
  const char* reason;  // expected inside the one log line
};

class FailingDisk : public ::testing::TestWithParam<DiskFaultCase> {};

TEST_P(FailingDisk, KeepsTheProfileInMemorySaysSoOnceAndSavesOnceItCan) {
  const DiskFaultCase& c = GetParam();
  TempFolder folder;
  saveProfile(folder.path(), kFirst);
  saveProfile(folder.path(), kSecond);
  fs::path file = folder / KeyValueStore::kFileName;
  std::string mainBefore = readBytes(file);
  std::string backupBefore = readBytes(folder / "profile.store.bak");

  LogCapture log;
  KeyValueStore store;
  ASSERT_EQ(store.open(folder.path()), StoreOpen::Loaded);
  int saves = 0;
  store.setFlushListener([&] { ++saves; });
  {
    FaultyDisk disk;
    disk.failing = c.failing;
    disk.writeHalfBeforeFailing = c.writeHalfFirst;
    DiskInPlace inPlace(disk);
    put(store, kNew);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("stay in memory"), std::string::npos) << log.lines[0];

    // The run goes on and saves at every pause; the log has said it all.
    for (int money : {180, 190}) {
      store.setInt("gamemoney", money);
      EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(store.getInt("gamemoney", 0), 190);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(readBytes(file), mainBefore);
    EXPECT_EQ(readBytes(folder / "profile.store.bak"), backupBefore);
    EXPECT_EQ(filesIn(folder.path()),
              (std::set<std::string>{"profile.store", "profile.store.bak"}));
  }

  // Space was made, or the folder is writable again.
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("saved " + file.string() + " again"), std::string::npos)
      << log.lines[1];
  KeyValueStore reread;
  ASSERT_EQ(reread.open(folder.path()), StoreOpen::Loaded);
  Profile expected = kNew;
  expected["gamemoney"] = 190;
  EXPECT_EQ(snapshot(reread), expected);
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, FailingDisk,
    ::testing::Values(
        DiskFaultCase{
            "FullDisk", {{"write", ENOSPC}}, true, "write temp file: No space left on device"},
        DiskFaultCase{"ReadOnlyFolder",
                      {{"create", EROFS},
                       {"mkdir", EROFS},
                       {"rename", EROFS},
                       {"link", EROFS},
                       {"unlink", EROFS}},
                      false,
                      "create temp file: Read-only file system"},
        // Root writes where the folder's mode forbids it, so the
        // refusal is played by the stand-in disk.
        DiskFaultCase{"FolderWithoutWritePermission",
                      {{"create", EACCES}},
                      false,
                      "create temp file: Permission denied"},
        DiskFaultCase{"SyncFails", {{"fsync", EIO}}, false, "sync temp file: Input/output error"}),
    caseName<DiskFaultCase>);

struct DeniedCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  const char* deniedFile;
  std::set<std::string> filesAfter;  // the folder after the store gave up on it
  std::vector<const char*> inLine;
  Profile keptProfile;  // what a load gives once the file may be read again
};

class UnreadableStoreFile : public ::testing::TestWithParam<DeniedCase> {};

// Root reads any file whatever its mode, so the refusal is played by the
// stand-in disk; StoreFilePermissions below tries the real thing.
TEST_P(UnreadableStoreFile, IsLeftAloneNeverSavedOverAndToldOnce) {
  const DeniedCase& c = GetParam();
  TempFolder folder;
  c.prepare(folder.path());
  std::string deniedBytes = readBytes(folder / c.deniedFile);

  LogCapture log;
  {
    FaultyDisk disk;
    disk.failing["open " + std::string(c.deniedFile)] = EACCES;
    DiskInPlace inPlace(disk);
    KeyValueStore store;
    EXPECT_EQ(store.open(folder.path()), StoreOpen::Unreadable);
    EXPECT_TRUE(snapshot(store).empty());
    put(store, kNew);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.getInt("tiliCount", 0), 3);
  }
  ASSERT_EQ(log.lines.size(), 1u);
  for (const char* text : c.inLine) {
    EXPECT_NE(log.lines[0].find(text), std::string::npos) << log.lines[0];
  }
  EXPECT_EQ(readBytes(folder / c.deniedFile), deniedBytes);
  EXPECT_EQ(filesIn(folder.path()), c.filesAfter);

  KeyValueStore later;
  later.open(folder.path());
  EXPECT_EQ(snapshot(later), c.keptProfile);
}

void savedTwice(const fs::path& folder) {
  saveProfile(folder, kFirst);
  saveProfile(folder, kSecond);
}

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, UnreadableStoreFile,
    ::testing::Values(DeniedCase{"TheStoreFile",
                               savedTwice,
                               "profile.store",
                               {"profile.store", "profile.store.bak"},
                               {"profile.store: cannot read it", "Permission denied",
                                "running on defaults", "saving nothing over"},
                               kSecond},
                    DeniedCase{"TheBackupOfAMissingFile",
                               [](const fs::path& f) {
                                 savedTwice(f);
                                 fs::remove(f / KeyValueStore::kFileName);
                               },
                               "profile.store.bak",
                               {"profile.store.bak"},
                               {"missing", "backup profile.store.bak: cannot read it",
                                "Permission denied"},
                               kFirst},
                    // The damaged file is set aside as always; the backup stays untouched.
                    DeniedCase{"TheBackupOfADamagedFile",
                               [](const fs::path& f) {
                                 savedTwice(f);
                                 writeBytes(f / KeyValueStore::kFileName, "garbage");
                               },
                               "profile.store.bak",
                               {"profile.store.corrupt-1", "profile.store.bak"},
                               {"bad header", "kept as profile.store.corrupt-1",
                                "backup profile.store.bak: cannot read it"},
                               kFirst}),
    caseName<DeniedCase>);

TEST(StoreFilePermissions, AFileThePlayerMayNotReadIsLeftAlone) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root, which reads any file; UnreadableStoreFile covers this "
                    "case with a stand-in refusal";
  }
  TempFolder folder;
  savedTwice(folder.path());
  fs::path file = folder / KeyValueStore::kFileName;
  fs::permissions(file, fs::perms::none);
  {
    LogCapture log;
    KeyValueStore store;
    EXPECT_EQ(store.open(folder.path()), StoreOpen::Unreadable);
    store.setInt("gamemoney", 1);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.lines.size(), 1u);
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  KeyValueStore later;
  EXPECT_EQ(later.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(snapshot(later), kSecond);
}

}  // namespace
}  // namespace engine
