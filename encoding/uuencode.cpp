/*
 * Writes one part of a uuencoded file, either into a caller's span or onto the end of a string.
 * UuencodeLength and Uuencode decide separately on the header, the line split and the trailer, so
 * a change to one needs the same change in the other. The string overload relies on that count to
 * make its room, then calls the span overload.
 */
#include "encoding/uuencode.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "encoding/output_room.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {
namespace {

constexpr size_t kLineBytes = 45;
constexpr std::string_view kBegin = "begin 644 ";
constexpr std::string_view kEnd = "`\r\nend\r\n";

// Takes 0 to 63. Zero would come out as a space, so it becomes a backquote; 1 gives "!" and 63
// gives "_".
char Character(uint32_t value) { return value == 0 ? '`' : static_cast<char>(32 + value); }

bool HasHeader(int part) { return part == 0 || part == 1; }

size_t EncodedLineLength(size_t count) {
  // Length character, groups, CR LF: 45 bytes take 1 + 60 + 2 = 63, and a single byte takes 1 + 2
  // + 2 = 5.
  return 1 + count / 3 * 4 + (count % 3 == 0 ? 0 : count % 3 + 1) + 2;
}

}  // namespace

std::string UuencodeFileName(std::string_view path) {
  const size_t cut = path.find_last_of("/\\:");
  std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
  // One character replaces one, so the length stays the same. Without the cast, bytes from 128 up
  // would be negative where char is signed and would count as control characters.
  for (char& c : name)
    if (static_cast<uint8_t>(c) < 32 || c == 127) c = '_';
  return name;
}

size_t UuencodeLength(std::string_view path, size_t length, int part, int partCount) {
  size_t total = 0;
  if (HasHeader(part)) total += kBegin.size() + UuencodeFileName(path).size() + 2;
  // For 100 bytes this adds two full lines, 126, and the next step adds 17 for the remaining 10
  // bytes, 143 in all.
  total += length / kLineBytes * EncodedLineLength(kLineBytes);
  if (length % kLineBytes != 0) total += EncodedLineLength(length % kLineBytes);
  if (part == partCount) total += kEnd.size();
  return total;
}

size_t Uuencode(std::string_view path, std::string_view bytes, std::span<char> out, int part, int partCount) {
  // Has to come before the first write, since nothing checks the pointer "to" against the end of
  // the span.
  RequireRoom(out, UuencodeLength(path, bytes.size(), part, partCount), "Uuencode");
  char* to = out.data();
  auto text = [&](std::string_view s) {
    for (const char c : s) *to++ = c;
  };
  if (HasHeader(part)) {
    text(kBegin);
    text(UuencodeFileName(path));
    text("\r\n");
  }
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t start = 0; start < bytes.size(); start += kLineBytes) {
    // From 1 to 45, so the length character runs from "!" to "M" and needs no backquote case.
    const size_t count = std::min(kLineBytes, bytes.size() - start);
    *to++ = static_cast<char>(32 + count);
    size_t i = start;
    for (; i + 3 <= start + count; i += 3) {
      const uint32_t v =
          (static_cast<uint32_t>(in[i]) << 16) | (static_cast<uint32_t>(in[i + 1]) << 8) | in[i + 2];
      *to++ = Character(v >> 18);
      *to++ = Character((v >> 12) & 63);
      *to++ = Character((v >> 6) & 63);
      *to++ = Character(v & 63);
    }
    // The loop leaves i on the first byte not yet encoded, with 0, 1 or 2 left over. The missing
    // bytes count as zero bits, and no padding characters are written.
    const size_t rest = start + count - i;
    if (rest > 0) {
      const uint32_t v =
          (static_cast<uint32_t>(in[i]) << 16) | (rest == 2 ? static_cast<uint32_t>(in[i + 1]) << 8 : 0);
      *to++ = Character(v >> 18);
      *to++ = Character((v >> 12) & 63);
      if (rest == 2) *to++ = Character((v >> 6) & 63);
    }
    text("\r\n");
  }
  if (part == partCount) text(kEnd);
  return static_cast<size_t>(to - out.data());
}

size_t Uuencode(std::string_view path, std::string_view bytes, std::string& out, int part, int partCount) {
  return WithMemoryError([&] {
    const size_t old = out.size();
    // Growing from the old size keeps what the string already held; the subspan then starts right
    // behind it.
    out.resize(old + UuencodeLength(path, bytes.size(), part, partCount));
    const size_t written = Uuencode(path, bytes, std::span<char>(out).subspan(old), part, partCount);
    out.resize(old + written);
    return written;
  });
}

}  // namespace vellumite
