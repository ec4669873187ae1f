#pragma once
// The system clipboard, holding a letter's codes and its TeX text in several
// formats at once: the program's private format with the exact code string,
// the TeX text as Unicode, and the same text in the narrow character set.

#include <optional>
#include <string>
#include <string_view>

namespace vellumite {

struct ClipboardContent {
  std::u16string codes;    // private format: a code string, without its 0
  std::u16string text;     // Unicode text
  std::string narrowText;  // Windows-1252 bytes, without a 0
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the whole clipboard by the three formats; an empty member is put
  // as an empty format, not left out.
  virtual void Put(const ClipboardContent& content) = 0;
  // Each reader answers nothing when its format is not on the clipboard.
  virtual std::optional<std::u16string> PrivateCodes() = 0;
  virtual std::optional<std::u16string> UnicodeText() = 0;
  virtual std::optional<std::string> NarrowText() = 0;
  // TeX offered under its own MIME type (kLaTeXMimeType), as Unicode; a
  // clipboard that has no such format answers nothing.
  virtual std::optional<std::u16string> LaTeXText() { return std::nullopt; }
};

// The process-wide clipboard, set once at start-up (the desktop's clipboard
// in the client; tests set a fake). Not owned. Raises std::logic_error when
// none is installed.
Clipboard& CurrentClipboard();
void SetClipboard(Clipboard* clipboard);

// MIME types of the formats on the desktop.
inline constexpr const char* kPrivateMimeType = "application/x-vellumite";
inline constexpr const char* kUnicodeTextMimeType = "text/plain;charset=utf-8";
inline constexpr const char* kNarrowTextMimeType = "text/plain;charset=windows-1252";
inline constexpr const char* kLaTeXMimeType = "application/x-latex";

// The private block: the code string as UTF-16LE with its terminating 0.
std::string PrivateBlock(std::u16string_view codes);
// The codes of a private block from the clipboard, which any program may have
// put there: up to the first 0 unit; a last odd byte is dropped. Nothing is
// checked beyond that; the letter's own repair takes the codes from here.
std::u16string PrivateBlockCodes(std::string_view block);

}  // namespace vellumite
