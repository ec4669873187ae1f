/*
 * Turns one raw header line into UTF-16 in a single pass from left to right. The line is cut at
 * its first CR or 0, then each position is taken as a run of high bytes, an encoded word or one
 * plain character. Encoded words go through two stages, transfer decoding to bytes and then
 * charset decoding to text, and the bytes of neighbouring words are gathered between the two
 * stages.
 */
#include "encoding/header_line.h"

#include <new>

#include "encoding/base64.h"
#include "encoding/charset_text.h"
#include "encoding/quoted_printable.h"
#include "text/errors.h"
#include "text/memory_error.h"
#include "text/utf.h"

namespace vellumite {
namespace {

// The lead byte fixes the sequence length; C0, C1 and F5 upwards can never lead.
bool IsValidUtf8(std::string_view run) {
  size_t i = 0;
  while (i < run.size()) {
    const auto b = static_cast<uint8_t>(run[i]);
    size_t need;
    if (b < 0x80)
      need = 1;
    else if (b >= 0xC2 && b <= 0xDF)
      need = 2;
    else if (b >= 0xE0 && b <= 0xEF)
      need = 3;
    else if (b >= 0xF0 && b <= 0xF4)
      need = 4;
    else
      return false;
    if (i + need > run.size()) return false;
    for (size_t k = 1; k < need; ++k)
      if ((static_cast<uint8_t>(run[i + k]) & 0xC0) != 0x80) return false;
    // The fallback to the byte itself only serves a one-byte sequence at the end of the run, which
    // none of the tests below match.
    const auto b1 = static_cast<uint8_t>(run[i + 1 < run.size() ? i + 1 : i]);
    if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F) || (b == 0xF0 && b1 < 0x90) ||
        (b == 0xF4 && b1 > 0x8F))
      return false;  // overlong, surrogate or beyond U+10FFFF
    i += need;
  }
  return true;
}

// The whole run is judged at once, so one malformed sequence sends all of it to Windows-1252: C3
// A9 passes as UTF-8, while a lone E9 lacks its two following bytes and does not.
void AppendRaw(std::string_view run, std::u16string& out) {
  if (IsValidUtf8(run))
    out += Utf8ToUtf16(run);
  else
    out += DecodeWindows1252(run);
}

// The views point into the header line, so a word must not outlive those characters.
struct EncodedWord {
  std::string_view charset;
  char method;
  std::string_view text;
  size_t end;  // index after the word
};

// The word that starts with "=?" at `start`, if it is one.
std::optional<EncodedWord> ParseWord(std::string_view line, size_t start) {
  const size_t charsetStart = start + 2;
  const size_t charsetEnd = line.find('?', charsetStart);
  if (charsetEnd == std::string_view::npos || charsetEnd == charsetStart) return std::nullopt;
  // The bounds test also covers the read of the method letter, one place earlier.
  if (charsetEnd + 2 >= line.size() || line[charsetEnd + 2] != '?') return std::nullopt;
  const char method = line[charsetEnd + 1];
  if (method != 'B' && method != 'b' && method != 'Q' && method != 'q') return std::nullopt;
  const size_t textStart = charsetEnd + 3;
  // Searching from the text's start skips the "?" after the method, which could pair with a
  // leading "=": in "=?x?Q?=41?=" the text starts at 6, the close is at 9 and the end is 11.
  const size_t close = line.find("?=", textStart);
  EncodedWord word{line.substr(charsetStart, charsetEnd - charsetStart), method, {}, line.size()};
  if (close == std::string_view::npos) {
    word.text = line.substr(textStart);
  } else {
    word.text = line.substr(textStart, close - textStart);
    word.end = close + 2;
  }
  return word;
}

std::string DecodeWordBytes(const EncodedWord& word) {
  if (word.method == 'B' || word.method == 'b') return DecodeBase64(word.text);
  std::string bytes(DecodeQuotedPrintableLength(word.text.size()), '\0');
  bytes.resize(DecodeQuotedPrintableWord(word.text, bytes));
  return bytes;
}

}  // namespace

std::u16string DecodeHeaderLine(std::string_view line, CodePageConverter& converter) {
  return WithMemoryError([&] {
    const size_t end = line.find_first_of(std::string_view("\r\0", 2));
    if (end != std::string_view::npos) line = line.substr(0, end);
    std::u16string out;
    out.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
      const auto b = static_cast<uint8_t>(line[i]);
      if (b >= 0x80) {
        size_t runEnd = i;
        while (runEnd < line.size() && static_cast<uint8_t>(line[runEnd]) >= 0x80) ++runEnd;
        AppendRaw(line.substr(i, runEnd - i), out);
        i = runEnd;
        continue;
      }
      if (b == '=' && i + 1 < line.size() && line[i + 1] == '?') {
        if (std::optional<EncodedWord> word = ParseWord(line, i)) {
          // White space between two encoded words is no part of the text
          // (RFC 2047 6.2), and the bytes of neighbouring words of one
          // charset are decoded together, so a character split between them
          // comes out whole.
          std::string bytes = DecodeWordBytes(*word);
          i = word->end;
          for (;;) {
            // `i` stays before the white space until a further word is confirmed, so that space
            // before ordinary text is kept.
            size_t next = i;
            while (next < line.size() && (line[next] == ' ' || line[next] == '\t')) ++next;
            if (next + 1 >= line.size() || line[next] != '=' || line[next + 1] != '?') break;
            std::optional<EncodedWord> following = ParseWord(line, next);
            if (!following) break;
            if (following->charset != word->charset) {
              out += DecodeCharsetText(word->charset, bytes, converter);
              bytes.clear();
            }
            bytes += DecodeWordBytes(*following);
            // The last word's charset decides how the gathered bytes are decoded after the loop.
            word = following;
            i = word->end;
          }
          out += DecodeCharsetText(word->charset, bytes, converter);
          continue;
        }
      }
      // A "=?" that failed to parse also lands here, giving up only its "=".
      out.push_back(b);
      ++i;
    }
    return out;
  });
}

}  // namespace vellumite
