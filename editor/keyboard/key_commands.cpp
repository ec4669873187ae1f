/*
 * Gives each KeyCommand the function that carries it out and the effect applied afterwards, as one
 * constexpr table. Small templates wrap edits, movements and window requests into the single
 * signature a row stores, so a caller runs a row without knowing which kind it is. CommandRow uses
 * the command's number as the index into the table, so the rows must keep the order of the enum;
 * ItemName and ChangesMessage read their answers through it.
 */
#include "editor/keyboard/key_commands.h"

#include <algorithm>

#include "document/edit/action.h"
#include "document/edit/bracket_menu.h"
#include "document/edit/clipboard_exchange.h"
#include "document/edit/delete_selection.h"
#include "document/edit/deleting.h"
#include "document/edit/extend.h"
#include "document/edit/letter_ends.h"
#include "document/edit/line_break.h"
#include "document/edit/matrix_menu.h"
#include "document/edit/movement.h"
#include "document/edit/selection.h"
#include "document/edit/undo_commands.h"
#include "editor/keyboard/keyboard_host.h"

namespace vellumite {
namespace {

using C = KeyCommand;
using S = KeyEffect::Scroll;

// How the rows run their functions.

// Nothing of the letter: the effect says it all (the scroll commands).
bool NoRun(KeyboardHost&) { return false; }

// An edit of the letter, as one undoable action.
template <void (*Edit)(EditContext&)>
bool AsAction(KeyboardHost& host) {
  EditContext& ctx = host.Context();
  RunAction(ctx, [&] { Edit(ctx); });
  return false;
}

// Every movement of the caret or the selection, and the commands that tell
// the letter's listeners themselves (Undo, Redo).
template <void (*Movement)(EditContext&)>
bool Moving(KeyboardHost& host) {
  // No action is opened here, so a function that edits the letter and needs one belongs under
  // AsAction instead.
  Movement(host.Context());
  return false;
}

// What only the window can do.
template <KeyCommand Command>
bool InWindow(KeyboardHost& host) {
  // The command is a template argument because a row's plain function pointer receives nothing but
  // the host. The host's answer is passed on, which makes these the only rows that can report a
  // closed frame.
  return host.WindowCommand(Command);
}

// An existing selection replaces the backward deletion, so one key press never removes both the
// selection and what stands before the caret.
void DeleteSelectionOrBackward(EditContext& ctx) {
  if (ctx.Doc().selection.Empty()) {
    DeleteBackward(ctx);
  } else {
    DeleteSelection(ctx);
  }
}

// The Delete command of the Ctrl layer runs DeleteSelection directly and so lacks this fallback to
// what follows the caret.
void DeleteSelectionOrForward(EditContext& ctx) {
  if (ctx.Doc().selection.Empty()) {
    DeleteForward(ctx);
  } else {
    DeleteSelection(ctx);
  }
}

bool Copy(KeyboardHost& host) {
  CopySelection(host.Context(), host.SystemClipboard());
  return false;
}

bool Cut(KeyboardHost& host) {
  CutSelection(host.Context(), host.SystemClipboard());
  return false;
}

// The selection is cleared first, so PasteClipboard starts from the caret alone. The form is fixed
// at compile time, which lets the structure and plain text rows share this body.
template <PasteForm form>
bool Paste(KeyboardHost& host) {
  EditContext& ctx = host.Context();
  ClearSelection(ctx.Doc());
  PasteClipboard(ctx, host.SystemClipboard(), form);
  return false;
}

// The caret flag stays false on purpose: with it set, the view would be brought back to the caret
// and the scroll could be undone.
constexpr KeyEffect Scrolled(S scroll) { return KeyEffect{false, false, false, scroll}; }
// The caret moves together with the view, so repaint and caret are set, but nothing in the letter
// changes and save stays false.
constexpr KeyEffect Paged(S page) { return KeyEffect{true, true, false, page}; }

// A row that omits the last field leaves leavesWindow false, as Send and EditSubject do although
// the window runs them. The two ExtendPage rows use kCaretMoved, not Paged, so selecting by a page
// only keeps the caret in view and asks for no page scroll.
constexpr KeyCommandRow kRows[] = {
    {C::Nothing, {}, "", NoRun, kNoEffect},
    {C::DeleteBackward,
     {},
     "deletes the selection, or what stands before the caret",
     AsAction<DeleteSelectionOrBackward>,
     kTyped},
    {C::BreakLine, {}, "starts a new line", AsAction<BreakLine>, kTyped},
    {C::PageUp, {}, "moves the caret a page up", Moving<vellumite::PageUp>, Paged(S::PageUp)},
    {C::PageDown, {}, "moves the caret a page down", Moving<vellumite::PageDown>, Paged(S::PageDown)},
    {C::MoveEnd, {}, "moves the caret to the end of the line", Moving<MoveEnd>, kCaretMoved},
    {C::MoveHome, {}, "moves the caret to the start of the line", Moving<MoveHome>, kCaretMoved},
    {C::MoveLeft, {}, "moves the caret left", Moving<MoveLeft>, kCaretMoved},
    {C::MoveUp, {}, "moves the caret up", Moving<MoveUp>, kCaretMoved},
    {C::MoveRight, {}, "moves the caret right", Moving<MoveRight>, kCaretMoved},
    {C::MoveDown, {}, "moves the caret down", Moving<MoveDown>, kCaretMoved},
    {C::DeleteForward,
     {},
     "deletes the selection, or what stands after the caret",
     AsAction<DeleteSelectionOrForward>,
     kTyped},
    {C::ExtendPageUp, {}, "selects a page up", Moving<vellumite::ExtendPageUp>, kCaretMoved},
    {C::ExtendPageDown, {}, "selects a page down", Moving<vellumite::ExtendPageDown>, kCaretMoved},
    {C::ExtendEnd, {}, "selects to the end of the line", Moving<ExtendEnd>, kCaretMoved},
    {C::ExtendHome, {}, "selects to the start of the line", Moving<ExtendHome>, kCaretMoved},
    {C::ExtendLeft, {}, "selects to the left", Moving<ExtendLeft>, kCaretMoved},
    {C::ExtendUp, {}, "selects upwards", Moving<ExtendUp>, kCaretMoved},
    {C::ExtendRight, {}, "selects to the right", Moving<ExtendRight>, kCaretMoved},
    {C::ExtendDown, {}, "selects downwards", Moving<ExtendDown>, kCaretMoved},
    {C::MoveLetterStart,
     {},
     "moves the caret to the start of the letter",
     Moving<MoveLetterStart>,
     kCaretMoved},
    {C::MoveLetterEnd, {}, "moves the caret to the end of the letter", Moving<MoveLetterEnd>, kCaretMoved},
    {C::ExtendLetterStart, {}, "selects to the start of the letter", Moving<ExtendLetterStart>, kCaretMoved},
    {C::ExtendLetterEnd, {}, "selects to the end of the letter", Moving<ExtendLetterEnd>, kCaretMoved},
    {C::Send, "Send",
     "moves the letter to the Outbox and closes its window; needs at least one valid recipient",
     InWindow<C::Send>, kNoEffect},
    {C::ScrollLeft, "ScrollLeft", "scrolls the letter by half a window", NoRun, Scrolled(S::HalfPageLeft)},
    {C::ScrollRight, "ScrollRight", "scrolls the letter by half a window", NoRun, Scrolled(S::HalfPageRight)},
    {C::ScrollUp, "ScrollUp", "scrolls the letter by half a window", NoRun, Scrolled(S::HalfPageUp)},
    {C::ScrollDown, "ScrollDown", "scrolls the letter by half a window", NoRun, Scrolled(S::HalfPageDown)},
    {C::Remove, "Remove", "deletes the letter (to the Trash) and closes its window", InWindow<C::Remove>,
     kNoEffect, true},
    {C::SelectAll, "SelectAll", "selects the whole letter", Moving<SelectAll>, kRepainted},
    {C::Copy, "Copy", "copies the selection to the clipboard", Copy, kNoEffect},
    {C::Delete, "Delete", "deletes the selection", AsAction<DeleteSelection>, kLetterChanged},
    {C::Close, "Close", "closes the window; the letter stays saved", InWindow<C::Close>, kNoEffect, true},
    {C::SaveAs, "SaveAs", "saves a copy as a TeX file (.tex) or a letter file (.fp)", InWindow<C::SaveAs>,
     kNoEffect, true},
    {C::Paste, "Paste",
     "pastes from the clipboard at the caret, TeX formulas as structures; Ctrl+Shift+V pastes plain text",
     Paste<PasteForm::Structures>, kLetterChanged},
    {C::Cut, "Cut", "moves the selection to the clipboard", Cut, kLetterChanged},
    {C::Redo, "Redo", "does the undone change again", Moving<Redo>, kLetterChanged},
    {C::Undo, "Undo", "undoes the last change", Moving<Undo>, kLetterChanged},
    {C::EditAddress, "EditAddress", "opens the address book for the recipients", InWindow<C::EditAddress>,
     kNoEffect, true},
    {C::EditSubject, "EditSubject", "puts the caret into the Subject field", InWindow<C::EditSubject>,
     kNoEffect},
    {C::EditAttach, "EditAttach", "opens the attachments of the letter", InWindow<C::EditAttach>, kNoEffect,
     true},
    {C::InsertLeftElement, "InsertLeftElement", "a new empty element left of the caret's element",
     AsAction<InsertElementLeft>, kLetterChanged},
    {C::InsertRightElement, "InsertRightElement", "a new empty element right of the caret's element",
     AsAction<InsertElementRight>, kLetterChanged},
    {C::RemoveElement, "RemoveElement", "removes the caret's element", AsAction<vellumite::RemoveElement>,
     kLetterChanged},
    {C::InsertLeftCol, "InsertLeftCol", "a new column left of the caret's column", AsAction<InsertColumnLeft>,
     kLetterChanged},
    {C::InsertRightCol, "InsertRightCol", "a new column right of the caret's column",
     AsAction<InsertColumnRight>, kLetterChanged},
    {C::InsertUpRow, "InsertUpRow", "a new row above the caret's row", AsAction<InsertRowAbove>,
     kLetterChanged},
    {C::InsertDownRow, "InsertDownRow", "a new row below the caret's row", AsAction<InsertRowBelow>,
     kLetterChanged},
    {C::RemoveCol, "RemoveCol", "removes the caret's column", AsAction<RemoveColumn>, kLetterChanged},
    {C::RemoveRow, "RemoveRow", "removes the caret's row", AsAction<vellumite::RemoveRow>, kLetterChanged},
    {C::PastePlainText, "PastePlainText", "pastes the clipboard's text at the caret as plain text",
     Paste<PasteForm::PlainText>, kLetterChanged},
    {C::ZoomIn, "ZoomIn", "shows the letter one step larger, up to four times its size", InWindow<C::ZoomIn>,
     kNoEffect},
    {C::ZoomOut, "ZoomOut", "shows the letter one step smaller, down to its own size", InWindow<C::ZoomOut>,
     kNoEffect},
    {C::ZoomReset, "ZoomReset", "shows the letter at its own size", InWindow<C::ZoomReset>, kNoEffect},
};

// The size is compared first, so a missing or surplus row fails before any index is looked at.
// After that each row must sit at its own command's number; swapping the Copy and Delete rows, for
// example, stops the build.
constexpr bool RowsInCommandOrder() {
  if (std::size(kRows) != static_cast<size_t>(C::kCount)) return false;
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<size_t>(kRows[i].command) != i) return false;
  return true;
}
static_assert(RowsInCommandOrder(), "one row per command, in the order of KeyCommand");

}  // namespace

