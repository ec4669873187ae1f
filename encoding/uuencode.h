#pragma once
// Uuencoding of one part of an attachment for mail.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vellumite {

// The file name as the "begin" line carries it: without its directory
// (everything after the last "/", "\" or ":"), with control characters, which
// would break the line, replaced by "_".
std::string UuencodeFileName(std::string_view path);

// The exact length Uuencode writes.
size_t UuencodeLength(std::string_view path, size_t length, int part, int partCount);

// A part numbered 0 or 1 opens with "begin 644 " and the file name; the data follows in
// lines of at most 45 bytes (a length character, then four characters for each
// three bytes, a final one or two bytes as two or three characters, CR LF);
// the last part (part == partCount) closes with "`" CR LF "end" CR LF.
size_t Uuencode(std::string_view path, std::string_view bytes, std::span<char> out, int part, int partCount);
// Appends the part to `out`; returns the count written.
size_t Uuencode(std::string_view path, std::string_view bytes, std::string& out, int part, int partCount);

}  // namespace vellumite
