#pragma once
// Tables shared by the base64 codecs (internal to encoding/).

#include <array>
#include <cstdint>

namespace vellumite::base64 {

inline constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr uint8_t kNotInAlphabet = 0xFF;
inline constexpr uint32_t kSpecial = 0x80000000u;  // in a shifted value: the byte is outside the alphabet

constexpr std::array<uint8_t, 256> MakeValues() {
  std::array<uint8_t, 256> values{};
  for (auto& v : values) v = kNotInAlphabet;
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  return values;
}
inline constexpr std::array<uint8_t, 256> kValues = MakeValues();

// The value of each byte already moved to its place in a 24-bit group, so a
// whole group is four lookups and three ORs.
constexpr std::array<uint32_t, 256> MakeShifted(int shift) {
  std::array<uint32_t, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[b] = kValues[b] == kNotInAlphabet ? kSpecial : static_cast<uint32_t>(kValues[b]) << shift;
  return table;
}
inline constexpr std::array<uint32_t, 256> kShift18 = MakeShifted(18);
inline constexpr std::array<uint32_t, 256> kShift12 = MakeShifted(12);
inline constexpr std::array<uint32_t, 256> kShift6 = MakeShifted(6);
inline constexpr std::array<uint32_t, 256> kShift0 = MakeShifted(0);

// Two output characters for every 12-bit value.
struct PairTable {
  std::array<char, 8192> chars{};
  constexpr PairTable() {
    for (int v = 0; v < 4096; ++v) {
      chars[2 * v] = kAlphabet[v >> 6];
      chars[2 * v + 1] = kAlphabet[v & 63];
    }
  }
};
inline constexpr PairTable kPairs;

}  // namespace vellumite::base64
