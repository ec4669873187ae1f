#pragma once
// A complete TeX document for a letter: the preamble that loads everything the
// TeX text may use, the letter's TeX text, and the end of the document. These
// are the three texts of a ".tex" file.

#include <string>
#include <string_view>

#include "document/model/document.h"

namespace vellumite {

// The preamble for the TeX text `body` of `codes`: the packages every
// spelling needs, room for the letter's widest matrix, a stand-in for each
// character the fonts cannot set, and the start of the document.
std::u16string TeXPreamble(std::u16string_view codes, std::u16string_view body);
std::u16string_view TeXDocumentEnd();

// Preamble, the TeX text of the codes, end.
std::u16string TeXDocument(std::u16string_view codes);
std::u16string TeXDocument(const Document& doc);

// Writes the three texts to `path` as UTF-8 (the input encoding pdflatex
// reads), creating or truncating the file. Raises the file error 3001 when the
// file cannot be created and 3004 when writing fails.
void WriteTeXFile(const std::string& path, std::u16string_view codes);
void WriteTeXFile(const std::string& path, const Document& doc);

}  // namespace vellumite
