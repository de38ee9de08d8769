#include "engine/store/store_load.h"

#include "engine/base/log.h"
#include "engine/store/store_files.h"

namespace engine::store {
namespace {

constexpr const char* kTag = "store";

enum class FileState { Intact, Missing, Damaged };

struct Attempt {
  FileState state = FileState::Missing;
  Values values;
  std::string damage;  // reason and where the file went, when Damaged
};

Attempt attempt(const std::filesystem::path& path) {
  Attempt result;
  std::string bytes;
  std::string why;
  ReadStatus read = readSmallFile(path, KeyValueStore::kMaxFileBytes, &bytes, &why);
  if (read == ReadStatus::Missing) return result;
  if (read == ReadStatus::Ok) {
    if (std::optional<Values> values = decode(bytes, &why)) {
      result.state = FileState::Intact;
      result.values = std::move(*values);
      return result;
    }
  }
  result.state = FileState::Damaged;
  std::string asideWhy;
  std::filesystem::path aside = moveAside(path, &asideWhy);
  result.damage = aside.empty() ? why + ", could not set it aside (" + asideWhy + ")"
                                : why + ", kept as " + aside.filename().string();
  return result;
}

}  // namespace

Loaded loadStoreFile(const std::filesystem::path& path) {
  Attempt main = attempt(path);
  if (main.state == FileState::Intact) {
    log::debug(kTag, "loaded %zu values from %s", main.values.size(), path.c_str());
    return {StoreOpen::Loaded, std::move(main.values)};
  }
  std::filesystem::path backupPath = withSuffix(path, kBackupSuffix);
  Attempt backup = attempt(backupPath);
  if (main.state == FileState::Missing && backup.state == FileState::Missing) {
    log::info(kTag, "no store file at %s yet: starting from defaults", path.c_str());
    return {StoreOpen::FirstRun, {}};
  }
  std::string mainText = main.state == FileState::Missing ? "missing" : main.damage;
  if (backup.state == FileState::Intact) {
    log::warning(kTag, "%s: %s; loaded the backup %s", path.c_str(), mainText.c_str(),
                 backupPath.filename().c_str());
    return {StoreOpen::FromBackup, std::move(backup.values)};
  }
  std::string backupText =
      backup.state == FileState::Missing ? "no backup" : "backup: " + backup.damage;
  log::error(kTag, "%s: %s; %s; starting from defaults", path.c_str(), mainText.c_str(),
             backupText.c_str());
  return {StoreOpen::Reset, {}};
}

}  // namespace engine::store
