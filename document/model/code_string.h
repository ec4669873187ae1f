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
// invariant of the model: malformed structures are repaired as
// RepairCodeString does. The caller lays out all lines afterwards.
void LoadCodeString(Document& doc, const char16_t* codes, size_t length);
void LoadCodeString(Document& doc, std::u16string_view codes);

// Replaces the document by an empty letter: one line holding one LineEnd
// cell, no history, no selection. The editor's new letter lays it out.
void EmptyLetter(Document& doc);

// The gate for codes from outside (stored bodies, the clipboard): turns any
// run of codes into one that keeps every invariant of the model. Codes up to
// the first 0 count; each LineEnd ends a line, and a last line without one
// stays without one. A line that already follows the grammar comes back
// unchanged, so the repair of a repaired string changes nothing.
//
// The repair reads each line as a tree of openers and what follows them:
//  - Codes of no class (60001..60100, 60200, 60224..60300, openers and
//    closers not in use, 60511..61300, 61511..62003, 62005..65535) are dropped;
//    they were never drawn.
//  - A closer closes the innermost open opener of its kind and everything
//    still open inside it; a closer with no open opener of its kind is
//    dropped; the line end closes whatever is still open.
//  - A FormulaOpen inside an open zone is dropped (zones never nest); a zone
//    found inside a structure gives up its markers and keeps its content.
//  - Each structure is rebuilt in its fixed shape. Its slots are taken from
//    the parts found; content standing loose in a structure joins the slot
//    before it (the first slot of a fraction or script pair, the radicand of
//    a root, the base of a decoration when none comes before). Parts found
//    twice are joined into one. Rule, RadicalSign and the delimiters a shape
//    needs are put where the shape wants them: a missing delimiter is the
//    empty delimiter 60223. A bracket structure's delimiters are the ones
//    found around its elements, with an empty element between two
//    delimiters in a row; loose content there forms an element.
//    A matrix takes the two delimiters right after MatrixOpen; loose content
//    joins the entry before it; short columns are padded with empty entries.
//    A matrix so ragged that padding would give it more than four times the
//    entries and columns it was found with (one long column beside many
//    short ones) gives up its markers and keeps its content instead, so the
//    repair stays linear.
//  - A decoration takes the first accent before its base as over accent and
//    the first after it as under accent; further accents are dropped.
//  - Parts of structures found out of place (a NumeratorOpen in plain text,
//    an entry outside a matrix...) give up their markers and keep their
//    content; so do structures nested deeper than kMaxNesting (32).
//  - Accents, Rule and RadicalSign found out of place are dropped.
//  - Every slot left empty gets one Placeholder.
//  - Structures standing outside a zone are wrapped in one zone for each run
//    of structures between two pieces of plain text.
// No atom (ordinary character, Placeholder, symbol or delimiter glyph) is
// ever dropped, and lines are neither joined nor split (a last line without
// LineEnd that keeps nothing vanishes: it held nothing to see).
// LoadCodeString(x) gives the same letter as LoadCodeString(RepairCodeString(x)).
// A fragment for pasting keeps its shape: RepairCodeString of a run of codes
// from inside a zone wraps any structures of it in a zone of their own, which
// the paste drops again when it inserts into a zone.
std::u16string RepairCodeString(std::u16string_view codes);

// True when the document keeps every invariant of the model; `why` (when
// given) receives a short description of the first broken one.
bool CheckInvariants(const Document& doc, std::string* why = nullptr);

}  // namespace vellumite
