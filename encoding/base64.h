#pragma once
// Base64, the MIME transfer encoding, with the standard alphabet and "=" to
// fill the last group. Each codec has a form that writes into a caller's
// buffer (which must hold the worst case its length helper gives, else
// std::length_error) and a form that returns a string.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vellumite {

// The most bytes DecodeBase64 writes for `encodedLength` characters (the
// terminating 0 of the string form comes on top).
size_t DecodeBase64Length(size_t encodedLength);

// Decodes up to the first 0 (or the end). CR and LF are skipped; characters are
// taken four at a time, and a character outside the alphabet counts as 0. A
// group ending in "=" gives two bytes, one ending in "==" one byte. A group cut
// short by the end gives the bytes its bits complete.
size_t DecodeBase64(std::string_view encoded, std::span<char> out);
std::string DecodeBase64(std::string_view encoded);

// Decodes into at most out.size() bytes: CR and LF are skipped, decoding stops
// at the first character outside the alphabet ("=" included) or when the output
// is full. Each byte is written as soon as its bits are complete.
size_t DecodeBase64Bounded(std::span<char> out, std::string_view encoded);

// The exact length EncodeBase64Lines writes: 4 characters per started group of
// three bytes, and with line breaks CR LF after every line of 72 characters and
// after the last line.
size_t EncodeBase64LinesLength(size_t length, bool lineBreaks);
size_t EncodeBase64Lines(std::string_view bytes, std::span<char> out, bool lineBreaks);
std::string EncodeBase64Lines(std::string_view bytes, bool lineBreaks);

// The full length of the encoding EncodeBase64Bounded writes: lines of 76
// characters, each followed by CR LF when lines are broken.
size_t EncodeBase64BoundedLength(size_t length, bool lineBreaks);
// Writes as much of that encoding as out.size() allows; returns the count.
size_t EncodeBase64Bounded(std::string_view bytes, std::span<char> out, bool lineBreaks);

}  // namespace vellumite
