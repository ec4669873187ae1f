// A letter from the first units of the input, then one step per following
// byte: a movement, a selection, a command run as one action as the editor
// runs it (typing any 16-bit code, the structure templates, deleting, line
// breaks, pasting raw units), or Undo and Redo. After every step the letter
// keeps the model's invariants, the caret stands on a cell, and the letter's
// code string loads back into the same letter.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/edit/action.h"
#include "document/edit/bracket_menu.h"
#include "document/edit/delete_selection.h"
#include "document/edit/deleting.h"
#include "document/edit/extend.h"
#include "document/edit/insert_codes.h"
#include "document/edit/line_break.h"
#include "document/edit/matrix_menu.h"
#include "document/edit/movement.h"
#include "document/edit/new_letter.h"
#include "document/edit/selection.h"
#include "document/edit/templates.h"
#include "document/edit/typing.h"
#include "document/edit/undo_commands.h"
#include "document/model/code_string.h"
#include "document/model/codes.h"
#include "platform/fake/fixed_font_source.h"
#include "render/metrics.h"

namespace {

using namespace vellumite;

// The input, read byte by byte; 0 once it is used up.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  char16_t Unit() { return static_cast<char16_t>(Byte() | (Byte() << 8)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void Check(const EditContext& ctx) {
  const Document& doc = ctx.Doc();
  if (!CheckInvariants(doc)) std::abort();
  if (ctx.cursorLine < 0 || static_cast<size_t>(ctx.cursorLine) >= doc.LineCount()) std::abort();
  const size_t cells = doc.lines[static_cast<size_t>(ctx.cursorLine)].cells.size();
  if (ctx.cursorColumn < 0 || static_cast<size_t>(ctx.cursorColumn) >= cells) std::abort();
  const std::u16string codes = CodeString(doc);
  Document again;
  LoadCodeString(again, codes);
  if (CodeString(again) != codes) std::abort();
}

template <class Command>
void Act(EditContext& ctx, Command command) {
  RunAction(ctx, command);
}

void Step(EditContext& ctx, Input& in) {
  const uint8_t what = in.Byte() % 40;
  switch (what) {
    case 0:
      MoveRight(ctx);
      break;
    case 1:
      MoveLeft(ctx);
      break;
    case 2:
      MoveUp(ctx);
      break;
    case 3:
      MoveDown(ctx);
      break;
    case 4:
      MoveHome(ctx);
      break;
    case 5:
      MoveEnd(ctx);
      break;
    case 6:
      ExtendRight(ctx);
      break;
    case 7:
      ExtendLeft(ctx);
      break;
    case 8:
      ExtendUp(ctx);
      break;
    case 9:
      ExtendDown(ctx);
      break;
    case 10:
      SelectAll(ctx);
      break;
    case 11: {
      const int32_t x = in.Byte() * 3, y = in.Byte();
      HitTest(ctx, x, y);
      break;
    }
    case 12:
      Undo(ctx);
      break;
    case 13:
      Redo(ctx);
      break;
    case 14:
    case 15:
    case 16: {
      // Any code at all, as an input method could send it.
      const char16_t code = in.Unit();
      Act(ctx, [&] { TypeCode(ctx, code); });
      break;
    }
    case 17: {
      const char16_t code = in.Unit();
      Act(ctx, [&] { ReplaceAtCursor(ctx, code); });
      break;
    }
    case 18: {
      // A plain character typed.
      const char16_t code = static_cast<char16_t>(u'a' + in.Byte() % 26);
      Act(ctx, [&] { TypeCode(ctx, code); });
      break;
    }
    case 19:
      Act(ctx, [&] { BreakLine(ctx); });
      break;
    case 20:
      Act(ctx, [&] { DeleteForward(ctx); });
      break;
    case 21:
      Act(ctx, [&] { DeleteBackward(ctx); });
      break;
    case 22:
      Act(ctx, [&] { DeleteSelection(ctx); });
      break;
    case 23:
      Act(ctx, [&] { InsertFraction(ctx); });
      break;
    case 24:
      Act(ctx, [&] { InsertRoot(ctx); });
      break;
    case 25:
      Act(ctx, [&] { InsertIndices(ctx); });
      break;
    case 26:
      Act(ctx, [&] { InsertUpperIndex(ctx); });
      break;
    case 27:
      Act(ctx, [&] { InsertLowerIndex(ctx); });
      break;
    case 28:
      Act(ctx, [&] { InsertOverUnderSet(ctx); });
      break;
    case 29: {
      const CellCode accent = static_cast<CellCode>(AccentLineOver + in.Byte() % 12);
      Act(ctx, [&] { (in.Byte() & 1) ? InsertAccentOver(ctx, accent) : InsertAccentUnder(ctx, accent); });
      break;
    }
    case 30: {
      const CellCode delimiters[2] = {static_cast<CellCode>(kFirstDelimiter + in.Byte() % 23),
                                      static_cast<CellCode>(kFirstDelimiter + in.Byte() % 23)};
      const int32_t elements = 1 + in.Byte() % 3;
      Act(ctx, [&] { InsertBrackets(ctx, elements, delimiters); });
      break;
    }
    case 31: {
      const int32_t rows = 1 + in.Byte() % 3, columns = 1 + in.Byte() % 3;
      Act(ctx, [&] { InsertMatrix(ctx, DelimLeftParen, DelimRightParen, rows, columns); });
      break;
    }
    case 32:
      Act(ctx, [&] { InsertElementLeft(ctx); });
      break;
    case 33:
      Act(ctx, [&] { InsertElementRight(ctx); });
      break;
    case 34:
      Act(ctx, [&] { RemoveElement(ctx); });
      break;
    case 35:
      Act(ctx, [&] { (in.Byte() & 1) ? InsertRowAbove(ctx) : InsertRowBelow(ctx); });
      break;
    case 36:
      Act(ctx, [&] { (in.Byte() & 1) ? InsertColumnLeft(ctx) : InsertColumnRight(ctx); });
      break;
    case 37:
      Act(ctx, [&] { (in.Byte() & 1) ? RemoveRow(ctx) : RemoveColumn(ctx); });
      break;
    case 38: {
      // Raw units pasted, as from the private clipboard format.
      std::u16string codes(in.Byte() % 8, u'\0');
      for (char16_t& unit : codes) unit = in.Unit();
      Act(ctx, [&] { InsertCodes(ctx, codes); });
      break;
    }
    default: {
      const int32_t line = in.Byte() % static_cast<int32_t>(ctx.Doc().LineCount());
      const int32_t column = in.Byte();
      const int32_t cells = static_cast<int32_t>(ctx.Doc().lines[static_cast<size_t>(line)].cells.size());
      SetSelection(ctx.Doc(), ctx.cursorLine, ctx.cursorColumn, line, column % cells);
      NormaliseSelection(ctx.Doc());
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FixedFontSource font;
  static ScopedFontSource scoped(font);
  Input in(data, size);
  // The starting letter: up to 32 units, repaired as a stored body is.
  std::u16string start(in.Byte() % 33, u'\0');
  for (char16_t& unit : start) unit = in.Unit();
  EditContext ctx;
  ShowCodeString(ctx, start, 300, 200);
  Check(ctx);
  for (int steps = 0; in.More() && steps < 200; ++steps) {
    Step(ctx, in);
    Check(ctx);
  }
  return 0;
}
