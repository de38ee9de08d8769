#include "engine/base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/unique_name.h"

namespace engine {
namespace {

// Names tried for the temporary file before giving up.
constexpr int kNameTries = 8;

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // a write that takes nothing would loop forever
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool fail(std::string* whyNot) {
  *whyNot = std::strerror(errno);
  return false;
}

// Writes into fd and closes it; false with errno set when anything failed.
bool writeAndClose(int fd, std::string_view bytes) {
  bool written = writeAll(fd, bytes);
  int error = errno;
  // close() reports delayed write errors on some file systems.
  if (::close(fd) != 0 && written) return false;
  errno = error;
  return written;
}

}  // namespace

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* whyNot) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return (fd >= 0 && writeAndClose(fd, bytes)) || fail(whyNot);
  }
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0; ++tries) {
    temp = path + ".tmp-" + uniqueNamePart();
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || tries == kNameTries)) return fail(whyNot);
  }
  if (writeAndClose(fd, bytes) && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  fail(whyNot);
  ::unlink(temp.c_str());
  return false;
}

}  // namespace engine
