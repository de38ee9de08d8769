/*
 * Forwards file operations to the system calls of the same names and decides which object serves
 * them. fileSystem() looks at the replacement pointer on each call, so a change applies from the
 * next call on, and the pointer is borrowed, not owned.
 */
#include "engine/store/store_fs.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace engine::store {
namespace {

std::atomic<FileSystem*> replacement{nullptr};

}  // namespace

int FileSystem::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystem::read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t FileSystem::write(int fd, const void* bytes, size_t size) {
  return ::write(fd, bytes, size);
}
int FileSystem::fsync(int fd) { return ::fsync(fd); }
int FileSystem::close(int fd) { return ::close(fd); }
int FileSystem::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystem::stat(const char* path, struct stat* info) { return ::stat(path, info); }
int FileSystem::lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int FileSystem::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int FileSystem::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::link(const char* from, const char* to) { return ::link(from, to); }
int FileSystem::unlink(const char* path) { return ::unlink(path); }

FileSystem& fileSystem() {
  // Built on first use, which C++ makes thread-safe.
  static FileSystem real;
  // Pairs with the release store in setFileSystem: a thread that sees the new pointer also sees
  // the object as it was set up before.
  FileSystem* other = replacement.load(std::memory_order_acquire);
  return other ? *other : real;
}

void setFileSystem(FileSystem* fs) { replacement.store(fs, std::memory_order_release); }

}  // namespace engine::store
