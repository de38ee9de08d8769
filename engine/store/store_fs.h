#pragma once
// The system calls the store makes on its folder, behind one object that can
// be replaced, so that tests can stand in for a disk that fills up, a folder
// that turns read-only, a file root may read but a player may not, or a
// process killed between two steps of a save.

#include <sys/stat.h>
#include <sys/types.h>

namespace engine::store {

// Each member has the arguments, result and errno of the system call it is
// named after; the base class makes the real calls.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t write(int fd, const void* bytes, size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int fstat(int fd, struct stat* info);
  virtual int stat(const char* path, struct stat* info);
  virtual int lstat(const char* path, struct stat* info);
  virtual int mkdir(const char* path, mode_t mode);
  virtual int rename(const char* from, const char* to);
  virtual int link(const char* from, const char* to);
  virtual int unlink(const char* path);
};

// The file system every store uses: the real one unless another was put in place.
FileSystem& fileSystem();
// Puts fs in place of the real one; null restores the real one. fs must
// outlive its use, and no store may be reading or writing meanwhile.
void setFileSystem(FileSystem* fs);

}  // namespace engine::store
