/*
 * Decides which copy of the store supplies the values at open: the file itself, its backup, or
 * neither. Each copy is read and decoded by attempt, and loadStoreFile acts on the resulting
 * states. A missing or damaged main file passes control on to the backup, while an intact or
 * unreadable one settles the outcome at once. Only when neither copy is intact or denied does the
 * load end with empty values that stand for defaults.
 */
#include "engine/store/store_load.h"

#include "engine/base/log.h"
#include "engine/store/store_files.h"

namespace engine::store {
namespace {

constexpr const char* kTag = "store";

// Denied is kept apart from Damaged because it ends the load, whereas Missing and Damaged let it
// go on to the backup.
enum class FileState { Intact, Missing, Denied, Damaged };

struct Attempt {
  FileState state = FileState::Missing;
  Values values;
  std::string trouble;  // when Damaged: the reason and where the file went; when Denied: why
};

// Not a pure read: with SetAside, a damaged file is renamed before this returns, so a second call
// on the same path would normally find it Missing.
Attempt attempt(const std::filesystem::path& path, Damaged damaged) {
  Attempt result;
  std::string bytes;
  std::string why;
  ReadStatus read = readSmallFile(path, KeyValueStore::kMaxFileBytes, &bytes, &why);
  if (read == ReadStatus::Missing) return result;
  if (read == ReadStatus::Denied) {
    // Someone else's file, or one whose permissions were changed: its bytes
    // may be perfectly good, so it is neither moved nor replaced.
    result.state = FileState::Denied;
    result.trouble = "cannot read it (" + why + ")";
    return result;
  }
  // Any other read status, and bytes that decode refuses, fall through to Damaged; why then holds
  // the reason from whichever step failed.
  if (read == ReadStatus::Ok) {
    if (std::optional<Values> values = decode(bytes, &why)) {
      result.state = FileState::Intact;
      result.values = std::move(*values);
      return result;
    }
  }
  result.state = FileState::Damaged;
  if (damaged == Damaged::LeftInPlace) {
    result.trouble = why + ", left as it is";
    return result;
  }
  std::string asideWhy;
  // Failing to move the file does not stop the load. An empty path only changes the wording of
  // trouble, and the state stays Damaged.
  std::filesystem::path aside = moveAside(path, &asideWhy);
  result.trouble = aside.empty() ? why + ", could not set it aside (" + asideWhy + ")"
                                 : why + ", kept as " + aside.filename().string();
  return result;
}

Loaded unreadable(const std::filesystem::path& path, const std::string& what) {
  log::error(kTag,
             "%s: %s; running on defaults in memory, leaving the files as they are and saving "
             "nothing over them",
             path.c_str(), what.c_str());
  return {StoreOpen::Unreadable, {}};
}

}  // namespace

Loaded loadStoreFile(const std::filesystem::path& path, Damaged damaged) {
  Attempt main = attempt(path, damaged);
  if (main.state == FileState::Intact) {
    log::debug(kTag, "loaded %zu values from %s", main.values.size(), path.c_str());
    return {StoreOpen::Loaded, std::move(main.values)};
  }
  // Returns before the backup is tried, even if that one is good: the unreadable file may hold
  // newer values.
  if (main.state == FileState::Denied) return unreadable(path, main.trouble);
  std::filesystem::path backupPath = withSuffix(path, kBackupSuffix);
  Attempt backup = attempt(backupPath, damaged);
  // Both must be absent to count as a first run. A damaged main file without a backup ends as
  // Reset instead, so lost values are not logged as a fresh start.
  if (main.state == FileState::Missing && backup.state == FileState::Missing) {
    log::info(kTag, "no store file at %s yet: starting from defaults", path.c_str());
    return {StoreOpen::FirstRun, {}};
  }
  std::string mainText = main.state == FileState::Missing ? "missing" : main.trouble;
  if (backup.state == FileState::Intact) {
    log::warning(kTag, "%s: %s; loaded the backup %s", path.c_str(), mainText.c_str(),
                 backupPath.filename().c_str());
    return {StoreOpen::FromBackup, std::move(backup.values)};
  }
  if (backup.state == FileState::Denied) {
    return unreadable(
        path, mainText + "; backup " + backupPath.filename().string() + ": " + backup.trouble);
  }
  std::string backupText =
      backup.state == FileState::Missing ? "no backup" : "backup: " + backup.trouble;
  log::error(kTag, "%s: %s; %s; starting from defaults", path.c_str(), mainText.c_str(),
             backupText.c_str());
  return {StoreOpen::Reset, {}};
}

}  // namespace engine::store
