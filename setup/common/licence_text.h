#pragma once
// The licence text of the distribution folder: narrow Windows-1252 text, shown
// whole in the installer's text box.

#include <string>
#include <string_view>

namespace vellumite::setup {

// The largest licence file shown; a longer one is cut there (it is a text for
// reading, not data that must survive).
inline constexpr size_t kMaxLicenceBytes = 1 << 20;

// The text of the file's bytes: every byte decoded as Windows-1252, NUL bytes
// dropped (they would end the text early), line ends kept.
std::u16string LicenceText(std::string_view bytes);

// Reads `path` (at most kMaxLicenceBytes); "" when it cannot be read.
std::u16string ReadLicence(const std::string& path);

}  // namespace vellumite::setup
