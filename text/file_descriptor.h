#pragma once
// An owned POSIX file descriptor, and the system calls on it that a signal
// can interrupt, retried until they finish or really fail.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace vellumite {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  // open(2) retried while interrupted; the result is not open (Get() < 0,
  // errno set) when the file cannot be opened. O_CLOEXEC is always added.
  static FileDescriptor Open(const std::string& path, int flags, mode_t mode = 0);

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now, so that a failing close (a write the system deferred) is
  // seen: false when it failed. Never retried: on Linux the descriptor is
  // gone even when close reports EINTR, and a retry could close another
  // thread's new file.
  bool Close();

 private:
  int fd_ = -1;
};

// read(2) retried while interrupted: the bytes read (0 at the end), or -1
// with errno set.
ssize_t ReadSome(int fd, void* buffer, size_t size);

// Reads until `size` bytes are in `buffer` or the file ends: the bytes read,
// or -1 with errno set.
ssize_t ReadFull(int fd, void* buffer, size_t size);

// Writes all `size` bytes, continuing after interruptions and short writes.
// False (errno set) when a write fails or writes nothing.
bool WriteAll(int fd, const void* data, size_t size);

// The same at `offset` (pwrite(2)), leaving the file position alone.
bool WriteAllAt(int fd, const void* data, size_t size, off_t offset);

// flock(2) with LOCK_EX | LOCK_NB, retried while interrupted: true when the
// lock is held now; false with errno EWOULDBLOCK when another holds it.
bool LockExclusiveNoWait(int fd);

}  // namespace vellumite
