#pragma once
// Decoding of one mail header line with its encoded words
// ("=?charset?B?...?=" and "=?charset?Q?...?=") to UTF-16.

#include <string>
#include <string_view>

#include "platform/api/code_pages.h"

namespace vellumite {

// Reads up to CR, a 0 or the end. Bytes below 128 become one unit each; a run
// of bytes of 128 and above is taken as UTF-8 when it is valid UTF-8 and as
// Windows-1252 otherwise. An encoded word is decoded with base64 or
// quoted-printable and its charset; text between words, white space included,
// is kept. A word whose closing "?=" is missing decodes to the end of the line;
// "=?" that does not start a well-formed word is kept as text.
std::u16string DecodeHeaderLine(std::string_view line, CodePageConverter& converter);

}  // namespace vellumite
