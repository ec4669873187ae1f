/*
 * Converts text between UTF-8 and UTF-16 and turns stored little-endian bytes into UTF-16 units.
 * The two converters replace malformed input by U+FFFD and carry on, so they do not fail on bad
 * text. The byte reader checks nothing, so lone surrogates pass through it and are caught only
 * when the text is later written as UTF-8.
 */
#include "text/utf.h"

#include <bit>
#include <cstring>

namespace vellumite {

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  auto byteAt = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < n) {
    const unsigned char b = byteAt(i);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if (b >= 0xC2 && b <= 0xF4) {
      // C0 and C1 could only start overlong forms and F5 upwards only values past U+10FFFF, so
      // they never get here; like a stray continuation byte they give one U+FFFD and advance one
      // byte.
      const size_t need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t v = b & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
      size_t k = 1;
      for (; k < need && i + k < n && (byteAt(i + k) & 0xC0) == 0x80; ++k)
        v = (v << 6) | (byteAt(i + k) & 0x3F);
      if (k == need) {
        // E0 80 80 decodes to 0, which fits in one byte, so it is refused as overlong; all three
        // bytes give one replacement.
        const bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
        const bool bad = overlong || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF);
        cp = bad ? 0xFFFD : v;
        len = need;
      } else {
        len = k;  // a cut sequence: one replacement for what was there
      }
    }
    i += len;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra step of i then skips the
      // second half.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::u16string DecodeUtf16Le(std::string_view bytes) {
  std::u16string units;
  AppendUtf16Le(units, bytes);
  return units;
}

// `bytes` must not view the storage of `out`, since the resize may move it.
void AppendUtf16Le(std::u16string& out, std::string_view bytes) {
  const size_t start = out.size(), count = bytes.size() / 2;
  out.resize(start + count);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out.data() + start, bytes.data(), count * 2);
  } else {
    for (size_t i = 0; i < count; ++i)
      out[start + i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
}

std::u16string_view ShownStart(std::u16string_view text) {
  if (text.size() <= kMaxShownTextUnits) return text;
  size_t cut = kMaxShownTextUnits;
  // With a high surrogate at index 1999 the cut moves back to 1999 units, leaving the whole pair
  // out.
  if (text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  return text.substr(0, cut);
}

}  // namespace vellumite
