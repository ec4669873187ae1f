#include "encoding/quoted_printable.h"

#include <cstring>
#include <new>

#include "encoding/output_room.h"
#include "text/errors.h"

namespace vellumite {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

size_t Decode(std::string_view encoded, std::span<char> out, bool underscoreIsSpace) {
  RequireRoom(out, DecodeQuotedPrintableLength(encoded.size()), "DecodeQuotedPrintable");
  const size_t zero = encoded.find('\0');
  if (zero != std::string_view::npos) encoded = encoded.substr(0, zero);
  const size_t n = encoded.size();
  char* to = out.data();
  for (size_t i = 0; i < n; ++i) {
    if (!underscoreIsSpace) {  // copy up to the next "=" in one piece
      const void* next = std::memchr(encoded.data() + i, '=', n - i);
      const size_t run = (next == nullptr ? n : static_cast<size_t>(static_cast<const char*>(next) - encoded.data())) - i;
      std::memcpy(to, encoded.data() + i, run);
      to += run;
      i += run;
      if (i == n) break;
    }
    const char c = encoded[i];
    if (c == '=' && i + 1 < n) {
      if (encoded[i + 1] == '\r') {  // soft line break
        i += (i + 2 < n && encoded[i + 2] == '\n') ? 2 : 1;
        continue;
      }
      if (i + 2 < n) {
        const int hi = HexValue(encoded[i + 1]);
        const int lo = HexValue(encoded[i + 2]);
        if (hi >= 0 && lo >= 0) {
          *to++ = static_cast<char>(hi * 16 + lo);
          i += 2;
          continue;
        }
      }
    }
    *to++ = (underscoreIsSpace && c == '_') ? ' ' : c;
  }
  return static_cast<size_t>(to - out.data());
}

}  // namespace

size_t DecodeQuotedPrintableLength(size_t encodedLength) { return encodedLength; }

size_t DecodeQuotedPrintable(std::string_view encoded, std::span<char> out) { return Decode(encoded, out, false); }

size_t DecodeQuotedPrintableWord(std::string_view encoded, std::span<char> out) { return Decode(encoded, out, true); }

std::string DecodeQuotedPrintable(std::string_view encoded) {
  try {
    std::string out(DecodeQuotedPrintableLength(encoded.size()), '\0');
    out.resize(DecodeQuotedPrintable(encoded, out));
    return out;
  } catch (const std::bad_alloc&) {
    RaiseMemoryError();
  }
}

}  // namespace vellumite
