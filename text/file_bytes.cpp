#include "text/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "text/errors.h"

namespace vellumite {
namespace {

// Resizes `buffer` to hold at least `bytes` bytes.
template <class Char>
void GrowTo(std::basic_string<Char>& buffer, size_t bytes) {
  try {
    buffer.resize((bytes + sizeof(Char) - 1) / sizeof(Char));
  } catch (const std::bad_alloc&) {
    RaiseMemoryError();
  } catch (const std::length_error&) {
    RaiseMemoryError();
  }
}

// The whole file as bytes laid into a buffer of `Char`; a last part shorter
// than one `Char` is dropped.
template <class Char>
std::basic_string<Char> ReadWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) RaiseFileError(kErrorFileRead, path);
  if (!S_ISREG(info.st_mode)) RaiseFileError(kErrorFileOpen, path);
  const size_t expected = static_cast<size_t>(info.st_size);
  std::basic_string<Char> buffer;
  GrowTo(buffer, expected);
  // The size is only a hint: a file that shrinks or grows meanwhile is read
  // as far as it goes now.
  size_t done = 0;
  while (done < expected) {
    const ssize_t got = ::read(fd, reinterpret_cast<char*>(buffer.data()) + done, expected - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseFileError(kErrorFileRead, path);
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  if (done == expected) {
    char more[4096];
    for (;;) {
      const ssize_t got = ::read(fd, more, sizeof more);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) RaiseFileError(kErrorFileRead, path);
      if (got == 0) break;
      GrowTo(buffer, done + static_cast<size_t>(got));
      std::memcpy(reinterpret_cast<char*>(buffer.data()) + done, more, static_cast<size_t>(got));
      done += static_cast<size_t>(got);
    }
  }
  buffer.resize(done / sizeof(Char));
  return buffer;
}

}  // namespace

std::string ReadFileBytes(const std::string& path) { return ReadWhole<char>(path); }

std::u16string ReadFileUnits(const std::string& path) { return ReadWhole<char16_t>(path); }

}  // namespace vellumite
