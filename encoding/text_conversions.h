#pragma once
// The two conversions between the UTF-16 texts of the system and 8-bit text in
// its narrow character set, Windows-1252. They serve the plain-text clipboard,
// 8-bit copies of paths and every other place that needs a text in 8-bit form.
//
// Results are returned by value, so each stays valid for as long as the caller
// keeps it. Characters the character set cannot hold become "?" (a surrogate
// pair is one character and gives one "?").

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumite {

// Converts exactly `count` units of `text`. When the count includes the
// terminator, the result holds that 0 as its last byte; either way c_str() of
// the result ends in a 0. A null text gives nothing.
std::optional<std::string> ToAnsi(const char16_t* text, size_t count);
std::string ToAnsi(std::u16string_view text);

// Converts up to the first 0 byte (or the end of the view). A null text gives
// nothing.
std::optional<std::u16string> FromAnsi(const char* text);
std::u16string FromAnsi(std::string_view text);

}  // namespace vellumite
