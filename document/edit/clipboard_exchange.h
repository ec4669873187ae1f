#pragma once
// Copy, Cut and Paste through the system clipboard. A copy puts the exact
// codes in the private format, so that formulas survive a copy between
// letters, and their TeX text in the two text formats for every other
// program. Paste prefers the private format and falls back to plain text,
// which arrives as ordinary characters.

#include <string>
#include <string_view>

#include "document/model/edit_context.h"
#include "platform/api/clipboard.h"

namespace vellumite {

// Puts the codes of the selection on the clipboard (an empty string in each
// format when nothing is selected).
void CopySelection(const EditContext& ctx, Clipboard& clipboard);

// CopySelection, then the selection is removed as one action. The caller
// repaints.
void CutSelection(EditContext& ctx, Clipboard& clipboard);

// Clears the selection (its cells stay) and inserts what the clipboard holds
// at the cursor, as one action; with nothing usable on the clipboard the
// action is empty. A paste that would make the letter larger than the engine
// takes (document/model/letter_limits.h) raises SExceptionLetterTooLarge and
// changes nothing.
// With PasteForm::PlainText the clipboard's text is pasted as the characters
// it holds (Ctrl+Shift+V), never read as TeX.
enum class PasteForm { Structures, PlainText };
void PasteClipboard(EditContext& ctx, Clipboard& clipboard, PasteForm form = PasteForm::Structures);

// The common writer: the codes (up to a first 0, if any) in the private
// format, their TeX text as Unicode and in the narrow character set.
void PutCodesOnClipboard(Clipboard& clipboard, std::u16string_view codes);

// The common reader: the private format's codes, repaired to the letter
// grammar; else TeX under its own MIME type, read by the TeX reader; else the
// Unicode text, else the narrow text, turned into codes by TextCodes; empty
// when the clipboard holds none of them. In PasteForm::PlainText only the
// texts count, each by PlainTextCodes. More than a whole letter's worth
// raises SExceptionLetterTooLarge.
std::u16string ReadClipboardCodes(Clipboard& clipboard, PasteForm form = PasteForm::Structures);

// Text from another program as codes: text holding TeX formulas ("$...$",
// "\(...\)", a lone "\frac{a}{b}") with them as structures, other text by
// PlainTextCodes. A text that does not end with a line feed gives no final
// LineEnd.
std::u16string TextCodes(std::u16string_view text);

// Plain text as codes: carriage returns dropped, each line feed a LineEnd,
// ordinary characters (2..60000) kept. Everything else (0, the Placeholder
// code 1, the program's private codes and whatever lies above them) is
// dropped, so pasted text never makes a marker.
std::u16string PlainTextCodes(std::u16string_view text);

}  // namespace vellumite
