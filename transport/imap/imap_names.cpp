/*
 * Converts folder names between the server's modified UTF-7 bytes and UTF-16. Decoding copies
 * plain bytes and gives what stands between "&" and "-" to DecodeRun, which accepts a run whole or
 * not at all. Encoding does the reverse with the same alphabet, and FolderCaptionOf cuts off the
 * parent folders before it decodes.
 */
#include "transport/imap/imap_names.h"

namespace vellumite {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+,";

int ValueOf(char c) {
  const size_t at = kAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The UTF-16 of a base64 run; false when it is not whole units.
bool DecodeRun(std::string_view run, std::u16string& out) {
  uint32_t bits = 0;
  int count = 0;
  std::u16string units;
  std::string bytes;
  for (char c : run) {
    const int value = ValueOf(c);
    if (value < 0) return false;
    // Bits already written out are left to fall off the top; `count` tells how many low bits still
    // wait.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  // Refuses half a UTF-16 unit, a run too short for one byte, and leftover bits that are not zero.
  // `out` is still untouched here, so the caller can copy the raw bytes instead.
  if (bytes.size() % 2 != 0 || bytes.empty() || (bits & ((1u << count) - 1)) != 0) return false;
  for (size_t i = 0; i < bytes.size(); i += 2)
    units.push_back(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                          static_cast<unsigned char>(bytes[i + 1])));
  out += units;
  return true;
}

}  // namespace

std::u16string DecodeFolderName(std::string_view name) {
  std::u16string out;
  for (size_t i = 0; i < name.size();) {
    const char c = name[i];
    if (c != '&') {
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
      ++i;
      continue;
    }
    const size_t end = name.find('-', i + 1);
    // Without a closing "-" the rest of the name is copied as it stands.
    if (end == std::string_view::npos) {
      for (; i < name.size(); ++i) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(name[i])));
      break;
    }
    if (end == i + 1) {
      out.push_back(u'&');
    } else if (!DecodeRun(name.substr(i + 1, end - i - 1), out)) {
      for (size_t k = i; k <= end; ++k)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(name[k])));
    }
    i = end + 1;
  }
  return out;
}

std::string EncodeFolderName(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (c >= 0x20 && c <= 0x7E) {
      out += c == u'&' ? "&-" : std::string(1, static_cast<char>(c));
      ++i;
      continue;
    }
    // Neighbouring characters share one run, so both halves of a surrogate pair stay together.
    size_t end = i;
    while (end < text.size() && !(text[end] >= 0x20 && text[end] <= 0x7E)) ++end;
    out.push_back('&');
    uint32_t bits = 0;
    int count = 0;
    for (size_t k = i; k < end; ++k) {
      for (const unsigned byte :
           {static_cast<unsigned>(text[k] >> 8), static_cast<unsigned>(text[k] & 0xFF)}) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
          count -= 6;
          out.push_back(kAlphabet[(bits >> count) & 0x3F]);
        }
      }
    }
    // The last bits are filled up with zeros on the right. For U+00E9 the bytes 00 E9 give A and
    // O, and the four bits left, 1001, become 100100, or k: "&AOk-".
    if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 0x3F]);
    out.push_back('-');
    i = end;
  }
  return out;
}

std::u16string FolderCaptionOf(std::string_view name, char delimiter) {
  if (delimiter != 0) {
    const size_t at = name.rfind(delimiter);
    // Cut before decoding, as the delimiter belongs to the encoded name. "INBOX/Sent" gives
    // "Sent"; a name that ends in the delimiter is kept whole, so the caption is not empty.
    if (at != std::string_view::npos && at + 1 < name.size()) name = name.substr(at + 1);
  }
  return DecodeFolderName(name);
}

}  // namespace vellumite
