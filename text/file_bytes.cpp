#include "text/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "text/errors.h"
#include "text/file_descriptor.h"
#include "text/memory_error.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// Resizes `buffer` to hold at least `bytes` bytes.
template <class Char>
void GrowTo(std::basic_string<Char>& buffer, size_t bytes) {
  WithMemoryError([&] { buffer.resize((bytes + sizeof(Char) - 1) / sizeof(Char)); });
}

// The whole file as bytes laid into a buffer of `Char`; a last part shorter
// than one `Char` is dropped.
template <class Char>
std::basic_string<Char> ReadRest(const FileDescriptor& file, const std::string& path, size_t maxBytes) {
  const int fd = file.Get();
  struct stat info {};
  if (::fstat(fd, &info) != 0) RaiseFileError(kErrorFileRead, path);
  if (static_cast<uint64_t>(info.st_size) > maxBytes) throw SExceptionFileTooLarge(path);
  const size_t expected = static_cast<size_t>(info.st_size);
  std::basic_string<Char> buffer;
  GrowTo(buffer, expected);
  // The size is only a hint: a file that shrinks or grows meanwhile is read
  // as far as it goes now.
  const ssize_t first = ReadFull(fd, reinterpret_cast<char*>(buffer.data()), expected);
  if (first < 0) RaiseFileError(kErrorFileRead, path);
  size_t done = static_cast<size_t>(first);
  if (done == expected) {
    char more[4096];
    for (;;) {
      const ssize_t got = ReadSome(fd, more, sizeof more);
      if (got < 0) RaiseFileError(kErrorFileRead, path);
      if (got == 0) break;
      if (done + static_cast<size_t>(got) > maxBytes) throw SExceptionFileTooLarge(path);
      GrowTo(buffer, done + static_cast<size_t>(got));
      std::memcpy(reinterpret_cast<char*>(buffer.data()) + done, more, static_cast<size_t>(got));
      done += static_cast<size_t>(got);
    }
  }
  buffer.resize(done / sizeof(Char));
  return buffer;
}

template <class Char>
std::basic_string<Char> ReadWhole(const std::string& path, size_t maxBytes) {
  return ReadRest<Char>(OpenRegularFile(path), path, maxBytes);
}

// Opens `path` for reading; not open (errno set) when it cannot be opened.
FileDescriptor OpenWithoutWaiting(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come, and a terminal or device could be opened as the controlling one.
  return FileDescriptor::Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

// Refuses anything but a regular file, whose reads are then plain blocking
// reads again (a regular file never blocks).
void RequireRegularFile(const FileDescriptor& file, const std::string& path) {
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) RaiseFileError(kErrorFileRead, path);
  if (!S_ISREG(info.st_mode)) RaiseFileError(kErrorFileOpen, path);
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
    RaiseFileError(kErrorFileRead, path);
}

}  // namespace

FileDescriptor OpenRegularFile(const std::string& path) {
  FileDescriptor file = OpenWithoutWaiting(path);
  if (!file.IsOpen()) RaiseFileError(kErrorFileOpen, path);
  RequireRegularFile(file, path);
  return file;
}

FileDescriptor OpenRegularFileIfPresent(const std::string& path) {
  FileDescriptor file = OpenWithoutWaiting(path);
  if (!file.IsOpen()) {
    if (errno == ENOENT || errno == ENOTDIR) return file;
    RaiseFileError(kErrorFileOpen, path);
  }
  RequireRegularFile(file, path);
  return file;
}

std::string ReadOpenFile(const FileDescriptor& file, const std::string& path, size_t maxBytes) {
  return ReadRest<char>(file, path, maxBytes);
}

std::u16string SExceptionFileTooLarge::MakeText() const {
  return FormatWithOneString(u"The file %s is larger than the program takes.", Utf8ToUtf16(FileName()));
}

std::u16string SExceptionNotRegularFile::MakeText() const {
  return FormatWithOneString(
      u"%s is not a regular file (it is a pipe, a device or a folder); nothing was written to it.",
      Utf8ToUtf16(FileName()));
}

std::string ReadFileBytes(const std::string& path) { return ReadWhole<char>(path, SIZE_MAX); }
std::string ReadFileBytes(const std::string& path, size_t maxBytes) {
  return ReadWhole<char>(path, maxBytes);
}

std::u16string ReadFileUnits(const std::string& path) { return ReadWhole<char16_t>(path, SIZE_MAX); }
std::u16string ReadFileUnits(const std::string& path, size_t maxBytes) {
  return ReadWhole<char16_t>(path, maxBytes);
}

}  // namespace vellumite
