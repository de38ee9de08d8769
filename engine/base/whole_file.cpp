#include "engine/base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

// Closes the file it holds when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> readRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           bool refuseLink) {
  OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (refuseLink ? O_NOFOLLOW : 0)));
  struct stat info {};
  if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uint64_t>(info.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string bytes(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;  // cut short since its size was taken: what it holds now
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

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
