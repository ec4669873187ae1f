#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>

#include "encoding/output_room.h"
#include "encoding/quoted_printable.h"
#include "encoding/quoted_printable_runs.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {
namespace {

constexpr size_t kMaxLineContent = 75;  // with the "=" of a soft break: 76
constexpr size_t kLastLineLimit = 71;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsHeaderLiteral(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '!' || b == '*' ||
         b == '+' || b == '-' || b == '/';
}

// How the body encoding treats each byte.
// A space is a literal until a line end follows it; then it is rewritten.
enum ByteClass : uint8_t { kLiteral, kEncoded, kCr, kLf };

std::array<uint8_t, 256> BodyClasses(bool plain, bool eightBit) {
  std::array<uint8_t, 256> classes{};
  if (plain) {
    classes[0] = classes['='] = kEncoded;
  } else {
    for (int b = 0; b < 32; ++b) classes[b] = kEncoded;
    for (const char c : std::string_view("=?!\"#$@[\\]^`{|}~")) classes[static_cast<uint8_t>(c)] = kEncoded;
    classes[127] = kEncoded;
    if (!eightBit)
      for (int b = 128; b < 256; ++b) classes[b] = kEncoded;
  }
  classes['\r'] = kCr;
  classes['\n'] = kLf;
  return classes;
}

// One loop for writing and for counting (`to` is not used when counting), so
// QuotedPrintableLength always agrees with the encoder. Locals only: stores
// through a char pointer would otherwise force the state back to memory.
template <bool kWrite, typename Runs>
[[gnu::always_inline]] inline size_t EncodeBodyLoop(const Runs& runs, std::string_view bytes, char* to,
                                                    const std::array<uint8_t, 256>& classes) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  size_t count = 0;
  size_t column = 0;
  auto put = [&](char c) {
    if constexpr (kWrite) to[count] = c;
    ++count;
  };
  auto softBreak = [&] {
    put('=');
    put('\r');
    put('\n');
    column = 0;
  };
  // The space just written as a literal stands before a line end or the end
  // of the text, where it must not stay bare: write it encoded instead.
  auto encodeTrailingSpace = [&] {
    --count;
    --column;
    if (column + 3 > kMaxLineContent) softBreak();
    put('=');
    put('2');
    put('0');
    column += 3;
  };
  size_t i = 0;
  while (i < n) {
    // The run of literals that fits the line: in blocks where it can, then
    // byte by byte up to the line's end.
    bool atOther = false;
    if (column + 16 <= kMaxLineContent) {
      const qp::Run run = runs.template CopyLiterals<kWrite>(
          in + i, std::min(n - i, kMaxLineContent - column), kWrite ? to + count : nullptr);
      count += run.length;
      column += run.length;
      i += run.length;
      atOther = run.beforeOther;
    }
    while (!atOther && i < n && column < kMaxLineContent && classes[in[i]] == kLiteral) {
      put(static_cast<char>(in[i++]));
      ++column;
    }
    if (i == n) break;
    const uint8_t b = in[i++];
    const uint8_t cls = classes[b];
    if (cls == kLiteral) {  // the line is full
      softBreak();
      put(static_cast<char>(b));
      ++column;
    } else if (cls == kEncoded) {
      if (column + 3 > kMaxLineContent) softBreak();
      put('=');
      put(kHex[b >> 4]);
      put(kHex[b & 15]);
      column += 3;
    } else {
      if (i > 1 && in[i - 2] == ' ') encodeTrailingSpace();
      if (cls == kLf) {
        put('\r');
        put('\n');
        column = 0;
      }
    }
  }
  if (n > 0 && in[n - 1] == ' ') encodeTrailingSpace();
  if (column > kLastLineLimit) softBreak();
  return count;
}

qp::LiteralTable Literals(const std::array<uint8_t, 256>& classes) {
  qp::LiteralTable literal{};
  for (int b = 0; b < 256; ++b) literal[b] = classes[b] == kLiteral;
  return literal;
}

#ifdef VELLUMITE_HAVE_AVX2_LOOPS
template <bool kWrite>
VELLUMITE_AVX2 size_t EncodeBodyAvx2(std::string_view bytes, char* to,
                                     const std::array<uint8_t, 256>& classes) {
  return EncodeBodyLoop<kWrite>(qp::Avx2Runs(Literals(classes)), bytes, to, classes);
}
#endif

template <bool kWrite>
size_t EncodeBody(std::string_view bytes, char* to, bool plain, bool eightBit) {
  const std::array<uint8_t, 256> classes = BodyClasses(plain, eightBit);
#ifdef VELLUMITE_HAVE_AVX2_LOOPS
  if (UseWideLoops()) return EncodeBodyAvx2<kWrite>(bytes, to, classes);
#endif
  return EncodeBodyLoop<kWrite>(qp::NoRuns(Literals(classes)), bytes, to, classes);
}

template <bool kWrite>
size_t EncodeHeader(std::string_view bytes, char* to) {
  size_t count = 0;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == ' ' || IsHeaderLiteral(b)) {
      if constexpr (kWrite) to[count] = b == ' ' ? '_' : c;
      ++count;
    } else {
      if constexpr (kWrite) {
        to[count] = '=';
        to[count + 1] = kHex[b >> 4];
        to[count + 2] = kHex[b & 15];
      }
      count += 3;
    }
  }
  return count;
}

}  // namespace

size_t EncodeQuotedPrintableLength(size_t length, QuotedPrintableOptions options) {
  if (options.header || length == 0) return 3 * length;
  // Worst case: every byte encoded, 25 to a line, each full line closed by a
  // soft break, and the closing soft break when the last line holds 24 or 25.
  const size_t breaks = (length - 1) / 25;
  const size_t last = length - 25 * breaks;
  return 3 * length + 3 * breaks + (3 * last > kLastLineLimit ? 3 : 0);
}

size_t EncodeQuotedPrintable(std::string_view bytes, std::span<char> out, QuotedPrintableOptions options) {
  RequireRoom(out, EncodeQuotedPrintableLength(bytes.size(), options), "EncodeQuotedPrintable");
  return options.header ? EncodeHeader<true>(bytes, out.data())
                        : EncodeBody<true>(bytes, out.data(), options.plain, options.eightBit);
}

std::string EncodeQuotedPrintable(std::string_view bytes, QuotedPrintableOptions options) {
  return WithMemoryError([&] {
    std::string out(EncodeQuotedPrintableLength(bytes.size(), options), '\0');
    out.resize(EncodeQuotedPrintable(bytes, out, options));
    return out;
  });
}

size_t QuotedPrintableLength(std::string_view bytes, QuotedPrintableOptions options) {
  return options.header ? EncodeHeader<false>(bytes, nullptr)
                        : EncodeBody<false>(bytes, nullptr, options.plain, options.eightBit);
}

bool NeedsEncoding(std::string_view bytes, QuotedPrintableOptions options) {
  const size_t n = bytes.size();
  const bool eightBit = options.eightBit;
  if (options.header) {
    for (const char c : bytes)
      if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) > 126) return true;
    return false;
  }
  const std::array<uint8_t, 256> classes = BodyClasses(options.plain, eightBit);
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == ' ') {
      if (i + 1 == n || bytes[i + 1] == '\r' || bytes[i + 1] == '\n') return true;
      continue;
    }
    if (classes[b] == kEncoded || (b >= 128 && !eightBit)) return true;
  }
  return false;
}

}  // namespace vellumite
