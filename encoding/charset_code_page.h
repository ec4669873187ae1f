#pragma once
// The Windows code page of a MIME character-set name, with a cache of the last
// name looked up. Names not in the table give 1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumite {

// Drops every space, "-", "." and "_", turns the rest to lower case and keeps
// at most 41 characters.
std::string NormaliseCharsetName(std::string_view name);

uint32_t CharsetCodePage(std::string_view name);

}  // namespace vellumite
