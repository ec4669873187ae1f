// Loading, writing and editing letters, and what a long undo history costs.

#include <benchmark/benchmark.h>

#include <string>

#include "document/model/code_string.h"
#include "document/model/primitives.h"
#include "tests/support/notation.h"

namespace vellumite {
namespace {

// A letter of about `units` codes: lines of text with a formula every few.
std::u16string LetterOfSize(size_t units) {
  // Both lines are converted from the notation once, ahead of the loop, which then only appends
  // codes.
  const std::u16string text = Codes("Dear reader, the value is\n");
  const std::u16string formula = Codes("where $(F(a+S(2|i)|R(?|x-1))M[()](1,0;0,1)) holds.\n");
  std::u16string s;
  // Starts with a formula line and follows it with two text lines, over and over. Lines are added
  // whole, so the result may exceed the asked size by less than one line; a size of 0 gives an
  // empty string.
  for (size_t i = 0; s.size() < units; ++i) s += i % 3 == 0 ? formula : text;
  return s;
}

// The same letter with every closer of a fraction or a matrix gone.
std::u16string BrokenLetterOfSize(size_t units) {
  std::u16string s = LetterOfSize(units);
  // Each closer is overwritten, not erased, so the broken letter has the same length as the
  // well-formed one and the two load times can be compared. The openers are left without partners.
  for (char16_t& c : s)
    if (c == FractionClose || c == MatrixClose || c == DenominatorClose) c = 'x';
  return s;
}

// The same Document takes every load, so from the second iteration on it already holds a letter.
// The factor 2 in the byte count is the size of a char16_t.
void BM_LoadWellFormed(benchmark::State& state) {
  const std::u16string codes = LetterOfSize(static_cast<size_t>(state.range(0)));
  Document doc;
  for (auto _ : state) {
    LoadCodeString(doc, codes);
    benchmark::DoNotOptimize(doc.lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codes.size() * 2));
}
BENCHMARK(BM_LoadWellFormed)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Runs the same loop as BM_LoadWellFormed on a letter of equal length, so the difference in time
// is the cost of repairing the structure.
void BM_LoadMalformed(benchmark::State& state) {
  const std::u16string codes = BrokenLetterOfSize(static_cast<size_t>(state.range(0)));
  Document doc;
  for (auto _ : state) {
    LoadCodeString(doc, codes);
    benchmark::DoNotOptimize(doc.lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codes.size() * 2));
}
BENCHMARK(BM_LoadMalformed)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_LoadOneLongBrokenLine(benchmark::State& state) {
  // There is no line break anywhere, so all the codes fall into one line. Each repeated piece has
  // 60401 and 60402 without a 61401 or 61402, and a 61403 without a 60403, so the disorder grows
  // with the length.
  std::u16string codes = Codes("{60502}");
  while (codes.size() < static_cast<size_t>(state.range(0))) codes += Codes("{60401}{60402}a{61403}b");
  Document doc;
  for (auto _ : state) {
    LoadCodeString(doc, codes);
    benchmark::DoNotOptimize(doc.lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codes.size() * 2));
}
BENCHMARK(BM_LoadOneLongBrokenLine)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// One column of n entries beside n columns of one entry: padded, it would
// have n * n entries.
void BM_LoadVeryRaggedMatrix(benchmark::State& state) {
  // For 1 << 20 this gives n = 149,796. A padded matrix would need about 22 billion entries, so
  // the benchmark can finish only if loading does not pad.
  const size_t n = static_cast<size_t>(state.range(0)) / 7;
  std::u16string codes = Codes("{60502}{60431}{60212}{60213}{60432}");
  // The first column: a single 60432 group around n entries. The loop after it writes n groups of
  // one entry each.
  for (size_t i = 0; i < n; ++i) codes += Codes("{60433}a{61433}");
  codes += Codes("{61432}");
  for (size_t i = 0; i < n; ++i) codes += Codes("{60432}{60433}b{61433}{61432}");
  codes += Codes("{61431}{61502}");
  Document doc;
  for (auto _ : state) {
    LoadCodeString(doc, codes);
    benchmark::DoNotOptimize(doc.lines.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * codes.size() * 2));
}
BENCHMARK(BM_LoadVeryRaggedMatrix)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_CodeString(benchmark::State& state) {
  Document doc;
  // Loaded once, outside the timing; each iteration then builds the whole string anew from the
  // unchanged document.
  LoadCodeString(doc, LetterOfSize(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(CodeString(doc));
}
BENCHMARK(BM_CodeString)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Adds up capacities, not sizes, because the spare room of a vector takes memory too. The cells
// saved in undo and redo records are counted as well as those of the lines.
size_t EngineBytes(const Document& doc) {
  size_t bytes = sizeof(Document) + doc.lines.capacity() * sizeof(Line);
  for (const Line& l : doc.lines) bytes += l.cells.capacity() * sizeof(Cell);
  for (const auto* list : {&doc.undoList, &doc.redoList}) {
    bytes += list->capacity() * sizeof(UndoRecord);
    for (const UndoRecord& r : *list) bytes += r.savedCells.capacity() * sizeof(Cell);
  }
  return bytes;
}

// A 2,000-line letter with 500 formulas, then 1,000 actions: typing,
// inserting fractions, joining lines. Reports the memory of the document
// with its history, and the time of the actions and of undoing them all.
void BM_ThousandActionsOnALongLetter(benchmark::State& state) {
  std::u16string codes;
  for (int i = 0; i < 2000; ++i)
    codes += i % 4 == 0 ? Codes("The sum $(F(a+b|S(2|i))) is finite.\n")
                        : Codes("Plain text of a letter, some forty characters long.\n");
  std::vector<Cell> fraction;
  for (char16_t c : Codes("$(F(?|?))")) fraction.push_back(MakeCodeCell(c));
  size_t bytes = 0;
  // Each iteration needs a newly loaded letter, since the actions change the text and fill the
  // history. The loading is part of the measured time.
  for (auto _ : state) {
    EditContext ctx;
    ctx.document = std::make_unique<Document>();
    LoadCodeString(ctx.Doc(), codes);
    Document& doc = ctx.Doc();
    for (int a = 0; a < 1000; ++a) {
      // Steps of seven lines spread the edits over the letter and wrap round at its end. The line
      // count is read each time because joins reduce it.
      ctx.cursorLine = (a * 7) % static_cast<int32_t>(doc.LineCount());
      ctx.cursorColumn = 0;
      BeginAction(ctx);
      // Of every ten actions, one joins lines, two insert a fraction (a ending in 0 or 5) and
      // seven type a character: 100, 200 and 700 in all.
      if (a % 10 == 9 && doc.LineCount() > 1) {
        const int32_t l = ctx.cursorLine == 0 ? 0 : ctx.cursorLine - 1;
        Line& line = doc.lines[static_cast<size_t>(l)];
        RemoveCell(doc, l, static_cast<int32_t>(line.Count()) - 1);
        // A copy, because RemoveLine destroys the original before the cells are inserted at the
        // end of line l.
        const std::vector<Cell> next = doc.lines[static_cast<size_t>(l) + 1].cells;
        RemoveLine(doc, l + 1);
        InsertCells(doc, l, static_cast<int32_t>(doc.lines[static_cast<size_t>(l)].Count()), next);
      } else if (a % 5 == 0) {
        InsertCells(doc, ctx.cursorLine, 0, fraction);
      } else {
        InsertCell(doc, ctx.cursorLine, 0, MakeCodeCell('x'));
      }
      EndAction(doc, ctx.cursorLine, 1);
    }
    // Measured before the undoing, while the undo list still holds the history of all the actions.
    bytes = EngineBytes(doc);
    // Ends only when two calls in a row answer false; a single false does not stop it.
    while (UndoOne(doc) || UndoOne(doc)) {
    }
    benchmark::DoNotOptimize(doc.lines.data());
  }
  state.counters["engine_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ThousandActionsOnALongLetter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellumite

BENCHMARK_MAIN();
