#pragma once
// Reading a whole file as raw bytes, for the readers of data files (the
// language file, attachments). Only regular files are read.

#include <string>

namespace vellumite {

// The whole content of the file at `path`. Raises SExceptionIO with the path:
// 3001 when it cannot be opened (or is not a regular file), 3002 when the
// read fails; SExceptionMemory when it does not fit in memory.
std::string ReadFileBytes(const std::string& path);

}  // namespace vellumite
