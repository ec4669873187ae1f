// Random letters under random commands and movements: every step keeps the
// rules of the letter, and Undo and Redo of everything give back the first
// and the last letter.

#include <random>

#include "document/edit/copy_selection.h"
#include "document/edit/insert_codes.h"
#include "document/edit/new_letter.h"
#include "document/edit/rows.h"
#include "document/edit/typing.h"
#include "document/edit/undo_commands.h"
#include "document/model/code_string.h"
#include "tests/document_edit/script.h"
#include "tests/support/notation.h"

namespace vellumite::test {
namespace {

using Random = std::mt19937;

// Builds a random letter from a seed, runs 2500 random steps on it, then undoes and redoes the
// history and compares the letters. The Append functions call each other to nest structures and
// pass a depth that falls by one per slot, which ends the recursion. All draws come from one
// generator in turn, so adding or removing a single draw changes everything a seed produces after
// it. Pick gives 0 to count - 1 and needs a count of at least 1.
int Pick(Random& random, int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }

// A random well-formed run of slot content, `depth` levels of structures
// deep at most.
void AppendContent(Random& random, std::u16string& out, int depth);

// Writes opener, content and matching closer. The depth is lowered here and nowhere else, so a
// zone started with 3 holds structures at most three deep.
void AppendSlot(Random& random, std::u16string& out, char16_t open, int depth) {
  out.push_back(open);
  // Taken after the opener is written, so an unchanged size means that the slot is still empty.
  const size_t before = out.size();
  if (Pick(random, 3) != 0) AppendContent(random, out, depth - 1);
  // A slot may not be empty. About one in three gets no content and holds the placeholder instead.
  if (out.size() == before) out.push_back(Placeholder);
  out.push_back(static_cast<char16_t>(CloserOf(open)));
}

// The codes must come in the order the letter's grammar asks for: a fraction or root has its drawn
// marks behind its slots, while a matrix has both delimiters in front of its columns.
void AppendStructure(Random& random, std::u16string& out, int depth) {
  // Of the eight values, 6 and 7 both fall to the default, so a matrix comes up twice as often as
  // any other structure.
  switch (Pick(random, 8)) {
    case 0:
      out.push_back(FractionOpen);
      AppendSlot(random, out, NumeratorOpen, depth);
      AppendSlot(random, out, DenominatorOpen, depth);
      out.push_back(Rule);
      out.push_back(FractionClose);
      break;
    case 1:
      out.push_back(RootOpen);
      AppendSlot(random, out, RootIndexOpen, depth);
      AppendSlot(random, out, RadicandOpen, depth);
      out.push_back(RadicalSign);
      out.push_back(Rule);
      out.push_back(RootClose);
      break;
    case 2:
      out.push_back(IndicesOpen);
      AppendSlot(random, out, SuperscriptOpen, depth);
      AppendSlot(random, out, SubscriptOpen, depth);
      out.push_back(IndicesClose);
      break;
    case 3:
      AppendSlot(random, out, Pick(random, 2) ? UpperIndexOpen : LowerIndexOpen, depth);
      break;
    case 4: {
      out.push_back(DecorOpen);
      // 0 leaves the part out, 1 gives it a slot and 2 puts a single accent code in the slot's
      // place. The part under the base is drawn separately, so a decoration with only a base can
      // occur too.
      const int over = Pick(random, 3);
      if (over == 1) AppendSlot(random, out, OverOpen, depth);
      if (over == 2) out.push_back(AccentWideHatOver);
      AppendSlot(random, out, BaseOpen, depth);
      const int under = Pick(random, 3);
      if (under == 1) AppendSlot(random, out, UnderOpen, depth);
      if (under == 2) out.push_back(AccentLineUnder);
      out.push_back(DecorClose);
      break;
    }
    case 5: {
      const int elements = 1 + Pick(random, 3);
      out.push_back(BracketOpen);
      out.push_back(DelimLeftParen);
      for (int i = 0; i < elements; ++i) {
        AppendSlot(random, out, ElementOpen, depth);
        // A delimiter follows each element, so three elements have four: left parenthesis, bar,
        // bar, right parenthesis.
        out.push_back(i + 1 == elements ? DelimRightParen : DelimBar);
      }
      out.push_back(BracketClose);
      break;
    }
    default: {
      // Drawn once before the loops, so that every column has the same number of entries.
      const int rows = 1 + Pick(random, 3), columns = 1 + Pick(random, 3);
      out.push_back(MatrixOpen);
      out.push_back(DelimLeftSquare);
      out.push_back(Pick(random, 2) ? DelimRightSquare : DelimEmpty);
      // Entries are stored by column: two rows and three columns give three column groups of two
      // entries each.
      for (int j = 0; j < columns; ++j) {
        out.push_back(ColumnOpen);
        for (int i = 0; i < rows; ++i) AppendSlot(random, out, EntryOpen, depth);
        out.push_back(ColumnClose);
      }
      out.push_back(MatrixClose);
      break;
    }
  }
}

// Adds at least one item, which is why a zone made from it is never empty.
void AppendContent(Random& random, std::u16string& out, int depth) {
  const int items = 1 + Pick(random, 3);
  for (int i = 0; i < items; ++i) {
    // At depth 0 only letters are left to choose, and no number is drawn for the choice.
    if (depth > 0 && Pick(random, 3) == 0) {
      AppendStructure(random, out, depth);
    } else {
      out.push_back(static_cast<char16_t>(u'a' + Pick(random, 26)));
    }
  }
}

std::u16string RandomLetter(Random& random) {
  std::u16string codes;
  const int lines = 1 + Pick(random, 5);
  for (int line = 0; line < lines; ++line) {
    // Zero items are allowed, so that empty lines occur as well.
    const int items = Pick(random, 6);
    for (int i = 0; i < items; ++i) {
      switch (Pick(random, 4)) {
        case 0:
          codes.push_back(FormulaOpen);
          AppendContent(random, codes, 3);
          codes.push_back(FormulaClose);
          break;
        case 1:
          codes.push_back(u' ');
          break;
        default:
          codes.push_back(static_cast<char16_t>(u'a' + Pick(random, 26)));
      }
    }
    // Each line gets its own end, the last one too, since a letter has to end with one.
    codes.push_back(LineEnd);
  }
  return codes;
}

// Steps are drawn evenly from this list, so a repeated entry is a heavier weight: Right and Left
// stand three times, Del and Bksp twice. Undo and Redo are in it too, so the history is also used
// in the middle of a run.
std::vector<Step> Pool() {
  std::vector<Step> pool = {Right,
                            Left,
                            Up,
                            Down,
                            Home,
                            End,
                            PgUp,
                            PgDn,
                            Right,
                            Left,
                            Right,
                            Left,
                            ShiftRight,
                            ShiftLeft,
                            ShiftUp,
                            ShiftDown,
                            ShiftHome,
                            ShiftEnd,
                            ShiftPgUp,
                            ShiftPgDn,
                            SelectAllKey,
                            Enter,
                            Del,
                            Bksp,
                            Del,
                            Bksp,
                            DelSel,
                            UndoKey,
                            RedoKey,
                            Frac,
                            Root,
                            Indices,
                            Upper,
                            Lower,
                            OverSet,
                            UnderSet,
                            OverUnderSet,
                            ElemLeft,
                            ElemRight,
                            ElemRemove,
                            RowAbove,
                            RowBelow,
                            ColLeft,
                            ColRight,
                            RowRemove,
                            ColRemove,
                            Type("x"),
                            Type("y"),
                            Type(" "),
                            Type("{60212}"),
                            Type("{60130}"),
                            Type("?"),
                            Type("{8710}"),
                            ReplaceWith(8710),
                            Paste("a\nb"),
                            Paste("$(F(p|q))"),
                            Paste("k"),
                            Paste("{60401}"),
                            ReplaceWith(u'z'),
                            ReplaceWith(60210),
                            AccentOver(60358),
                            AccentUnder(60360),
                            Brackets("(|)"),
                            Matrix(60212, 60213, 2, 2),
                            Click(20, 10),
                            Click(5, 40),
                            Click(300, 300)};
  // Copying the selection and putting it back: a paste of the letter's own
  // structures.
  pool.push_back(Step{"CopyPaste",
                      [](EditContext& ctx) {
                        // The codes have to be read before the selection is cleared, as afterwards
                        // nothing marks what to copy.
                        const std::u16string codes = CopySelectionCodes(ctx);
                        ctx.Doc().selection.Clear();
                        InsertCodes(ctx, codes);
                      },
                      true});
  return pool;
}

class RandomCommands : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomCommands, KeepTheLetterWholeAndUndoAndRedoEverything) {
  const unsigned seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed));
  Random random(seed);
  const std::vector<Step> pool = Pool();
  auto ctx = ContextOf("‸", 200 + Pick(random, 300), 60 + Pick(random, 100));
  ShowCodeString(*ctx, RandomLetter(random), ctx->viewWidth, ctx->viewHeight);
  // Checked before any step, so that a fault in the generated letter is not blamed on a command.
  ASSERT_EQ(BrokenRule(*ctx), "");
  // Read back from the document and not taken from the generator, so both sides of the later
  // comparison have gone through the same loading.
  const std::u16string first = CodeString(ctx->Doc());

  std::vector<Step> steps;
  for (int i = 0; i < 2500; ++i) steps.push_back(pool[Pick(random, static_cast<int>(pool.size()))]);
  // Rows and boxes are compared with a full layout every 20 steps: the
  // comparison costs more than the commands.
  RunSteps(*ctx, steps, "seed " + std::to_string(seed), 20);
  // A failed check inside RunSteps does not end this function. Undoing a letter that is already
  // broken would only add errors that hide the first.
  if (HasFailure()) return;
  const std::u16string last = CodeString(ctx->Doc());

  // The limit ends the loop even if an Undo fails to shorten the list; the comparison below then
  // reports it instead of the test hanging.
  for (int i = 0; i < 5000 && !ctx->Doc().undoList.empty(); ++i) Undo(*ctx);
  // Compared as notation, so that a failure prints letters a person can read.
  EXPECT_EQ(Notation(CodeString(ctx->Doc())), Notation(first));
  EXPECT_EQ(BrokenRule(*ctx), "");
  for (int i = 0; i < 5000 && !ctx->Doc().redoList.empty(); ++i) Redo(*ctx);
  EXPECT_EQ(Notation(CodeString(ctx->Doc())), Notation(last));
  EXPECT_EQ(BrokenRule(*ctx), "");
}

// Fixed seeds make a failure repeatable: the trace names the seed, and running that one again
// draws the same letter and steps.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace vellumite::test
