#pragma once
// Reading a whole file, for every reader of data files (the language and
// error files, the settings, the account, the address book, the stored files
// of the mail store, attachments, the key file). Only regular files are read:
// a FIFO or a device is refused without waiting on it, and each reader gives
// the largest size its format can take, so a damaged or planted file never
// makes the program wait or take all memory.

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/errors.h"
#include "text/file_descriptor.h"

namespace vellumite {

// Opens `path` for reading when it is a regular file, without waiting on a
// FIFO or a device on the way. Raises SExceptionIO with the path: 3001 when it
// cannot be opened or is not a regular file (a FIFO, a directory, a device).
FileDescriptor OpenRegularFile(const std::string& path);

// The same, except that a file that does not exist (nor a folder on its way)
// answers a descriptor that is not open instead of raising 3001.
FileDescriptor OpenRegularFileIfPresent(const std::string& path);

// The whole content of the file at `path`. Raises SExceptionIO with the path:
// 3001 when it cannot be opened (or is not a regular file), 3002 when the
// read fails; SExceptionMemory when it does not fit in memory.
std::string ReadFileBytes(const std::string& path);

// A file larger than its reader takes: error 3005 (a file not of its kind)
// naming the file, with a text that says why.
class SExceptionFileTooLarge : public SExceptionIO {
 public:
  explicit SExceptionFileTooLarge(std::string fileName)
      : SExceptionIO(kErrorFileFormat, std::move(fileName)) {}

 protected:
  std::u16string MakeText() const override;
};

// A path that names something other than a regular file (a FIFO, a device,
// a folder) where a file was to be written: error 3003 naming it, with a text
// that says why. Nothing was written.
class SExceptionNotRegularFile : public SExceptionIO {
 public:
  explicit SExceptionNotRegularFile(std::string fileName)
      : SExceptionIO(kErrorFileCreate, std::move(fileName)) {}

 protected:
  std::u16string MakeText() const override;
};

// The same reads refusing, before anything is allocated, a file of more than
// `maxBytes` bytes (also one that grows past it while it is read) with
// SExceptionFileTooLarge.
std::string ReadFileBytes(const std::string& path, size_t maxBytes);

// The rest of a file opened by OpenRegularFile (or ...IfPresent), with the
// same limit and errors, which name `path`.
std::string ReadOpenFile(const FileDescriptor& file, const std::string& path, size_t maxBytes);

// The same read straight into 16-bit units, each made of two bytes of the
// file in the machine's own byte order; an odd last byte is dropped. For
// files of units, which are then taken without a second copy.
std::u16string ReadFileUnits(const std::string& path);
std::u16string ReadFileUnits(const std::string& path, size_t maxBytes);

}  // namespace vellumite
