#pragma once
// The persistent key-value store: the player's flags and counts, kept in
// memory and written whole to one small file in the profile folder.
//
// set* only changes memory; flush() writes everything atomically and keeps
// the file it replaces as "<name>.bak", through a temp file of its own, so
// that several games may save one folder at once and a symlink planted
// there is never followed. A damaged file is never overwritten:
// it is set aside as "<name>.corrupt-<n>", the backup is tried, and failing
// that the store starts from the defaults. A file the store may not read is
// left alone and never written over. When saving fails (a full disk, a
// read-only folder) the values stay in memory, the log says so once, and the
// next flush tries again. Every member may be called from any thread.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/store_format.h"

namespace engine {

// What open() found in the folder.
enum class StoreOpen {
  Loaded,      // the store file, intact
  FirstRun,    // no file yet: empty store
  FromBackup,  // the store file was missing or damaged, its backup was intact
  Reset,       // the file (and backup) were damaged: set aside, empty store
  Unreadable,  // a file it needs may not be read: empty store, flush() never writes
  NoFolder,    // the folder could not be made: empty store, flush() fails until it can
};

class KeyValueStore {
 public:
  // Name of the store file inside its folder; the backup, temp and set-aside
  // files add suffixes to it.
  static constexpr const char* kFileName = "profile.store";
  // Files larger than this are treated as damaged.
  static constexpr size_t kMaxFileBytes = 1u << 20;

  // The process-wide store, created on first use and never destroyed (a host
  // thread may still write to it while the process ends).
  static KeyValueStore& instance();

  // An empty store bound to no folder (flush fails until open()).
  KeyValueStore() = default;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Binds the store to folder (created with mode 0700 when missing) and
  // replaces every value in memory with the folder's store file. Logs one
  // line unless the file loads cleanly.
  StoreOpen open(const std::filesystem::path& folder);
  // Reads folder's store file as open() does but changes nothing on the
  // disk: no folder is made, a damaged file stays where it is (the log line
  // says so), and flush() never writes. For tools that only look.
  StoreOpen inspect(const std::filesystem::path& folder);
  // Folder given to the last open(); empty before.
  std::filesystem::path folder() const;
  // Full path of the store file; empty before open().
  std::filesystem::path filePath() const;

  // The flag under key, or defaultValue when absent, not a flag or the key is invalid.
  bool getBool(std::string_view key, bool defaultValue) const;
  // The integer under key, or defaultValue when absent, not an integer or the key is invalid.
  int getInt(std::string_view key, int defaultValue) const;
  // Whether key holds a value of either kind.
  bool has(std::string_view key) const;
  // The value under key, of either kind; nothing when absent.
  std::optional<store::Value> get(std::string_view key) const;
  // Store a value in memory (replacing one of either kind). An invalid key
  // is refused with one log line and false.
  bool setBool(std::string_view key, bool value);
  bool setInt(std::string_view key, int value);

  // Writes every value to the store file, durably, making the folder again
  // if it has gone. False when anything fails; the previous file is then left
  // as it was. The first failure of a run of failures is logged with its
  // reason (or none, when open() has already said why), the rest only at
  // debug level, and the first success after them says the store saves again.
  bool flush();
  // Called after each successful flush, on the thread that flushed, one call
  // at a time. It may read and set values but must not flush() or open().
  // Pass an empty function to remove it.
  void setFlushListener(std::function<void()> listener);

 private:
  bool set(std::string_view key, store::Value value);
  // What open() and inspect() share: binds the folder and takes the values loaded.
  void bind(const std::filesystem::path& folder, StoreOpen outcome, store::Values values,
            bool writable);
  // Logs a failed save (what could not be saved, and why) unless the run of
  // failures it belongs to has been logged already; always false.
  bool saveFailed(const std::string& what, const std::string& why);

  // Guards the values, the folder and the listener.
  mutable std::mutex mutex_;
  // Held for a whole open() or flush() so file writes happen in snapshot order;
  // guards the two flags below it.
  std::mutex fileMutex_;
  bool neverWrite_ = false;   // open() found a file it may not read, or inspect() opened
  bool saveFailing_ = false;  // the last save failed, or open() found no folder
  store::Values values_;
  std::filesystem::path folder_;
  std::function<void()> flushListener_;
};

namespace store {

// Longest key accepted, in bytes.
inline constexpr size_t kMaxKeyLength = 64;
// Keys are 1 to kMaxKeyLength characters from letters, digits, '_', '.' and
// '-', so they can never break the file's line format or name a path.
bool isValidKey(std::string_view key);

// Where a profile lives by default: $XDG_DATA_HOME/<appName> when that is an
// absolute path, else ~/.local/share/<appName>. Empty when no home is known.
std::filesystem::path defaultFolder(const std::string& appName);

}  // namespace store
}  // namespace engine
