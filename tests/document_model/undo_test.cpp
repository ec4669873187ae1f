/*
 * Checks the undo and redo lists of a document through its editing primitives, without a window.
 * The fixture brackets edits between BeginAction and EndAction, so the records made in between
 * form one action, and it replays them one record at a time as a key press would. Cell text is
 * compared through its notation, while the lists, cursors and cell sizes are read directly. A test
 * sets the cursor after Open and before Command, because the action takes its starting cursor from
 * the context.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "document/model/primitives.h"
#include "tests/document_model/model_fixture.h"

namespace vellumite {
namespace {

// An editor over a document: commands run as one action each; Undo and Redo
// presses repeat the one-record steps until they answer none and put the
// cursor where the action began or ended.
class UndoTest : public testing::Test {
 protected:
  void Open(const char* notation) {
    ctx.document = DocOf(notation);
    ctx.cursorLine = 0;
    ctx.cursorColumn = 0;
  }
  Document& doc() { return ctx.Doc(); }

  // EndAction reads the cursor only after the body has run, so a body that should leave the cursor
  // elsewhere must move it itself.
  template <typename F>
  void Command(F body) {
    BeginAction(ctx);
    body();
    EndAction(doc(), ctx.cursorLine, ctx.cursorColumn);
  }
  void Type(char16_t c) {
    Command([&] {
      InsertCell(doc(), ctx.cursorLine, ctx.cursorColumn, MakeCodeCell(c));
      ++ctx.cursorColumn;
    });
  }
  // Answers the number of records the press handled.
  int Undo() {
    // Records of one action carry the same cursors, so overwriting the cursor on each step is
    // harmless. A press with nothing to undo returns 0 and leaves the cursor alone.
    int n = 0;
    while (auto r = UndoOne(doc())) {
      ctx.cursorLine = r->beforeLine;
      ctx.cursorColumn = r->beforeColumn;
      ++n;
    }
    return n;
  }
  int Redo() {
    int n = 0;
    while (auto r = RedoOne(doc())) {
      ctx.cursorLine = r->afterLine;
      ctx.cursorColumn = r->afterColumn;
      ++n;
    }
    return n;
  }
  std::string Text() { return NotationOf(doc()); }

  EditContext ctx;
};

TEST_F(UndoTest, UndoRemovesOnlyTheLastTypedCharacter) {
  Open("");
  Type('a');
  Type('b');
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Text(), "a\n{0}");
  EXPECT_EQ(ctx.cursorColumn, 1);
}

TEST_F(UndoTest, FractionOutsideAZoneIsUndoneAsOneAction) {
  Open("xy");
  ctx.cursorColumn = 1;
  Command([&] {
    InsertCell(doc(), 0, 1, MakeCodeCell(FormulaOpen));
    InsertCell(doc(), 0, 2, MakeCodeCell(FormulaClose));
    std::vector<Cell> fraction;
    for (char16_t c : Codes("F(?|?)")) fraction.push_back(MakeCodeCell(c));
    // The block insert makes a single record however many cells it holds, hence three records in
    // all: open, close, fraction.
    InsertCells(doc(), 0, 2, fraction);
    ctx.cursorColumn = 4;
  });
  EXPECT_EQ(Text(), "x$(F(?|?))y\n{0}");
  EXPECT_EQ(doc().undoList.size(), 3u);
  EXPECT_EQ(Undo(), 3);
  EXPECT_EQ(Text(), "xy\n{0}");
  EXPECT_EQ(ctx.cursorColumn, 1);
  EXPECT_EQ(Redo(), 3);
  EXPECT_EQ(Text(), "x$(F(?|?))y\n{0}");
  EXPECT_EQ(ctx.cursorColumn, 4);
}

TEST_F(UndoTest, ReplaceCellIsUndoneAtItsColumn) {
  Open("abc");
  Cell old = doc().lines[0].cells[1];
  // The notation does not show a width, so 7 marks the old cell: undo has to bring back the whole
  // cell and not just its code. Writing to the line directly makes no record.
  old.width = 7;
  doc().lines[0].cells[1] = old;
  Command([&] { ReplaceCell(doc(), 0, 1, MakeCodeCell('X')); });
  EXPECT_EQ(Text(), "aXc\n{0}");
  ASSERT_EQ(doc().undoList.size(), 2u);
  EXPECT_EQ(doc().undoList[0].kind, UndoKind::CellRemoved);
  EXPECT_EQ(doc().undoList[1].kind, UndoKind::CellInserted);
  Undo();
  EXPECT_EQ(Text(), "abc\n{0}");
  EXPECT_EQ(doc().lines[0].cells[1].width, 7);
}

TEST_F(UndoTest, JoiningTwoLinesIsUndoneWithBothLines) {
  Open("ab\ncd");
  ctx.cursorColumn = 2;
  Command([&] {
    RemoveCell(doc(), 0, 2);  // the LineEnd of line 0
    const std::vector<Cell> next = doc().lines[1].cells;
    RemoveLine(doc(), 1);
    InsertCells(doc(), 0, 2, next);
  });
  EXPECT_EQ(Text(), "abcd\n{0}");
  Undo();
  EXPECT_EQ(Text(), "ab\ncd\n{0}");
  EXPECT_EQ(ctx.cursorColumn, 2);
  EXPECT_TRUE(CheckInvariants(doc()));
}

TEST_F(UndoTest, UndoUndoRedoRedoTypeUndo) {
  Open("");
  Type('a');
  Type('b');
  Undo();
  Undo();
  EXPECT_EQ(Text(), "\n{0}");
  Redo();
  EXPECT_EQ(Text(), "a\n{0}");
  Redo();
  EXPECT_EQ(Text(), "ab\n{0}");
  // Redone records must return to the undo list as separate actions: after c is undone, the next
  // press takes only b.
  Type('c');
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Text(), "ab\n{0}");
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Text(), "a\n{0}");
}

// An action that changed nothing leaves a gap in the numbering; every press
// must still handle one whole action.
TEST_F(UndoTest, EveryPressHandlesOneActionDespiteNumberGaps) {
  Open("");
  Type('a');
  // The two empty commands use up numbers 1 and 2, so a belongs to action 0 and b to action 3.
  Command([] {});
  Command([] {});
  Type('b');
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Text(), "a\n{0}");
  EXPECT_EQ(Redo(), 1);
  EXPECT_EQ(Text(), "ab\n{0}");
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Text(), "\n{0}");
  EXPECT_EQ(Redo(), 1);
  EXPECT_EQ(Text(), "a\n{0}");
  EXPECT_EQ(Undo(), 1);
  EXPECT_EQ(Undo(), 0);
  EXPECT_EQ(Redo(), 1);
  EXPECT_EQ(Redo(), 1);
  EXPECT_EQ(Redo(), 0);
  EXPECT_EQ(Text(), "ab\n{0}");
}

TEST_F(UndoTest, EmptyListsChangeNothing) {
  Open("x");
  EXPECT_FALSE(UndoOne(doc()));
  EXPECT_FALSE(RedoOne(doc()));
  EXPECT_EQ(Text(), "x\n{0}");
}

TEST_F(UndoTest, AnyCommandAfterUndoDiscardsTheRedoList) {
  Open("");
  Type('a');
  Undo();
  ASSERT_FALSE(doc().redoList.empty());
  // Even a command without edits empties the redo list, so the clearing cannot depend on a record
  // being made.
  Command([] {});
  EXPECT_TRUE(doc().redoList.empty());
  EXPECT_EQ(Redo(), 0);
}

TEST_F(UndoTest, RecordsCarryTheCursorsOfTheirAction) {
  Open("ab");
  ctx.cursorColumn = 2;
  Command([&] {
    InsertCell(doc(), 0, 2, MakeCodeCell('c'));
    InsertCell(doc(), 0, 3, MakeCodeCell('d'));
    ctx.cursorColumn = 4;
  });
  for (const UndoRecord& r : doc().undoList) {
    EXPECT_EQ(r.beforeColumn, 2);
    // The final column is known only when the action ends, yet the first record must carry 4 as
    // well, not the 3 that follows its own insert.
    EXPECT_EQ(r.afterColumn, 4);
    EXPECT_EQ(r.action, 0u);
  }
  EXPECT_EQ(doc().actionNumber, 1u);
}

TEST_F(UndoTest, DerivedReplacementsOutsideAnActionAreNotRecorded) {
  Open("$(R(?|x))");
  const int32_t sign = IndexOf(doc(), 0, RadicalSign);
  Cell measured = doc().lines[0].cells[static_cast<size_t>(sign)];
  measured.height = 30;
  ReplaceDerivedCell(doc(), 0, sign, measured);
  EXPECT_TRUE(doc().undoList.empty());
  EXPECT_EQ(doc().lines[0].cells[static_cast<size_t>(sign)].height, 30);
  Command([&] {
    measured.height = 40;
    // The same call inside an action is recorded, as a removal and an insertion like ReplaceCell.
    ReplaceDerivedCell(doc(), 0, sign, measured);
  });
  EXPECT_EQ(doc().undoList.size(), 2u);
}

TEST_F(UndoTest, SetCellBoxRecordsNothing) {
  Open("a");
  SetCellBox(doc(), 0, 0, 1, 2, 3, 4);
  const Cell& c = doc().lines[0].cells[0];
  EXPECT_EQ(c.x + c.y + c.width + c.height, 10);
  EXPECT_TRUE(doc().undoList.empty());
}

TEST_F(UndoTest, BlockPrimitivesOfNoCellsDoNothing) {
  Open("a");
  RemoveCells(doc(), 0, 0, 0);
  InsertCells(doc(), 0, 0, {});
  EXPECT_TRUE(doc().undoList.empty());
}

TEST_F(UndoTest, NestedBeginKeepsTheFirstStart) {
  Open("abc");
  ctx.cursorColumn = 1;
  BeginAction(ctx);
  ctx.cursorColumn = 3;
  // A second begin inside an open action must not move the start, or undo would put the cursor at
  // 3 instead of 1.
  BeginAction(ctx);
  EXPECT_EQ(doc().actionStartColumn, 1);
}

TEST_F(UndoTest, BadPositionsAreRefusedWithoutAChange) {
  Open("ab");
  // With its LineEnd the line has three cells, so column 3 is still a valid place to insert and 4
  // is the first refused; for removal 3 is already too far.
  EXPECT_THROW(InsertCell(doc(), 0, 4, MakeCodeCell('x')), std::out_of_range);
  EXPECT_THROW(RemoveCell(doc(), 0, 3), std::out_of_range);
  EXPECT_THROW(RemoveCells(doc(), 0, 1, 5), std::out_of_range);
  EXPECT_THROW(RemoveLine(doc(), 1), std::out_of_range);
  EXPECT_THROW(InsertLine(doc(), 2), std::out_of_range);
  EXPECT_THROW(ReplaceCell(doc(), -1, 0, MakeCodeCell('x')), std::out_of_range);
  EXPECT_EQ(Text(), "ab\n{0}");
  EXPECT_TRUE(doc().undoList.empty());
}

TEST_F(UndoTest, CellsCopiedFromTheirOwnLine) {
  Open("abcdefghijklmnopq");
  const auto& cells = doc().lines[0].cells;
  InsertCells(doc(), 0, 1, std::span(cells.data(), 17));  // the line grows while it is read
  // The reference sees the grown line, a a b c d e, so index 5 is e. The argument lives in the
  // vector being inserted into, so its value must be taken before cells move.
  InsertCell(doc(), 0, 0, cells[5]);
  EXPECT_EQ(Text(), "eaabcdefghijklmnopqbcdefghijklmnopq\n{0}");
}

TEST_F(UndoTest, InsertedLineAndItsEndUndoneTogether) {
  Open("ab");
  Command([&] {
    InsertLine(doc(), 1);
    // InsertLine adds a line without a LineEnd, so the end is inserted separately and the action
    // has two records.
    InsertCell(doc(), 1, 0, MakeLineEndCell());
    ctx.cursorLine = 1;
    ctx.cursorColumn = 0;
  });
  EXPECT_EQ(doc().LineCount(), 2u);
  EXPECT_EQ(Undo(), 2);
  EXPECT_EQ(doc().LineCount(), 1u);
  EXPECT_EQ(ctx.cursorLine, 0);
}

}  // namespace
}  // namespace vellumite
