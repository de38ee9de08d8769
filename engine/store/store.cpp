/*
 * Keeps the values in one in-memory map and moves it to and from disk as a whole. open() and
 * inspect() load a file and hand the result to bind(), which replaces the map; the setters touch
 * only the map, and flush() encodes a snapshot of it and replaces the file. Two mutexes split the
 * work: fileMutex_ serialises loads and saves, mutex_ covers the short accesses to shared members.
 * Where both are needed, fileMutex_ is taken first; the reverse order could deadlock.
 */
#include "engine/store/store.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/store/store_files.h"
#include "engine/store/store_load.h"

namespace engine {
namespace {

constexpr const char* kTag = "store";
// A save's temp files live for the milliseconds it takes; older ones were
// left by a game killed half-way through one.
constexpr std::chrono::minutes kStaleTempAge{10};

// A refused key as it may be shown on one log line: control and non-ASCII
// bytes escaped, long keys cut.
std::string printable(std::string_view key) {
  // With a key limit of 64 this shows up to 80 bytes, so a key slightly too long is still seen
  // whole; one of 81 bytes is cut and gets the dots.
  constexpr size_t kShown = store::kMaxKeyLength + 16;
  std::string out;
  for (unsigned char c : key.substr(0, kShown)) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Room for a backslash, x, two hex digits and the terminator: a newline becomes \x0a. The
      // loop's unsigned char keeps bytes from 0x80 up at two digits, and the backslash itself is
      // escaped so that a real escape can't be confused with key text.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  if (key.size() > kShown) out += "...";
  return out;
}

}  // namespace

KeyValueStore& KeyValueStore::instance() {
  static KeyValueStore* store = new KeyValueStore;
  return *store;
}

StoreOpen KeyValueStore::open(const std::filesystem::path& folder) {
  std::lock_guard<std::mutex> files(fileMutex_);
  std::string why;
  // NoFolder stands unless the folder can be used, since only then does a load replace it.
  store::Loaded loaded{StoreOpen::NoFolder, {}};
  if (store::makeFolder(folder, &why)) {
    const std::filesystem::path path = folder / kFileName;
    loaded = store::loadStoreFile(path, store::Damaged::SetAside);
    if (loaded.outcome != StoreOpen::Unreadable) {
      store::removeStaleTemps(path, store::withSuffix(path, store::kBackupSuffix), kStaleTempAge);
    }
  } else {
    log::error(kTag,
               "cannot use %s as the store folder: %s; the values stay in memory until a save "
               "succeeds",
               folder.c_str(), why.c_str());
  }
  // NoFolder still counts as writable, so a later flush() can make the folder and save.
  bind(folder, loaded.outcome, std::move(loaded.values), loaded.outcome != StoreOpen::Unreadable);
  return loaded.outcome;
}

StoreOpen KeyValueStore::inspect(const std::filesystem::path& folder) {
  std::lock_guard<std::mutex> files(fileMutex_);
  store::Loaded loaded = store::loadStoreFile(folder / kFileName, store::Damaged::LeftInPlace);
  bind(folder, loaded.outcome, std::move(loaded.values), false);
  return loaded.outcome;
}

// The caller holds fileMutex_, which guards the two flags; mutex_ is taken here only for the
// folder and values. After NoFolder, saveFailing_ starts true because open() has already logged
// the reason: the next failure goes to debug level, and the first success is announced.
void KeyValueStore::bind(const std::filesystem::path& folder, StoreOpen outcome,
                         store::Values values, bool writable) {
  neverWrite_ = !writable;
  saveFailing_ = outcome == StoreOpen::NoFolder;
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
  values_ = std::move(values);
}

std::filesystem::path KeyValueStore::folder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return folder_;
}

std::filesystem::path KeyValueStore::filePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without the check, an empty folder would yield a bare relative file name, which resolves
  // against the working directory.
  return folder_.empty() ? std::filesystem::path() : folder_ / kFileName;
}

bool KeyValueStore::getBool(std::string_view key, bool defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Kinds are not converted: an integer 1 under key gives defaultValue, not true.
  const bool* flag = std::get_if<bool>(&it->second);
  return flag ? *flag : defaultValue;
}

int KeyValueStore::getInt(std::string_view key, int defaultValue) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* number = std::get_if<int>(&it->second);
  return number ? *number : defaultValue;
}

bool KeyValueStore::has(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return values_.find(key) != values_.end();
}

std::optional<store::Value> KeyValueStore::get(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool KeyValueStore::setBool(std::string_view key, bool value) { return set(key, value); }

bool KeyValueStore::setInt(std::string_view key, int value) { return set(key, value); }

bool KeyValueStore::set(std::string_view key, store::Value value) {
  if (!store::isValidKey(key)) {
    log::error(kTag, "refused key \"%s\": only letters, digits, '_', '.', '-' (1 to %zu)",
               printable(key).c_str(), store::kMaxKeyLength);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  values_.insert_or_assign(std::string(key), value);
  return true;
}

// fileMutex_ spans snapshot and write, so an older snapshot can't land over a newer one. mutex_ is
// released before the disk work, so getters and setters don't wait for it; a value set after the
// snapshot goes out with the next flush.
bool KeyValueStore::flush() {
  std::lock_guard<std::mutex> files(fileMutex_);
  std::string bytes;
  std::filesystem::path folder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    folder = folder_;
    bytes = store::encode(values_);
  }
  if (folder.empty()) return saveFailed("the store", "flush before open(): no store folder");
  std::filesystem::path path = folder / kFileName;
  if (neverWrite_) {
    log::debug(kTag, "not saving over %s, which could not be read or is only looked at",
               path.c_str());
    return false;
  }
  std::string why;
  bool saved =
      store::makeFolder(folder, &why) &&
      store::replaceDurably(path, store::withSuffix(path, store::kBackupSuffix), bytes, &why);
  if (!saved) return saveFailed(path.string(), why);
  if (saveFailing_) log::info(kTag, "saved %s again", path.c_str());
  saveFailing_ = false;
  // The listener is copied and called without mutex_, so it can use getters and setters.
  // fileMutex_ is still held, which is why flush() or open() from inside it would deadlock.
  std::function<void()> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    listener = flushListener_;
  }
  if (listener) listener();
  return true;
}

// Needs fileMutex_ held, for saveFailing_. Three failed saves in a row give one error line and two
// debug lines.
bool KeyValueStore::saveFailed(const std::string& what, const std::string& why) {
  // A full disk fails every save until space is made: one line is news, a
  // line per pause would be noise.
  if (saveFailing_) {
    log::debug(kTag, "still cannot save %s: %s", what.c_str(), why.c_str());
  } else {
    log::error(kTag,
               "cannot save %s: %s; the values stay in memory and every later save tries again",
               what.c_str(), why.c_str());
  }
  saveFailing_ = true;
  return false;
}

void KeyValueStore::setFlushListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  flushListener_ = std::move(listener);
}

namespace store {

// Explicit ASCII ranges keep the answer independent of the locale. Length counts bytes: 64 pass,
// 65 don't.
bool isValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::filesystem::path defaultFolder(const std::string& appName) {
  // Relative XDG values are to be ignored, by the base-directory rules.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return std::filesystem::path(dataHome) / appName;
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
    home = env;
  } else {
    // getpwuid_r may return 0 with found null when the user has no entry, so both are checked.
    // pw_dir points into buffer and must be copied to home before this block ends.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
      home = found->pw_dir;
    }
  }
  // makeFolder() refuses an empty path, so open() on this result reports NoFolder.
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".local" / "share" / appName;
}

}  // namespace store
}  // namespace engine
