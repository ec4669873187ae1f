#include "document/edit/clipboard_exchange.h"

#include <new>

#include "document/edit/action.h"
#include "document/edit/copy_selection.h"
#include "document/edit/delete_selection.h"
#include "document/edit/insert_codes.h"
#include "document/model/code_string.h"
#include "encoding/text_conversions.h"
#include "tex/tex_export.h"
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

std::u16string ReadClipboardCodes(Clipboard& clipboard) {
  return WithMemoryError([&]() -> std::u16string {
    if (std::optional<std::u16string> codes = clipboard.PrivateCodes()) return RepairCodeString(*codes);
    if (std::optional<std::u16string> text = clipboard.UnicodeText()) return PlainTextCodes(*text);
    if (std::optional<std::string> narrow = clipboard.NarrowText()) {
      // A NUL is dropped as in the Unicode text, not taken for the end.
      std::erase(*narrow, '\0');
      return PlainTextCodes(FromAnsi(*narrow));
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

void PasteClipboard(EditContext& ctx, Clipboard& clipboard) {
  ctx.Doc().selection.Clear();
  const std::u16string codes = ReadClipboardCodes(clipboard);
  RunAction(ctx, [&ctx, &codes] {
    if (!codes.empty()) InsertCodes(ctx, codes);
  });
}

}  // namespace vellumite
