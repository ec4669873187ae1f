#pragma once
// The key tables of the help pages. A page marks each table's place with
//   <!-- generated: NAME -->  ...  <!-- end generated -->
// and everything between the two marks is written from the keyboard's tables.

#include <map>
#include <string>
#include <string_view>

namespace vellumite {

// The English texts of the language file (section -> key -> text), for the
// panel item names.
using LanguageTexts = std::map<std::string, std::map<std::string, std::string>>;
LanguageTexts ReadLanguageSource(std::string_view text);

// The page with every marked table written anew. Raises std::runtime_error
// for a mark without its end or with a name no table has.
std::string FillKeyTables(std::string_view page, const LanguageTexts& texts);

}  // namespace vellumite
