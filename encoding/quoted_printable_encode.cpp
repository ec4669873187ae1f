#include "encoding/quoted_printable.h"

#include <array>
#include <cstdint>
#include <new>

#include "encoding/output_room.h"
#include "text/errors.h"

namespace vellumite {
namespace {

constexpr size_t kMaxLineContent = 75;  // with the "=" of a soft break: 76
constexpr size_t kLastLineLimit = 71;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsHeaderLiteral(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '!' || b == '*' ||
         b == '+' || b == '-' || b == '/';
}

// Which bytes the body encoding writes as "=XX" (space, CR and LF have their
// own rules).
std::array<bool, 256> BodyEncodedSet(bool plain, bool eightBit) {
  std::array<bool, 256> set{};
  if (plain) {
    set[0] = set['='] = true;
    return set;
  }
  for (int b = 0; b < 32; ++b) set[b] = true;
  for (const char c : std::string_view("=?!\"#$@[\\]^`{|}~")) set[static_cast<uint8_t>(c)] = true;
  set[127] = true;
  if (!eightBit)
    for (int b = 128; b < 256; ++b) set[b] = true;
  return set;
}

struct Writer {
  char* to;
  void Literal(char c) { *to++ = c; }
  void Encoded(uint8_t b) {
    to[0] = '=';
    to[1] = kHex[b >> 4];
    to[2] = kHex[b & 15];
    to += 3;
  }
  void Text(std::string_view s) {
    for (const char c : s) *to++ = c;
  }
};

struct Counter {
  size_t count = 0;
  void Literal(char) { ++count; }
  void Encoded(uint8_t) { count += 3; }
  void Text(std::string_view s) { count += s.size(); }
};

template <typename Sink>
void EncodeHeader(std::string_view bytes, Sink& sink) {
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == ' ') sink.Literal('_');
    else if (IsHeaderLiteral(b)) sink.Literal(c);
    else sink.Encoded(b);
  }
}

template <typename Sink>
void EncodeBody(std::string_view bytes, Sink& sink, bool plain, bool eightBit) {
  const std::array<bool, 256> encoded = BodyEncodedSet(plain, eightBit);
  const size_t n = bytes.size();
  size_t column = 0;
  auto room = [&](size_t width) {
    if (column + width > kMaxLineContent) {
      sink.Text("=\r\n");
      column = 0;
    }
    column += width;
  };
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == '\r') continue;
    if (b == '\n') {
      sink.Text("\r\n");
      column = 0;
      continue;
    }
    const bool lineEndFollows = i + 1 == n || bytes[i + 1] == '\r' || bytes[i + 1] == '\n';
    if (b == ' ' ? lineEndFollows : encoded[b]) {
      room(3);
      sink.Encoded(b);
    } else {
      room(1);
      sink.Literal(static_cast<char>(b));
    }
  }
  if (column > kLastLineLimit) sink.Text("=\r\n");
}

}  // namespace

size_t EncodeQuotedPrintableLength(size_t length, bool header) {
  if (header || length == 0) return 3 * length;
  // Worst case: every byte encoded, 25 to a line, each full line closed by a
  // soft break, and the closing soft break when the last line holds 24 or 25.
  const size_t breaks = (length - 1) / 25;
  const size_t last = length - 25 * breaks;
  return 3 * length + 3 * breaks + (3 * last > kLastLineLimit ? 3 : 0);
}

size_t EncodeQuotedPrintable(std::string_view bytes, std::span<char> out, bool header, bool plain, bool eightBit) {
  RequireRoom(out, EncodeQuotedPrintableLength(bytes.size(), header), "EncodeQuotedPrintable");
  Writer writer{out.data()};
  if (header) EncodeHeader(bytes, writer);
  else EncodeBody(bytes, writer, plain, eightBit);
  return static_cast<size_t>(writer.to - out.data());
}

std::string EncodeQuotedPrintable(std::string_view bytes, bool header, bool plain, bool eightBit) {
  try {
    std::string out(EncodeQuotedPrintableLength(bytes.size(), header), '\0');
    out.resize(EncodeQuotedPrintable(bytes, out, header, plain, eightBit));
    return out;
  } catch (const std::bad_alloc&) {
    RaiseMemoryError();
  }
}

size_t QuotedPrintableLength(std::string_view bytes, bool header, bool plain, bool eightBit) {
  Counter counter;
  if (header) EncodeHeader(bytes, counter);
  else EncodeBody(bytes, counter, plain, eightBit);
  return counter.count;
}

bool NeedsEncoding(std::string_view bytes, bool header, bool plain, bool eightBit) {
  const size_t n = bytes.size();
  if (header) {
    for (const char c : bytes)
      if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) > 126) return true;
    return false;
  }
  const std::array<bool, 256> encoded = BodyEncodedSet(plain, eightBit);
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == '\r' || b == '\n') continue;
    if (b == ' ') {
      if (i + 1 == n || bytes[i + 1] == '\r' || bytes[i + 1] == '\n') return true;
      continue;
    }
    if (encoded[b] || (b >= 128 && !eightBit)) return true;
  }
  return false;
}

}  // namespace vellumite
