/*
 * Checks a store that keeps int and bool values under text keys in one checksummed file. Cases
 * that touch files work in a fresh temporary folder, open a store on it, set values, flush, and
 * then look at the bytes on disk or open a second store to read them back. Three tables send
 * damaged main files, main and backup pairs, and blocked saves through one shared test body each.
 * Many cases also count log lines, so a capture has to exist before the call whose messages it
 * counts. The sample file built at the top is the shared input, and the tables depend on its exact
 * byte layout.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "store_test_support.h"

namespace engine {
namespace {

using namespace storetest;
using storetest::PrintTo;  // found by argument lookup from the cases below

const std::string kGoodBody = std::string(kHeader) + "gamemoney=int:150\nisSoundOn=bool:false\n";
// Adds a 15-byte checksum line ("crc32 ", eight hex digits, a newline), which makes 71 bytes. It
// must stay below kGoodBody, because objects in one file are initialised from top to bottom.
const std::string kGood = sealed(kGoodBody);

TEST(KeyValueStore, ValuesSurviveFlushAndReopen) {
  TempFolder folder;
  {
    // The inner block destroys this store before the file is read again, so the values can only
    // come from disk.
    KeyValueStore store;
    ASSERT_EQ(store.open(folder.path()), StoreOpen::FirstRun);
    store.setInt("gamemoney", 150);
    // The two ends of int catch a parser that reads the digits first and the sign afterwards:
    // 2147483648 does not fit an int until it is negated.
    store.setInt("low", INT_MIN);
    store.setInt("high", INT_MAX);
    store.setBool("isSoundOn", false);
    store.setBool("isFirstGame", true);
    // One key is set as an int and then as a bool. The later call must replace both value and
    // kind, not leave two entries that would read back as a duplicate key.
    store.setInt("changesKind", 3);
    store.setBool("changesKind", true);
    ASSERT_TRUE(store.flush());
  }
  LogCapture log;
  KeyValueStore reread;
  EXPECT_EQ(reread.open(folder.path()), StoreOpen::Loaded);
  // A normal load is silent. The capture sees level info and up, so even an informational line
  // would fail here.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(reread.getInt("gamemoney", 0), 150);
  EXPECT_EQ(reread.getInt("low", 0), INT_MIN);
  EXPECT_EQ(reread.getInt("high", 0), INT_MAX);
  // The default passed in is the opposite of the stored value, so a lost key cannot pass for a
  // stored one.
  EXPECT_FALSE(reread.getBool("isSoundOn", true));
  EXPECT_TRUE(reread.getBool("isFirstGame", false));
  EXPECT_TRUE(reread.getBool("changesKind", false));
  // A value of the other kind reads as the caller's default.
  EXPECT_EQ(reread.getInt("changesKind", -1), -1);
  EXPECT_TRUE(reread.getBool("gamemoney", true));
  EXPECT_EQ(reread.filePath(), folder / KeyValueStore::kFileName);
  // A finished save leaves no temporary file next to the store.
  EXPECT_FALSE(fs::exists(folder / "profile.store.tmp"));
}

TEST(KeyValueStore, FirstRunGivesDefaultsAndWritesNothing) {
  TempFolder folder;
  LogCapture log;
  KeyValueStore store;
  EXPECT_EQ(store.open(folder.path()), StoreOpen::FirstRun);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no store file"), std::string::npos);
  EXPECT_TRUE(store.getBool("isFirstGame", true));
  EXPECT_EQ(store.getInt("gamemoney", 0), 0);
  EXPECT_FALSE(store.has("gamemoney"));
  // Opening alone must not create a file, nor may reading defaults store them.
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(KeyValueStore, OpenCreatesMissingFoldersPrivately) {
  TempFolder folder;
  fs::path nested = folder / "a";
  KeyValueStore store;
  EXPECT_EQ(store.open(nested / "b"), StoreOpen::FirstRun);
  // Both levels are checked because a recursive create could protect the last folder and leave its
  // parent open to others.
  for (const fs::path& made : {nested, nested / "b"}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    // The mask keeps only the permission bits. A plain mkdir under the common umask 022 would give
    // 0755, while 0700 lets nobody but the owner in.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_EQ(store.folder(), nested / "b");
}

// A file written by an earlier build must keep loading, and the writer must
// keep producing the same bytes for the same values.
TEST(KeyValueStore, ReadsAndWritesTheCommittedFormat) {
  TempFolder folder;
  std::string golden = readBytes(fs::path(FLIPSIDE_FIXTURES) / "store" / "profile.store");
  ASSERT_FALSE(golden.empty());
  writeBytes(folder / KeyValueStore::kFileName, golden);
  KeyValueStore store;
  ASSERT_EQ(store.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(store.getInt("fuhuocount", 0), 2);
  EXPECT_EQ(store.getInt("gamemoney", 0), 1234);
  EXPECT_EQ(store.getInt("historyScore", 0), 69999);
  EXPECT_FALSE(store.getBool("isFirstGame", true));
  EXPECT_TRUE(store.getBool("isSoundOn", false));
  // The stored value is 0, so the default of 9 tells a stored zero from a missing key.
  EXPECT_EQ(store.getInt("skillCount", 9), 0);
  EXPECT_EQ(store.getInt("tiliCount", 0), -3);
  EXPECT_EQ(store.getInt("wudiCount", 0), INT_MAX);

  TempFolder other;
  KeyValueStore copy;
  copy.open(other.path());
  // The copy is compared with the fixture byte for byte, so every key in the fixture must be set
  // here or just below. A key added to the fixture has to be added to this list too.
  for (const char* key :
       {"fuhuocount", "gamemoney", "historyScore", "skillCount", "tiliCount", "wudiCount"}) {
    copy.setInt(key, store.getInt(key, 0));
  }
  copy.setBool("isFirstGame", false);
  copy.setBool("isSoundOn", true);
  ASSERT_TRUE(copy.flush());
  EXPECT_EQ(readBytes(other / KeyValueStore::kFileName), golden);
}

struct DamageCase {
  const char* name;
  std::optional<std::string> contents;  // nothing: no file at all
  StoreOpen outcome;
  const char* reason;  // expected inside the one log line
};

// Each case is one file content with the outcome and the reason that open() must report for it.
class DamagedStoreFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreFile, GivesDefaultsOneLineAndKeepsTheFileAside) {
  const DamageCase& c = GetParam();
  TempFolder folder;
  fs::path file = folder / KeyValueStore::kFileName;
  // With no contents, nothing is written, which makes a first run rather than damage.
  if (c.contents) writeBytes(file, *c.contents);

  LogCapture log;
  KeyValueStore store;
  EXPECT_EQ(store.open(folder.path()), c.outcome);
  // The sample file holds 150, so 7 proves that nothing was taken from a file that was readable up
  // to the fault. Loading is all or nothing.
  EXPECT_EQ(store.getInt("gamemoney", 7), 7);
  EXPECT_TRUE(store.getBool("isSoundOn", true));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find(c.reason), std::string::npos) << log.lines[0];

  // The damaged bytes stay, under another name, even after the next save.
  fs::path aside = folder / "profile.store.corrupt-1";
  // A save follows the open on purpose: it writes a new main file and must not touch the copy that
  // was set aside.
  store.setInt("gamemoney", 1);
  ASSERT_TRUE(store.flush());
  if (c.contents) {
    EXPECT_EQ(readBytes(aside), *c.contents);
  } else {
    EXPECT_FALSE(fs::exists(aside));
  }
}

// Gives the first bytes of the good file. For example, 9 stops inside the header, 17 right after
// it, 20 after "gam" and 24 after "gamemon". Cutting 4 from the end leaves five of the eight
// checksum digits.
std::string cut(size_t length) { return kGood.substr(0, length); }

INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, DamagedStoreFile,
    ::testing::Values(
        DamageCase{"Missing", std::nullopt, StoreOpen::FirstRun, "no store file"},
        DamageCase{"Empty", "", StoreOpen::Reset, "empty file"},
        DamageCase{"CutInHeader", cut(9), StoreOpen::Reset, "bad header"},
        DamageCase{"CutAfterHeader", cut(17), StoreOpen::Reset, "no checksum line"},
        DamageCase{"CutInValueLine", cut(24), StoreOpen::Reset, "truncated"},
        DamageCase{"CutBeforeChecksum", cut(kGoodBody.size()), StoreOpen::Reset,
                   "no checksum line"},
        DamageCase{"CutInChecksum", cut(kGood.size() - 4), StoreOpen::Reset, "truncated"},
        DamageCase{"CutFinalNewline", cut(kGood.size() - 1), StoreOpen::Reset, "truncated"},
        DamageCase{"BadHeader", sealed("flipside-stash 1\ngamemoney=int:150\n"), StoreOpen::Reset,
                   "bad header"},
        DamageCase{"UnknownVersion", sealed("flipside-store 2\ngamemoney=int:150\n"),
                   StoreOpen::Reset, "unknown version 2"},
        DamageCase{"BadChecksum", kGood.substr(0, 31) + "2" + kGood.substr(32), StoreOpen::Reset,
                   "bad checksum"},
        DamageCase{"GarbageBytes", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12),
                   StoreOpen::Reset, "bad header"},
        DamageCase{"BadValueType", sealed(std::string(kHeader) + "gamemoney=float:1.5\n"),
                   StoreOpen::Reset, "line 2: unknown type 'float'"},
        DamageCase{"BadInteger", sealed(std::string(kHeader) + "gamemoney=int:99999999999\n"),
                   StoreOpen::Reset, "line 2: bad int value"},
        DamageCase{"BadFlag", sealed(std::string(kHeader) + "a=int:1\nisSoundOn=bool:yes\n"),
                   StoreOpen::Reset, "line 3: bad bool value"},
        DamageCase{"BadKey", sealed(std::string(kHeader) + "game money=int:1\n"), StoreOpen::Reset,
                   "line 2: bad key"},
        DamageCase{"DuplicateKey", sealed(std::string(kHeader) + "a=int:1\na=int:2\n"),
                   StoreOpen::Reset, "line 3: duplicate key"},
        DamageCase{"TooLarge", std::string(KeyValueStore::kMaxFileBytes + 1, '\n'),
                   StoreOpen::Reset, "larger than"}),
    caseName<DamageCase>);

TEST(KeyValueStore, FlushKeepsThePreviousFileAsBackup) {
  TempFolder folder;
  KeyValueStore store;
  store.open(folder.path());
  store.setInt("gamemoney", 1);
  ASSERT_TRUE(store.flush());
  std::string first = readBytes(folder / "profile.store");
  // The first save has no earlier file to keep, so a backup appears only with the second.
  EXPECT_FALSE(fs::exists(folder / "profile.store.bak"));
  store.setInt("gamemoney", 2);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(readBytes(folder / "profile.store.bak"), first);
  EXPECT_NE(readBytes(folder / "profile.store"), first);
}

struct BackupCase {
  const char* name;
  std::optional<std::string> main;  // nothing: no main file
  std::string backup;
  StoreOpen outcome;
  // All of these texts must appear in the same single log line, which tells the whole story of the
  // open.
  std::vector<const char*> inLine;
  std::vector<const char*> keptAside;
};

class StoreBackup : public ::testing::TestWithParam<BackupCase> {};

TEST_P(StoreBackup, IsUsedWhenTheMainFileIsUnusable) {
  const BackupCase& c = GetParam();
  TempFolder folder;
  if (c.main) writeBytes(folder / "profile.store", *c.main);
  writeBytes(folder / "profile.store.bak", c.backup);

  LogCapture log;
  KeyValueStore store;
  EXPECT_EQ(store.open(folder.path()), c.outcome);
  ASSERT_EQ(log.lines.size(), 1u);
  for (const char* text : c.inLine) {
    EXPECT_NE(log.lines[0].find(text), std::string::npos) << log.lines[0];
  }
  // Checked before the flush below, so these names show what open() alone left in the folder.
  for (const char* name : c.keptAside) EXPECT_TRUE(fs::exists(folder / name)) << name;
  // 150 is the amount in the sample backup. The default of -1 shows that nothing was loaded.
  int expected = c.outcome == StoreOpen::FromBackup ? 150 : -1;
  EXPECT_EQ(store.getInt("gamemoney", -1), expected);

  // With the main file gone, the next save must not drop the backup it came from.
  ASSERT_TRUE(store.flush());
  // A store that always moved main to backup first could lose the only good copy here, so the
  // backup must still hold its old bytes after the save.
  if (c.outcome == StoreOpen::FromBackup) {
    EXPECT_EQ(readBytes(folder / "profile.store.bak"), c.backup);
  }
}

// The cut at 20 bytes ends three letters into the first value line. When both files are bad, each
// is set aside under its own numbered name, and one line gives both reasons.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, StoreBackup,
    ::testing::Values(BackupCase{"MainDamaged",
                                 cut(20),
                                 kGood,
                                 StoreOpen::FromBackup,
                                 {"truncated", "profile.store.corrupt-1", "loaded the backup"},
                                 {"profile.store.corrupt-1", "profile.store.bak"}},
                      BackupCase{"MainMissing",
                                 std::nullopt,
                                 kGood,
                                 StoreOpen::FromBackup,
                                 {"missing", "loaded the backup profile.store.bak"},
                                 {"profile.store.bak"}},
                      BackupCase{"BothDamaged",
                                 "",
                                 "x",
                                 StoreOpen::Reset,
                                 {"empty file", "backup: bad header", "starting from defaults"},
                                 {"profile.store.corrupt-1", "profile.store.bak.corrupt-1"}}),
    caseName<BackupCase>);

// A tool that only looks (--show-profile) reads what open() would, and
// leaves the folder as it found it, damaged files and all.
TEST(KeyValueStore, InspectReadsLikeOpenAndChangesNothing) {
  TempFolder folder;
  writeBytes(folder / "profile.store", cut(20));
  writeBytes(folder / "profile.store.bak", kGood);
  LogCapture log;
  KeyValueStore store;
  EXPECT_EQ(store.inspect(folder.path()), StoreOpen::FromBackup);
  EXPECT_EQ(store.getInt("gamemoney", -1), 150);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("truncated"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("left as it is"), std::string::npos) << log.lines[0];
  store.setInt("gamemoney", 1);
  // A store filled by inspect() refuses to save, even after a value was changed in memory.
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(readBytes(folder / "profile.store"), cut(20));
  EXPECT_EQ(readBytes(folder / "profile.store.bak"), kGood);
  // Exactly the two files written above remain, so there is no temporary file and no copy set
  // aside. A default-made iterator marks the end of the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);

  KeyValueStore elsewhere;
  // Looking into a folder that does not exist counts as a first run and must not create any part
  // of the path.
  EXPECT_EQ(elsewhere.inspect(folder / "not" / "made"), StoreOpen::FirstRun);
  EXPECT_FALSE(fs::exists(folder / "not"));
}

TEST(KeyValueStore, SetAsideNeverReplacesAnEarlierCopy) {
  TempFolder folder;
  // Each round damages the main file again and opens it with a new store, so the free number has
  // to be found from the folder, not from a counter in memory.
  for (const char* damage : {"first", "second"}) {
    writeBytes(folder / "profile.store", damage);
    KeyValueStore store;
    EXPECT_EQ(store.open(folder.path()), StoreOpen::Reset);
  }
  EXPECT_EQ(readBytes(folder / "profile.store.corrupt-1"), "first");
  EXPECT_EQ(readBytes(folder / "profile.store.corrupt-2"), "second");
}

struct FailedFlushCase {
  const char* name;
  // Breaks the folder after a good first save; returns the folder to open.
  std::function<fs::path(const TempFolder&)> breakFolder;
  // False skips open(), so the store has no folder when it is asked to save.
  bool openFirst;
};

class FailedFlush : public ::testing::TestWithParam<FailedFlushCase> {};

TEST_P(FailedFlush, ReturnsFalseSaysSoOnceAndLeavesTheOldFile) {
  const FailedFlushCase& c = GetParam();
  TempFolder folder;
  writeBytes(folder / "profile.store", kGood);
  std::string before = readBytes(folder / "profile.store");
  fs::path target = c.breakFolder(folder);

  LogCapture log;
  KeyValueStore store;
  int saves = 0;
  // The listener reports completed saves only, so it must stay uncalled through both failures.
  store.setFlushListener([&] { ++saves; });
  if (c.openFirst) store.open(target);
  store.setInt("gamemoney", 999);
  EXPECT_FALSE(store.flush());
  store.setInt("gamemoney", 1000);
  EXPECT_FALSE(store.flush());
  // Whether open() or the first save found the fault, it is told once.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(saves, 0);
  // A failed save keeps the newest value in memory, so a later save can still write it.
  EXPECT_EQ(store.getInt("gamemoney", 0), 1000);
  EXPECT_EQ(readBytes(folder / "profile.store"), before);
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << entry.path() << " left behind";
  }
}

// The first case opens a path that is a file. The second puts a folder with something in it where
// the backup goes, which a plain rename or remove cannot replace.
INSTANTIATE_TEST_SUITE_P(
    KeyValueStore, FailedFlush,
    ::testing::Values(
        FailedFlushCase{"FolderIsARegularFile",
                        [](const TempFolder& f) { return f / "profile.store"; }, true},
        FailedFlushCase{"BackupBlocked",
                        [](const TempFolder& f) {
                          fs::create_directories(f / "profile.store.bak" / "keep");
                          return f.path();
                        },
                        true},
        FailedFlushCase{"NeverOpened", [](const TempFolder& f) { return f.path(); }, false}),
    caseName<FailedFlushCase>);

// The player mends the folder while the game runs (removes the file in its
// way, or had deleted the whole folder): the next save makes it again.
TEST(KeyValueStore, SavesAgainOnceTheFolderCanBeMade) {
  TempFolder folder;
  fs::path target = folder / "profile";
  writeBytes(target, "in the way");
  LogCapture log;
  KeyValueStore store;
  EXPECT_EQ(store.open(target), StoreOpen::NoFolder);
  store.setInt("gamemoney", 5);
  EXPECT_FALSE(store.flush());
  fs::remove(target);
  // The store must remember its folder although open() failed, and create it now without a second
  // open().
  EXPECT_TRUE(store.flush());
  fs::remove_all(target);
  store.setInt("gamemoney", 6);
  EXPECT_TRUE(store.flush());
  // Two lines for the whole run: the fault when it is found and the recovery at the first save
  // that works. The failed flush in between and the save after the folder was deleted add none.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[0].find("not a folder"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("again"), std::string::npos) << log.lines[1];
  KeyValueStore reread;
  EXPECT_EQ(reread.open(target), StoreOpen::Loaded);
  EXPECT_EQ(reread.getInt("gamemoney", 0), 6);
}

TEST(KeyValueStore, FlushListenerRunsAfterEachSaveAndMayReadValues) {
  TempFolder folder;
  KeyValueStore store;
  store.open(folder.path());
  std::vector<int> seen;
  store.setFlushListener([&] {
    // The listener calls back into the store, so flush() must not hold a plain lock that getInt()
    // needs while it runs, or this would hang.
    seen.push_back(store.getInt("n", -1));
    EXPECT_TRUE(fs::exists(folder / "profile.store"));
  });
  for (int n = 0; n < 3; ++n) {
    store.setInt("n", n);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

// A host thread flips the sound flag and saves while the game saves its counts.
TEST(KeyValueStore, SetsAndFlushesFromTwoThreadsStayConsistent) {
  TempFolder folder;
  KeyValueStore store;
  store.open(folder.path());
  std::atomic<int> saves{0};
  // Both threads flush, so the counter is atomic. The listener is set before the second thread
  // starts.
  store.setFlushListener([&] { ++saves; });
  constexpr int kHostWrites = 2000;
  constexpr int kGameFlushes = 40;
  std::atomic<bool> hostFlushFailed{false};

  std::thread host([&] {
    for (int i = 0; i < kHostWrites; ++i) {
      store.setInt("hostCounter", i);
      store.setBool("isSoundOn", i % 2 == 0);
      // The host saves at 0, 200 and so on up to 1800, ten times. The flag carries a failure to
      // the main thread, which checks it after the join.
      if (i % 200 == 0 && !store.flush()) hostFlushFailed = true;
    }
  });
  int lastSeen = -1;
  for (int i = 0; i < kGameFlushes; ++i) {
    store.setInt("gamemoney", i);
    EXPECT_TRUE(store.flush());
    int counter = store.getInt("hostCounter", -1);
    // The host only counts upward, so a smaller reading would mean a stale or torn value. The
    // first readings may still be -1 if the host has not begun.
    EXPECT_GE(counter, lastSeen);
    lastSeen = counter;
  }
  host.join();
  EXPECT_FALSE(hostFlushFailed);
  // The host's last own save is at 1800, so this one makes sure that its writes up to 1999 reach
  // the disk.
  ASSERT_TRUE(store.flush());
  // 40 game saves, 10 host saves and the final one make 51, so the listener must run once for each
  // flush, even when two overlap.
  EXPECT_EQ(saves, kGameFlushes + kHostWrites / 200 + 1);

  KeyValueStore reread;
  ASSERT_EQ(reread.open(folder.path()), StoreOpen::Loaded);
  EXPECT_EQ(reread.getInt("hostCounter", -1), kHostWrites - 1);
  EXPECT_EQ(reread.getInt("gamemoney", -1), kGameFlushes - 1);
  // The last host write is number 1999, which is odd, so the flag ends as false.
  EXPECT_FALSE(reread.getBool("isSoundOn", true));
}

TEST(KeyValueStore, RefusesUnsafeKeys) {
  TempFolder folder;
  KeyValueStore store;
  store.open(folder.path());
  // The name before :: is looked up among namespaces and types only, so this means the namespace
  // even though a local variable is also called store.
  const std::string tooLong(store::kMaxKeyLength + 1, 'k');
  // A key with an equals sign or a newline could forge another entry in the line-based file. The
  // key with a zero byte passes its length of 4, or the string would stop at "nul".
  for (const std::string& key : {std::string(), std::string("game money"), std::string("a/b"),
                                 std::string("../x"), std::string("a=int:1"), std::string("x\ny"),
                                 std::string("k\xc3\xa9y"), std::string("nul\0", 4), tooLong}) {
    LogCapture log;
    EXPECT_FALSE(store.setInt(key, 1)) << key;
    EXPECT_FALSE(store.setBool(key, true)) << key;
    EXPECT_FALSE(store.has(key)) << key;
    // The two setters log one refusal each, and has() answers false without logging.
    ASSERT_EQ(log.lines.size(), 2u) << key;
    EXPECT_NE(log.lines[0].find("refused key"), std::string::npos);
    // The refused key must not bring its own line break into the log, where it could look like a
    // separate message.
    EXPECT_EQ(log.lines[0].find('\n'), std::string::npos) << log.lines[0];
  }
  // The longest allowed key is tried as well, so the limit itself is accepted and one character
  // more is refused.
  for (const std::string& key : {std::string("isFirstGame"), std::string("a.b-c_9"),
                                 std::string(store::kMaxKeyLength, 'k')}) {
    EXPECT_TRUE(store.setInt(key, 1)) << key;
  }
  ASSERT_TRUE(store.flush());
  KeyValueStore reread;
  EXPECT_EQ(reread.open(folder.path()), StoreOpen::Loaded);
  EXPECT_TRUE(reread.has("a.b-c_9"));
}

// Sets or clears one environment variable for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string, because the pointer from getenv may stop being valid
    // once the variable is changed. If the variable was not set, old_ stays empty and the
    // destructor unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object. The uses below pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(KeyValueStore, DefaultFolderFollowsTheDataHome) {
  struct Case {
    const char* dataHome;
    const char* home;
    const char* expected;
  };
  // An absolute data home is used directly. A relative or unset one falls back to .local/share
  // under the home folder.
  for (const Case& c : std::vector<Case>{{"/data", "/home/p", "/data/flipside"},
                                         {"relative", "/home/p", "/home/p/.local/share/flipside"},
                                         {nullptr, "/home/p", "/home/p/.local/share/flipside"}}) {
    ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(store::defaultFolder("flipside"), fs::path(c.expected));
  }
}

}  // namespace
}  // namespace engine
