#include "encoding/cyrillic.h"

#include <array>
#include <cstdint>

namespace vellumite {
namespace {

struct Pair {
  uint8_t cp1251;
  uint8_t cp866;
};

// The characters both pages hold outside the two alphabets' main runs.
constexpr Pair kOthers[] = {
    {0xA8, 0xF0}, {0xB8, 0xF1},  // IO, io
    {0xAA, 0xF2}, {0xBA, 0xF3},  // Ukrainian YE, ye
    {0xAF, 0xF4}, {0xBF, 0xF5},  // YI, yi
    {0xA1, 0xF6}, {0xA2, 0xF7},  // short U, short u
    {0xB0, 0xF8},                // degree sign
    {0xB7, 0xFA},                // middle dot
    {0xB9, 0xFC},                // numero sign
};

using Table = std::array<uint8_t, 128>;  // for the bytes 128..255

constexpr Table MakeTo866() {
  Table t{};
  for (auto& b : t) b = '?';
  for (int i = 0; i < 32; ++i) t[0xC0 + i - 128] = static_cast<uint8_t>(0x80 + i);  // A..YA
  for (int i = 0; i < 16; ++i) t[0xE0 + i - 128] = static_cast<uint8_t>(0xA0 + i);  // a..p
  for (int i = 0; i < 16; ++i) t[0xF0 + i - 128] = static_cast<uint8_t>(0xE0 + i);  // r..ya
  for (const Pair& p : kOthers) t[p.cp1251 - 128] = p.cp866;
  t[0xB2 - 128] = 'I';  // Ukrainian I, i: the pages share no such letter
  t[0xB3 - 128] = 'i';
  return t;
}

constexpr Table MakeTo1251() {
  Table t{};
  for (auto& b : t) b = '?';
  for (int i = 0; i < 32; ++i) t[0x80 + i - 128] = static_cast<uint8_t>(0xC0 + i);
  for (int i = 0; i < 16; ++i) t[0xA0 + i - 128] = static_cast<uint8_t>(0xE0 + i);
  for (int i = 0; i < 16; ++i) t[0xE0 + i - 128] = static_cast<uint8_t>(0xF0 + i);
  for (const Pair& p : kOthers) t[p.cp866 - 128] = p.cp1251;
  return t;
}

constexpr Table kTo866 = MakeTo866();
constexpr Table kTo1251 = MakeTo1251();

void Convert(std::span<char> text, const Table& table) {
  for (char& c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0) return;
    if (b >= 128) c = static_cast<char>(table[b - 128]);
  }
}

}  // namespace

void Cp1251ToCp866(std::span<char> text) { Convert(text, kTo866); }
void Cp866ToCp1251(std::span<char> text) { Convert(text, kTo1251); }

}  // namespace vellumite
