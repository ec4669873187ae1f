#pragma once
// Text put into HTML: the help pages' generated tables and the HTML part of
// sent mail.

#include <string>
#include <string_view>

namespace vellumite {

// UTF-8 text with "&", "<", ">" and both quotes escaped, safe in an element's
// content and in a quoted attribute value.
std::string EscapeHtml(std::string_view text);

}  // namespace vellumite
