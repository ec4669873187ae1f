#pragma once
// Texts that may be absent: a field or an argument that is missing is not the
// same as an empty one.

#include <optional>
#include <string>
#include <string_view>

namespace vellumite {

// An owned text: the fields of a message, of an address record.
using OptionalText = std::optional<std::u16string>;
// A borrowed text, for arguments: valid while the caller's text is.
using OptionalTextView = std::optional<std::u16string_view>;

}  // namespace vellumite
