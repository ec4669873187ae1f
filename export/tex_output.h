#pragma once
// The .tex output of the tool: a complete TeX document for the letter.

#include <optional>
#include <string>

#include "document/model/document.h"

namespace vellumite {

// The document's TeX text as a complete file (preamble, letter, end) in
// UTF-8; nothing when this build has no TeX export.
std::optional<std::string> LetterTeXDocument(const Document& doc);

}  // namespace vellumite
