#include "engine/store/store_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/base/unique_name.h"
#include "engine/store/store_fs.h"

namespace engine::store {
namespace {

FileSystem& fs() { return fileSystem(); }

// Names tried for a file of a save's own before giving up: a clash of two
// random names is already all but impossible.
constexpr int kNameTries = 8;

// The calling step and errno as "step: reason" (strerror_r: flush may run on
// any thread).
std::string fault(const char* step) {
  char buffer[128];
  return std::string(step) + ": " + strerror_r(errno, buffer, sizeof buffer);
}

bool fail(std::string* whyNot, std::string reason) {
  *whyNot = std::move(reason);
  return false;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = fs().write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing and says nothing would otherwise loop forever.
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool syncFolder(const std::filesystem::path& folder, std::string* whyNot) {
  int fd = fs().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return fail(whyNot, fault("open folder for sync"));
  bool synced = fs().fsync(fd) == 0;
  if (!synced) *whyNot = fault("sync folder");
  fs().close(fd);
  return synced;
}

// "<name>.tmp-<random>" beside path: a name of this save's own.
std::filesystem::path uniqueBeside(const std::filesystem::path& path) {
  return withSuffix(path, (std::string(kTempSuffix) + "-" + uniqueNamePart()).c_str());
}

// A new file of this save's own beside path: O_EXCL refuses a name that
// exists, a planted symlink included, and O_NOFOLLOW says so even where
// O_EXCL alone might not.
int createUnique(const std::filesystem::path& path, std::filesystem::path* created) {
  for (int tries = 0;; ++tries) {
    *created = uniqueBeside(path);
    int fd =
        fs().open(created->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST || tries == kNameTries) return fd;
  }
}

// Writes and syncs the new contents into a temp file of this save's own;
// it is gone again on failure.
bool writeTemp(const std::filesystem::path& path, std::string_view bytes,
               std::filesystem::path* temp, std::string* whyNot) {
  int fd = createUnique(path, temp);
  if (fd < 0) return fail(whyNot, fault("create temp file"));
  std::string reason;
  if (!writeAll(fd, bytes)) {
    reason = fault("write temp file");
  } else if (fs().fsync(fd) != 0) {
    reason = fault("sync temp file");
  }
  // close() reports delayed write errors on some file systems.
  if (fs().close(fd) != 0 && reason.empty()) reason = fault("close temp file");
  if (reason.empty()) return true;
  fs().unlink(temp->c_str());
  return fail(whyNot, std::move(reason));
}

// Makes the file about to be replaced the backup. The old backup is replaced
// in one rename, so that a kill at any moment leaves one. With no such file
// (first save, or the file was set aside as damaged) the existing backup is
// the last good copy and stays.
bool keepBackup(const std::filesystem::path& path, const std::filesystem::path& backup,
                std::string* whyNot) {
  std::filesystem::path link;
  for (int tries = 0;; ++tries) {
    struct stat info {};
    if (fs().lstat(path.c_str(), &info) != 0) {
      return errno == ENOENT ? true : fail(whyNot, fault("look for the old file"));
    }
    link = uniqueBeside(backup);
    if (fs().link(path.c_str(), link.c_str()) == 0) break;
    // ENOENT: another game on the profile replaced the file while it was
    // being linked; the one in its place is linked instead.
    if ((errno != EEXIST && errno != ENOENT) || tries == kNameTries) {
      return fail(whyNot, fault("keep backup"));
    }
  }
  bool renamed = fs().rename(link.c_str(), backup.c_str()) == 0;
  std::string reason = renamed ? std::string() : fault("keep backup");
  // When the backup is already this very file (another game on the profile
  // has just linked it), rename leaves both names in place.
  fs().unlink(link.c_str());
  return renamed || fail(whyNot, std::move(reason));
}

}  // namespace

std::filesystem::path withSuffix(std::filesystem::path path, const char* suffix) {
  path += suffix;
  return path;
}

ReadStatus readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::string* bytes,
                         std::string* whyNot) {
  int fd = fs().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT) return ReadStatus::Missing;
    *whyNot = fault("open");
    return error == EACCES || error == EPERM ? ReadStatus::Denied : ReadStatus::Failed;
  }
  struct stat info {};
  ReadStatus status = ReadStatus::Ok;
  if (fs().fstat(fd, &info) != 0) {
    *whyNot = fault("stat");
    status = ReadStatus::Failed;
  } else if (!S_ISREG(info.st_mode)) {
    *whyNot = "not a regular file";
    status = ReadStatus::Failed;
  } else if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
    *whyNot = "larger than " + std::to_string(maxBytes) + " bytes";
    status = ReadStatus::Failed;
  } else {
    bytes->clear();
    char chunk[4096];
    for (;;) {
      ssize_t n = fs().read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *whyNot = fault("read");
        status = ReadStatus::Failed;
        break;
      }
      if (n == 0) break;
      bytes->append(chunk, static_cast<size_t>(n));
      if (bytes->size() > maxBytes) {
        *whyNot = "larger than " + std::to_string(maxBytes) + " bytes";
        status = ReadStatus::Failed;
        break;
      }
    }
  }
  fs().close(fd);
  return status;
}

bool replaceDurably(const std::filesystem::path& path, const std::filesystem::path& backup,
                    std::string_view bytes, std::string* whyNot) {
  std::filesystem::path temp;
  if (!writeTemp(path, bytes, &temp, whyNot)) return false;
  bool replaced = keepBackup(path, backup, whyNot);
  if (replaced && fs().rename(temp.c_str(), path.c_str()) != 0) {
    replaced = fail(whyNot, fault("rename temp file"));
  }
  if (!replaced) {
    fs().unlink(temp.c_str());
    return false;
  }
  return syncFolder(path.parent_path(), whyNot);
}

void removeStaleTemps(const std::filesystem::path& path, const std::filesystem::path& backup,
                      std::chrono::seconds age) {
  const std::string prefixes[] = {withSuffix(path.filename(), kTempSuffix).string() + "-",
                                  withSuffix(backup.filename(), kTempSuffix).string() + "-"};
  const auto before = std::filesystem::file_time_type::clock::now() - age;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    bool ours = false;
    for (const std::string& prefix : prefixes) ours = ours || name.rfind(prefix, 0) == 0;
    if (!ours || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    if (entry.last_write_time(ec) < before && !ec) fs().unlink(entry.path().c_str());
  }
}

std::filesystem::path moveAside(const std::filesystem::path& path, std::string* whyNot) {
  struct stat info {};
  for (int n = 1;; ++n) {
    std::filesystem::path aside = withSuffix(path, (".corrupt-" + std::to_string(n)).c_str());
    if (fs().lstat(aside.c_str(), &info) == 0) continue;
    if (errno != ENOENT) break;
    if (fs().rename(path.c_str(), aside.c_str()) == 0) return aside;
    break;
  }
  *whyNot = fault("set aside");
  return {};
}

bool makeFolder(const std::filesystem::path& folder, std::string* whyNot) {
  if (folder.empty()) return fail(whyNot, "no folder given");
  struct stat info {};
  // Every save checks its folder again, so the common case touches nothing:
  // mkdir on a folder that exists may fail for reasons of its own (a
  // read-only mount) that must not hide that the folder is there.
  if (fs().stat(folder.c_str(), &info) != 0) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : folder) {
      prefix /= part;
      if (fs().mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail(whyNot, fault("create"));
      }
    }
    if (fs().stat(folder.c_str(), &info) != 0) return fail(whyNot, fault("stat"));
  }
  if (!S_ISDIR(info.st_mode)) return fail(whyNot, "not a folder");
  return true;
}

}  // namespace engine::store
