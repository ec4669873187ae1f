#pragma once
// The keyboard layouts the end-to-end tests type on: the xdotool key names
// of the letter places they use, by layout (the same places).

#include <map>
#include <string>

namespace vellumite::e2e {

struct Layout {
  const char* name;
  std::map<char, std::string> keys;
  std::string Key(char c) const {
    if (keys.count(c) != 0) return keys.at(c);
    return c == ',' ? "comma" : std::string(1, c);
  }
  bool Latin() const { return std::string(name) == "us"; }
};

inline const Layout kLatin{"us", {}};
inline const Layout kRussian{"ru",
                             {{'g', "Cyrillic_pe"},
                              {'a', "Cyrillic_ef"},
                              {'o', "Cyrillic_shcha"},
                              {'i', "Cyrillic_sha"},
                              {'m', "Cyrillic_softsign"},
                              {'r', "Cyrillic_ka"},
                              {'s', "Cyrillic_yeru"},
                              {',', "Cyrillic_be"}}};

}  // namespace vellumite::e2e
