/*
 * Splits a key script into strokes in one pass from left to right: quoted text is taken whole,
 * spaces inside it included, and other tokens run to the next space. Key names are not checked
 * here.
 */
#include "tests/support/key_notation.h"

#include <stdexcept>

namespace vellumite::test {

std::vector<KeyStroke> ParseKeyScript(std::string_view keys) {
  std::vector<KeyStroke> strokes;
  size_t i = 0;
  while (i < keys.size()) {
    if (keys[i] == ' ') {
      ++i;
      continue;
    }
    if (keys[i] == '"') {
      const size_t end = keys.find('"', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unclosed text in key script");
      strokes.push_back({KeyStroke::Kind::Text, std::string(keys.substr(i + 1, end - i - 1))});
      i = end + 1;
      continue;
    }
    size_t end = keys.find(' ', i);
    if (end == std::string_view::npos) end = keys.size();
    const std::string token(keys.substr(i, end - i));
    i = end;
    // The sign counts only with a name behind it, so a lone "-" is a tap of that key, while
    // "-Ctrl" lets Ctrl come up.
    if (token.size() > 1 && token[0] == '+')
      strokes.push_back({KeyStroke::Kind::Down, token.substr(1)});
    else if (token.size() > 1 && token[0] == '-')
      strokes.push_back({KeyStroke::Kind::Up, token.substr(1)});
    else
      strokes.push_back({KeyStroke::Kind::Tap, token});
  }
  return strokes;
}

}  // namespace vellumite::test
