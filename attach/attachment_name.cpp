#include "attach/attachments.h"

namespace vellumite {
namespace {

// The longest file name the file systems take, in bytes.
constexpr size_t kMaxNameBytes = 255;
// A part after the last "." that is longer than this is no extension worth
// keeping whole.
constexpr size_t kMaxExtensionBytes = 32;

// Units of the code point at `i`: 2 for a surrogate pair, else 1.
size_t PointUnits(std::u16string_view text, size_t i) {
  const char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
    return 2;
  return 1;
}

// Bytes of that code point in UTF-8 (a lone surrogate is written as U+FFFD).
size_t PointBytes(std::u16string_view text, size_t i) {
  if (PointUnits(text, i) == 2) return 4;
  const char16_t c = text[i];
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

size_t Utf8Bytes(std::u16string_view text) {
  size_t bytes = 0;
  for (size_t i = 0; i < text.size(); i += PointUnits(text, i)) bytes += PointBytes(text, i);
  return bytes;
}

// The longest start of `text` of whole code points within `maxBytes`.
std::u16string_view CutToBytes(std::u16string_view text, size_t maxBytes) {
  size_t bytes = 0, i = 0;
  while (i < text.size()) {
    const size_t next = PointBytes(text, i);
    if (bytes + next > maxBytes) break;
    bytes += next;
    i += PointUnits(text, i);
  }
  return text.substr(0, i);
}

bool IsDirectionControl(char16_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::u16string SafeAttachmentName(std::u16string_view name) { return NumberedAttachmentName(name, 1); }

std::u16string NumberedAttachmentName(std::u16string_view name, uint32_t number) {
  const size_t cut = name.find_last_of(u"/\\");
  if (cut != std::u16string_view::npos) name = name.substr(cut + 1);
  std::u16string safe;
  safe.reserve(name.size());
  for (char16_t c : name) {
    // A direction control would show the name other than it is
    // ("txt.exe" as "exe.txt"): it is left out.
    if (IsDirectionControl(c)) continue;
    safe.push_back(c < 32 || c == 127 ? u'_' : c);
  }
  if (safe.empty() || safe == u"." || safe == u"..") safe = u"attachment";

  // The stem is shortened, the extension kept: "report (2).pdf".
  std::u16string_view stem = safe, extension;
  const size_t dot = safe.rfind(u'.');
  if (dot != std::u16string::npos && dot > 0 && Utf8Bytes(stem.substr(dot)) <= kMaxExtensionBytes) {
    stem = std::u16string_view(safe).substr(0, dot);
    extension = std::u16string_view(safe).substr(dot);
  }
  std::u16string suffix;
  if (number > 1) {
    suffix = u" (";
    for (char c : std::to_string(number)) suffix += static_cast<char16_t>(c);
    suffix += u")";
  }
  const size_t room = kMaxNameBytes - Utf8Bytes(extension) - suffix.size();
  std::u16string result(CutToBytes(stem, room));
  result += suffix;
  result += extension;
  return result;
}

}  // namespace vellumite
