#include "document/edit/clipboard_exchange.h"

#include <algorithm>
#include <new>

#include "document/edit/action.h"
#include "document/edit/copy_selection.h"
#include "document/edit/delete_selection.h"
#include "document/edit/insert_codes.h"
#include "document/model/code_string.h"
#include "document/model/letter_limits.h"
#include "encoding/text_conversions.h"
#include "tex/tex_export.h"
#include "tex_read/tex_reader.h"
#include "text/errors.h"
#include "text/memory_error.h"

namespace vellumite {

void PutCodesOnClipboard(Clipboard& clipboard, std::u16string_view codes) {
  const size_t end = codes.find(u'\0');
  if (end != std::u16string_view::npos) codes = codes.substr(0, end);
  ClipboardContent content;
  // Nothing reaches the clipboard when this fails.
  WithMemoryError([&] {
    content.codes = std::u16string(codes);
    content.text = ToTeX(codes);
    content.narrowText = ToAnsi(content.text);
  });
  clipboard.Put(content);
}

std::u16string PlainTextCodes(std::u16string_view text) {
  std::u16string codes;
  codes.reserve(text.size());
  for (const char16_t unit : text) {
    if (unit == u'\n') {
      codes.push_back(static_cast<char16_t>(LineEnd));
    } else if (unit != u'\r' && IsOrdinary(unit)) {
      codes.push_back(unit);
    }
  }
  return codes;
}

namespace {

// A fragment read by the TeX reader, which ends every line: the last line
// keeps its LineEnd only when the text ended with a line feed.
std::u16string Fragment(std::u16string codes, std::u16string_view text) {
  if (!text.ends_with(u'\n') && !codes.empty() && codes.back() == static_cast<char16_t>(LineEnd))
    codes.pop_back();
  return codes;
}

}  // namespace

std::u16string TextCodes(std::u16string_view text) {
  if (!HoldsTeXMath(text)) return PlainTextCodes(text);
  return Fragment(ReadTeX(text, TeXSource::PlainText), text);
}

std::u16string ReadClipboardCodes(Clipboard& clipboard, PasteForm form) {
  return WithMemoryError([&]() -> std::u16string {
    const bool structures = form == PasteForm::Structures;
    auto fromText = [structures](std::u16string_view text) {
      return structures ? TextCodes(text) : PlainTextCodes(text);
    };
    // Refused before the repair or the conversion, which would first copy
    // all of it: a code takes at least one unit of the private format, and
    // at most two of text (CR LF); TeX has its own bound.
    if (structures) {
      if (std::optional<std::u16string> codes = clipboard.PrivateCodes()) {
        if (codes->size() > kMaxLetterCodes + 1) throw SExceptionLetterTooLarge();
        return RepairCodeString(*codes);
      }
      if (std::optional<std::u16string> tex = clipboard.LaTeXText()) {
        if (tex->size() > kMaxTeXUnits) throw SExceptionLetterTooLarge();
        return Fragment(ReadTeX(*tex, TeXSource::Fragment), *tex);
      }
    }
    if (std::optional<std::u16string> text = clipboard.UnicodeText()) {
      if (text->size() > 2 * kMaxLetterCodes) throw SExceptionLetterTooLarge();
      return fromText(*text);
    }
    if (std::optional<std::string> narrow = clipboard.NarrowText()) {
      if (narrow->size() > 2 * kMaxLetterCodes) throw SExceptionLetterTooLarge();
      // A NUL is dropped as in the Unicode text, not taken for the end.
      std::erase(*narrow, '\0');
      return fromText(FromAnsi(*narrow));
    }
    if (!structures) {
      if (std::optional<std::u16string> tex = clipboard.LaTeXText()) {
        if (tex->size() > 2 * kMaxLetterCodes) throw SExceptionLetterTooLarge();
        return PlainTextCodes(*tex);
      }
    }
    return {};
  });
}

void CopySelection(const EditContext& ctx, Clipboard& clipboard) {
  PutCodesOnClipboard(clipboard, CopySelectionCodes(ctx));
}

void CutSelection(EditContext& ctx, Clipboard& clipboard) {
  CopySelection(ctx, clipboard);
  RunAction(ctx, [&ctx] { DeleteSelection(ctx); });
}

void PasteClipboard(EditContext& ctx, Clipboard& clipboard, PasteForm form) {
  ctx.Doc().selection.Clear();
  const std::u16string codes = ReadClipboardCodes(clipboard, form);
  // The letter as it would be after the paste must still be one the engine
  // takes; otherwise nothing is pasted and the letter stays as it is.
  LetterSize size = SizeOfLetterCodes(codes);
  size.lines = static_cast<size_t>(std::count(codes.begin(), codes.end(), static_cast<char16_t>(LineEnd)));
  for (const Line& line : ctx.Doc().lines) size.codes += line.cells.size();
  size.lines += ctx.Doc().lines.size();
  if (!LetterFits(size)) throw SExceptionLetterTooLarge();
  RunAction(ctx, [&ctx, &codes] {
    if (!codes.empty()) InsertCodes(ctx, codes);
  });
}

}  // namespace vellumite
