#pragma once
// Quoted-printable, the MIME transfer encoding, with the header variant used in
// encoded words. The buffer forms need room for the worst case their length
// helper gives (else std::length_error); the string forms size themselves.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vellumite {

// The most bytes the decoders write: never more than they read.
size_t DecodeQuotedPrintableLength(size_t encodedLength);

// Decodes up to the first 0 (or the end): "=" and two hexadecimal digits give
// that byte, "=" CR (with an optional LF) is a soft line break and goes, every
// other byte is copied, an "=" that starts neither included.
size_t DecodeQuotedPrintable(std::string_view encoded, std::span<char> out);
std::string DecodeQuotedPrintable(std::string_view encoded);
// The same with "_" standing for a space, for the text of encoded words.
size_t DecodeQuotedPrintableWord(std::string_view encoded, std::span<char> out);

// How bytes are encoded. Header mode (encoded words): space becomes "_",
// letters, digits and "!*+-/" are copied, everything else becomes "=XX". Body
// mode: CR is dropped and LF becomes CR LF; a space before CR, LF or the end is
// encoded; with `plain` only 0 and "=" are encoded, otherwise also
// "?!\"#$@[\\]^`{|}~", 127, the controls and, unless `eightBit`, the bytes of
// 128 and above. Encoded lines are broken with "=" CR LF so none is longer
// than 76 characters, and a last line longer than 71 characters gets a
// closing "=" CR LF. Written by name: {.header = true}, {.plain = true}.
struct QuotedPrintableOptions {
  bool header = false;
  bool plain = false;     // body mode only
  bool eightBit = false;  // body mode only
};

size_t EncodeQuotedPrintable(std::string_view bytes, std::span<char> out, QuotedPrintableOptions options);
std::string EncodeQuotedPrintable(std::string_view bytes, QuotedPrintableOptions options);

// The exact length EncodeQuotedPrintable will write for these bytes.
size_t QuotedPrintableLength(std::string_view bytes, QuotedPrintableOptions options);

// The most EncodeQuotedPrintable writes for any `length` bytes in that mode.
size_t EncodeQuotedPrintableLength(size_t length, QuotedPrintableOptions options);

// Whether the bytes need encoding at all: in header mode when any byte is below
// 32 or above 126; in body mode when a space stands before CR, LF or the end,
// when a byte occurs that the body encoding encodes, or a byte of 128 and above
// occurs and eight-bit text is not allowed.
bool NeedsEncoding(std::string_view bytes, QuotedPrintableOptions options);

}  // namespace vellumite
