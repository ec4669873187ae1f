/*
 * Decodes quoted-printable text in one pass; a flag selects the encoded-word variant, and the
 * public decoders wrap the same loop. Output cannot outgrow input, since an escape turns three
 * bytes into one and a soft break gives none, so the encoded length is room enough.
 */
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include "encoding/output_room.h"
#include "encoding/quoted_printable.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {
namespace {

constexpr std::array<int8_t, 256> MakeHexValues() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int d = 0; d < 10; ++d) values['0' + d] = static_cast<int8_t>(d);
  for (int d = 0; d < 6; ++d) values['A' + d] = values['a' + d] = static_cast<int8_t>(10 + d);
  return values;
}
constexpr std::array<int8_t, 256> kHexValues = MakeHexValues();

// The cast keeps bytes of 128 and above from becoming negative indexes where char is signed.
int HexValue(char c) { return kHexValues[static_cast<uint8_t>(c)]; }

size_t Decode(std::string_view encoded, std::span<char> out, bool underscoreIsSpace) {
  // Room is checked against the full length, before the cut at a 0, so an early 0 does not lower
  // the demand.
  RequireRoom(out, DecodeQuotedPrintableLength(encoded.size()), "DecodeQuotedPrintable");
  const size_t zero = encoded.find('\0');
  if (zero != std::string_view::npos) encoded = encoded.substr(0, zero);
  const size_t n = encoded.size();
  char* to = out.data();
  for (size_t i = 0; i < n; ++i) {
    if (!underscoreIsSpace && encoded[i] != '=') {  // copy up to the next "=" in one piece
      const void* next = std::memchr(encoded.data() + i, '=', n - i);
      const size_t run =
          (next == nullptr ? n : static_cast<size_t>(static_cast<const char*>(next) - encoded.data())) - i;
      std::memcpy(to, encoded.data() + i, run);
      to += run;
      i += run;
      // With no "=" left the run reached the end, and reading encoded[i] below would go past it.
      if (i == n) break;
    }
    const char c = encoded[i];
    if (c == '=' && i + 1 < n) {
      if (encoded[i + 1] == '\r') {  // soft line break
        // The loop's own ++i takes the last byte: "=" CR LF moves by 2 and then by 1.
        i += (i + 2 < n && encoded[i + 2] == '\n') ? 2 : 1;
        continue;
      }
      if (i + 2 < n) {
        // "=41" gives 4 * 16 + 1 = 65, "A". In "=4G" the second value is -1, so the "=" is copied
        // below and "4G" follows as ordinary text.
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

size_t DecodeQuotedPrintable(std::string_view encoded, std::span<char> out) {
  return Decode(encoded, out, false);
}

size_t DecodeQuotedPrintableWord(std::string_view encoded, std::span<char> out) {
  return Decode(encoded, out, true);
}

std::string DecodeQuotedPrintable(std::string_view encoded) {
  return WithMemoryError([&] {
    std::string out(DecodeQuotedPrintableLength(encoded.size()), '\0');
    out.resize(DecodeQuotedPrintable(encoded, out));
    return out;
  });
}

}  // namespace vellumite
