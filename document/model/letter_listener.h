#pragma once
// What a letter tells the views that show it and the code that keeps it.
//
// Nothing is told while a change is under way. The recorded primitives note
// the lines they change in the document (Document::changed), and the caret
// and the selection are compared with what was told last; the news is told
// once, when the outermost RunAction or RunMovement (document/edit/action.h),
// Undo, Redo, NewLetter or ShowCodeString ends, with the layout and the
// display rows already made for the new state. Also when the command failed.
// In this order:
//
//   LinesChanged  lines [first, last] hold cells (codes, sizes, boxes) that may
//                 differ from before. With `linesMoved` lines were inserted or
//                 removed: every line below `first` may have moved, and the
//                 range runs to the letter's last line (the rows of lines that
//                 are gone lay below it).
//   CursorMoved   the caret or the selection is not where it was last told.
//   LetterEdited  the letter is marked modified (EditContext::modified): an
//                 edit is complete and the letter differs from what was last
//                 saved. Told at every delivery until someone clears the flag
//                 (the letter's keeper does, once the message is saved).
//
// A listener may raise (a save that fails): the rest of the news is then not
// told, and the error reaches the caller of the command.

#include <cstdint>

namespace vellumite {

class LetterListener {
 public:
  virtual ~LetterListener() = default;
  virtual void LinesChanged(int32_t /*first*/, int32_t /*last*/, bool /*linesMoved*/) {}
  virtual void CursorMoved() {}
  virtual void LetterEdited() {}
};

}  // namespace vellumite
