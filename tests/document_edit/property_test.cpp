// Random letters under random commands and movements: every step keeps the
// rules of the letter, and Undo and Redo of everything give back the first
// and the last letter.

#include "document/edit/copy_selection.h"
#include "document/edit/insert_codes.h"
#include "document/edit/new_letter.h"
#include "document/edit/rows.h"
#include "document/edit/typing.h"
#include "document/edit/undo_commands.h"
#include "document/model/code_string.h"
#include "tests/document_edit/script.h"
#include "tests/support/notation.h"
#include "tests/support/random_letter.h"

namespace vellumite::test {
namespace {

// The steps are drawn with equal chance, so a repeated entry is a weight: Right and Left stand
// here three times, Del and Bksp twice. Undo and Redo are in the pool too, so new commands also
// follow a partly undone history.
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
                        // The codes must be read before the selection is cleared. Clearing only
                        // drops the marking, so the copied cells stay and the insertion puts a
                        // second copy beside them. The step is marked as an action, which makes
                        // the whole insertion a single undo.
                        const std::u16string codes = CopySelectionCodes(ctx);
                        ctx.Doc().selection.Clear();
                        InsertCodes(ctx, codes);
                      },
                      true});
  return pool;
}

// The parameter is the seed of one run.
class RandomCommands : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomCommands, KeepTheLetterWholeAndUndoAndRedoEverything) {
  const unsigned seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed));
  // One generator supplies the view size, the letter and the steps in turn. Adding a pool entry or
  // another draw therefore changes what every seed plays.
  Random random(seed);
  const std::vector<Step> pool = Pool();
  // The caret-only letter just sets up a context with a view 200 to 499 wide and 60 to 159 high;
  // the random letter replaces it on the next line.
  auto ctx = ContextOf("‸", 200 + Pick(random, 300), 60 + Pick(random, 100));
  ShowCodeString(*ctx, RandomLetter(random), ctx->viewWidth, ctx->viewHeight);
  // A starting letter that already broke a rule would be blamed on the first step, so the test
  // stops here instead.
  ASSERT_EQ(BrokenRule(*ctx), "");
  const std::u16string first = CodeString(ctx->Doc());

  std::vector<Step> steps;
  // The whole sequence is drawn before anything runs, so the choice of steps does not depend on
  // what the commands do to the letter.
  for (int i = 0; i < 2500; ++i) steps.push_back(pool[Pick(random, static_cast<int>(pool.size()))]);
  // Rows and boxes are compared with a full layout every 20 steps: the
  // comparison costs more than the commands.
  RunSteps(*ctx, steps, "seed " + std::to_string(seed), 20);
  // RunSteps reports a broken rule as a test failure but returns normally. Undoing from a broken
  // letter would only bury the first report under later ones.
  if (HasFailure()) return;
  const std::u16string last = CodeString(ctx->Doc());

  // The limit, twice the number of steps, ends the loop even if an Undo failed to shorten the
  // list; the comparison below would then show the difference.
  for (int i = 0; i < 5000 && !ctx->Doc().undoList.empty(); ++i) Undo(*ctx);
  // Both sides are turned into notation so that a failure prints readable letters instead of raw
  // codes.
  EXPECT_EQ(Notation(CodeString(ctx->Doc())), Notation(first));
  EXPECT_EQ(BrokenRule(*ctx), "");
  for (int i = 0; i < 5000 && !ctx->Doc().redoList.empty(); ++i) Redo(*ctx);
  EXPECT_EQ(Notation(CodeString(ctx->Doc())), Notation(last));
  // Redo rebuilds the letter, the caret and the rows by another path than the commands did, so the
  // rules are checked again.
  EXPECT_EQ(BrokenRule(*ctx), "");
}

// Fixed seeds make a failure repeatable; a new seed adds another run of 2500 steps.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace vellumite::test
