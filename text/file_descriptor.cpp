/*
 * Owns a descriptor number, with any negative value meaning none, and wraps the system calls that
 * a signal may interrupt. Ownership moves through Release, which leaves -1 behind, so that two
 * objects do not close the same number. The free functions borrow a plain descriptor, leave it
 * open and report failure in their result, with the reason in errno.
 */
#include "text/file_descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vellumite {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test, a self-move would close the descriptor the object is meant to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor FileDescriptor::Open(const std::string& path, int flags, mode_t mode) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return FileDescriptor(fd);
  }
}

bool FileDescriptor::Close() {
  // Released first, so that the destructor finds -1 and does not close the number a second time,
  // whatever close reports.
  const int fd = Release();
  if (fd < 0) return true;
  return ::close(fd) == 0 || errno == EINTR;
}

ssize_t ReadSome(int fd, void* buffer, size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || errno != EINTR) return got;
  }
}

ssize_t ReadFull(int fd, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ReadSome(fd, static_cast<char*>(buffer) + done, size - done);
    if (got < 0) return -1;
    // Only 0 means the end; a short read just asks again. For a size of 10, reads of 6 and 4 give
    // 10, reads of 6 and 0 give 6.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // One write of at most 1 GiB: larger counts are cut by the system anyway.
    const size_t chunk = std::min(size, size_t{1} << 30);
    const ssize_t written = ::write(fd, bytes, chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      // A write that returns 0 sets no errno, so the caller would see a stale one.
      errno = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool WriteAllAt(int fd, const void* data, size_t size, off_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const size_t chunk = std::min(size, size_t{1} << 30);
    const ssize_t written = ::pwrite(fd, bytes, chunk, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    // pwrite does not move the file position, so the offset must advance in step with the data.
    offset += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool LockExclusiveNoWait(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace vellumite
