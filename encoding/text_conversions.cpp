/*
 * Each string_view overload does its conversion inside WithMemoryError, and each pointer overload
 * turns null into nullopt before handing on a view. ToAnsi converts the whole view it is given,
 * while FromAnsi stops at the first 0.
 */
#include "encoding/text_conversions.h"

#include <new>

#include "encoding/charset_text.h"
#include "text/errors.h"
#include "text/memory_error.h"
#include "text/windows1252.h"

namespace vellumite {
namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string ToAnsi(std::u16string_view text) {
  return WithMemoryError([&] {
    std::string out;
    // Enough for any input: a unit gives one byte, and a surrogate pair gives one byte for two
    // units.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t unit = text[i];
      // The bound is tested before text[i + 1] is read, so a high surrogate at the very end, like
      // any unpaired one, goes through the single-unit lookup below.
      if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        out.push_back('?');  // one character outside the set, one replacement
        ++i;
        continue;
      }
      const std::optional<uint8_t> byte = UnicodeToWindows1252(unit);
      out.push_back(byte ? static_cast<char>(*byte) : '?');
    }
    return out;
  });
}

std::optional<std::string> ToAnsi(const char16_t* text, size_t count) {
  if (text == nullptr) return std::nullopt;
  return ToAnsi(std::u16string_view(text, count));
}

std::u16string FromAnsi(std::string_view text) {
  return WithMemoryError([&] {
    const size_t end = text.find('\0');
    if (end != std::string_view::npos) text = text.substr(0, end);
    return DecodeWindows1252(text);
  });
}

std::optional<std::u16string> FromAnsi(const char* text) {
  if (text == nullptr) return std::nullopt;
  return FromAnsi(std::string_view(text));
}

}  // namespace vellumite
