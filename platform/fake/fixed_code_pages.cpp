/*
 * Widens each byte to one UTF-16 unit and records each request; a name must be known, but any code
 * page number is accepted.
 */
#include "platform/fake/fixed_code_pages.h"

namespace vellumite {
namespace {

std::u16string ByteForByte(std::string_view bytes) {
  std::u16string out;
  // Through uint8_t, byte 0xE9 becomes U+00E9 even where char is signed.
  for (const char c : bytes) out.push_back(static_cast<uint8_t>(c));
  return out;
}

}  // namespace

std::optional<std::u16string> FixedCodePages::DecodeNamed(std::string_view charset, std::string_view bytes) {
  // Recorded before the lookup, so refused names are listed too.
  namesAsked_.emplace_back(charset);
  if (knownNames_.count(std::string(charset)) == 0) return std::nullopt;
  return ByteForByte(bytes);
}

std::optional<std::u16string> FixedCodePages::DecodeCodePage(uint32_t codePage, std::string_view bytes) {
  codePagesAsked_.push_back(codePage);
  return ByteForByte(bytes);
}

}  // namespace vellumite