std::span<const KeyCommandRow> CommandRows() { return kRows; }

// A number past the table, such as kCount itself, gets the Nothing row, which runs NoRun and has
// no effect. The reference points into the static table and stays valid.
const KeyCommandRow& CommandRow(KeyCommand command) {
  const auto index = static_cast<size_t>(command);
  return index < std::size(kRows) ? kRows[index] : kRows[0];
}

std::string_view ItemName(KeyCommand command) { return CommandRow(command).item; }

// The four commands listed here carry kNoEffect in their rows, so the save flag cannot reveal that
// they touch the message. A new window command of that sort has to be added here; other commands
// are judged by their row.
bool ChangesMessage(KeyCommand command) {
  switch (command) {
    case KeyCommand::Send:
    case KeyCommand::EditAddress:
    case KeyCommand::EditSubject:
    case KeyCommand::EditAttach:
      return true;
    default:
      return CommandRow(command).effect.save;
  }
}

int32_t PageScrollPosition(KeyEffect::Scroll page, int32_t scroll, int32_t viewHeight, int32_t caretY) {
  // The new view overlaps the old one by 22: from scroll 100 with a view height of 400 the result
  // is 478, while the old view ended at 500.
  if (page == S::PageDown) return scroll + viewHeight - 22;
  // Every value other than PageDown is treated as a page up. The smaller position wins, which
  // leaves at least 16 above the caret: scroll 500, height 400 and caret 90 give min(116, 74) =
  // 74. Near the top the result can be negative, so the caller must clamp it.
  return std::min(scroll - viewHeight + 16, caretY - 16);
}

}  // namespace vellumite
