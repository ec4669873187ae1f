#include "text/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "text/errors.h"

namespace vellumite {

std::string ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) RaiseFileError(kErrorFileRead, path);
  if (!S_ISREG(info.st_mode)) RaiseFileError(kErrorFileOpen, path);
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    RaiseMemoryError();
  } catch (const std::length_error&) {
    RaiseMemoryError();
  }
  // The size is only a hint: a file that shrinks or grows meanwhile is read
  // as far as it goes now.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFileError(kErrorFileRead, path);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  bytes.resize(done);
  if (done == static_cast<size_t>(info.st_size)) {
    char more[4096];
    for (;;) {
      const ssize_t got = ::read(fd, more, sizeof more);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) RaiseFileError(kErrorFileRead, path);
      if (got == 0) break;
      bytes.append(more, static_cast<size_t>(got));
    }
  }
  return bytes;
}

}  // namespace vellumite
