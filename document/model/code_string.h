#pragma once
// The code string: every cell code of a letter, line after line, each line
// with its LineEnd, ended by one 0. The stored and exchanged form of a letter.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/model/document.h"

namespace vellumite {

// The codes of all cells of all lines; the returned string holds the
// terminating 0 as its last unit (size = sum of line counts + 1).
std::u16string CodeString(const Document& doc);

// Replaces the content of the document by the letter the codes describe (up to
// `length` units or the first 0), with empty undo and redo lists, cleared
// selection and layout state. Any input gives a document that keeps every
// invariant of the model: malformed structures are repaired (see
// RepairLine). The caller lays out all lines afterwards.
void LoadCodeString(Document& doc, const char16_t* codes, size_t length);
void LoadCodeString(Document& doc, std::u16string_view codes);

// True when the document keeps every invariant of the model; `why` (when
// given) receives a short description of the first broken one.
bool CheckInvariants(const Document& doc, std::string* why = nullptr);

}  // namespace vellumite
