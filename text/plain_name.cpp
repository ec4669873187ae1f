/*
 * Checks a name unit by unit, with one template for both string widths, and stops at the first
 * unit that rules it out.
 */
#include "text/plain_name.h"

namespace vellumite {
namespace {

template <typename Char>
bool Plain(std::basic_string_view<Char> name) {
  if (name.empty()) return false;
  if (name.size() == 1 && name[0] == Char('.')) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto unit = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(name[i]));
    if (unit < 32 || unit == 127 || unit == '/' || unit == '\\') return false;
    // "a..b" is refused, while "a.b", ".a" and "a." pass.
    if (unit == '.' && i + 1 < name.size() && name[i + 1] == Char('.')) return false;
  }
  return true;
}

}  // namespace

bool IsPlainName(std::u16string_view name) { return Plain(name); }
bool IsPlainName(std::string_view name) { return Plain(name); }

}  // namespace vellumite
