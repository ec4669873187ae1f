/*
 * Turns a letter in marked notation into an editing context, runs a list of steps on it and writes
 * the result back in the same notation. The marks travel through the notation reader and writer as
 * numbered codes and are taken out or put in on the way. RunSteps copies the lines, caret and
 * selection before a step, runs the step as an action or a movement, then checks the model's
 * rules, what the listener was told, and the rows and boxes against a fresh wrap and layout. The
 * steps share one context, so the first broken check ends the run.
 */
#include "tests/document_edit/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "document/edit/action.h"
#include "document/edit/bracket_menu.h"
#include "document/edit/delete_selection.h"
#include "document/edit/deleting.h"
#include "document/edit/extend.h"
#include "document/edit/insert_codes.h"
#include "document/edit/line_break.h"
#include "document/edit/make_cell.h"
#include "document/edit/matrix_menu.h"
#include "document/edit/movement.h"
#include "document/edit/new_letter.h"
#include "document/edit/templates.h"
#include "document/edit/typing.h"
#include "document/edit/undo_commands.h"
#include "document/model/code_string.h"
#include "render/layout.h"
#include "tests/support/notation.h"

namespace vellumite::test {
namespace {

// Codes of no class stand for the marks while the notation is parsed.
constexpr char16_t kCaretMark = 60050;
// The three values must agree with the numbers in braces that Parse and MarkedNotation exchange
// for the mark characters.
constexpr char16_t kStartMark = 60051;
constexpr char16_t kEndMark = 60052;

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, as it would be found at each position.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The positions refer to the codes without marks. The two ends of the selection are both inclusive
// and mean something only when `selected` is set.
struct Marked {
  std::u16string codes;  // with the last LineEnd, without the 0
  Position caret;
  bool selected = false;
  Position first, last;
};

Position PositionOf(const std::u16string& codes, size_t flat) {
  Position at;
  for (size_t i = 0; i < flat && i < codes.size(); ++i) {
    if (codes[i] == LineEnd) {
      ++at.line;
      at.column = 0;
    } else {
      ++at.column;
    }
  }
  return at;
}

// A mark is kept as the number of real codes read before it, so marks do not shift one another.
// "a«b»‸" leaves the codes a, b with first 1, last 2 and caret 2; the selection then runs from
// cell 1 to cell 1. Of a mark written twice the later one counts.
Marked Parse(std::string_view marked) {
  std::string text(marked);
  text = Replaced(text, "‸", "{60050}");
  text = Replaced(text, "«", "{60051}");
  text = Replaced(text, "»", "{60052}");
  const std::u16string raw = Codes(text);
  Marked result;
  size_t caret = std::u16string::npos, first = std::u16string::npos, last = std::u16string::npos;
  for (char16_t code : raw) {
    if (code == kCaretMark)
      caret = result.codes.size();
    else if (code == kStartMark)
      first = result.codes.size();
    else if (code == kEndMark)
      last = result.codes.size();
    else
      result.codes.push_back(code);
  }
  // Added before the caret is placed, so that a caret written at the very end has a cell to stand
  // on.
  result.codes.push_back(LineEnd);
  if (caret == std::u16string::npos)
    throw std::invalid_argument("no caret in \"" + std::string(marked) + "\"");
  result.caret = PositionOf(result.codes, caret);
  // Both marks or neither must be there. An end mark at or before the start mark is refused too,
  // which rules out an empty pair such as "«»".
  if ((first == std::u16string::npos) != (last == std::u16string::npos) ||
      (first != std::u16string::npos && last <= first)) {
    throw std::invalid_argument("unpaired selection marks in \"" + std::string(marked) + "\"");
  }
  if (first != std::u16string::npos) {
    result.selected = true;
    result.first = PositionOf(result.codes, first);
    // The end mark stands behind the last selected cell, while the selection names that cell
    // itself, hence the minus one.
    result.last = PositionOf(result.codes, last - 1);
  }
  return result;
}

// The way back from PositionOf: the cells of the lines above plus the column. It fits the flat
// codes because a line's count includes its LineEnd. The lines above the position must exist.
size_t FlatIndex(const Document& doc, Position at) {
  size_t flat = 0;
  for (int32_t line = 0; line < at.line; ++line) flat += doc.lines[line].Count();
  return flat + static_cast<size_t>(at.column);
}

}  // namespace

Step Type(std::string_view text) {
  const std::u16string codes = Codes(text);
  return Step{"Type \"" + std::string(text) + "\"",
              [codes](EditContext& ctx) {
                // Each code opens an action of its own, so the step as a whole is marked as no
                // action. Otherwise RunSteps would put one action around them all.
                for (char16_t code : codes) RunAction(ctx, [&] { TypeCode(ctx, code); });
              },
              false};
}

Step TypeCodeStep(char16_t code) {
  return CommandStep("TypeCode " + std::to_string(code), [code](EditContext& ctx) { TypeCode(ctx, code); });
}

Step Paste(std::string_view notation) {
  // The notation is read when the step is built, not when it runs; for the script tables that is
  // during static initialisation. The step keeps its own copy of the codes.
  const std::u16string codes = Codes(notation);
  return CommandStep("InsertCodes \"" + std::string(notation) + "\"",
                     [codes](EditContext& ctx) { InsertCodes(ctx, codes); });
}

Step ReplaceWith(char16_t code) {
  return CommandStep("ReplaceAtCursor " + std::to_string(code),
                     [code](EditContext& ctx) { ReplaceAtCursor(ctx, code); });
}

Step Click(int x, int y) {
  return Step{"Click " + std::to_string(x) + "," + std::to_string(y),
              [x, y](EditContext& ctx) { HitTest(ctx, x, y); }, false};
}

Step AccentOver(char16_t accent) {
  return CommandStep("InsertAccentOver", [accent](EditContext& ctx) { InsertAccentOver(ctx, accent); });
}

Step AccentUnder(char16_t accent) {
  return CommandStep("InsertAccentUnder", [accent](EditContext& ctx) { InsertAccentUnder(ctx, accent); });
}

// Tries one to sixteen elements, filling each with a placeholder, until the notation yields one
// delimiter more than there are elements. For "(|)" the try with two elements reads "B[(|)](?|?)"
// and finds three delimiters, so InsertBrackets gets n = 2 and a list of three. When no count
// fits, the list is refused with an exception.
Step Brackets(std::string_view delimiters) {
  // The notation knows the delimiter characters: read them from a template.
  std::string probe = "B[" + std::string(delimiters) + "](";
  std::u16string codes;
  for (int elements = 1; elements <= 16 && codes.empty(); ++elements) {
    std::string text = probe;
    for (int i = 0; i < elements; ++i) text += i == 0 ? "?" : "|?";
    text += ")";
    try {
      const std::u16string built = Codes(text);
      std::u16string found;
      for (size_t i = 1; i < built.size(); ++i) {
        // Only a delimiter directly behind the opening of the brackets or the close of an element
        // belongs to the list. The loop starts at 1 because it looks at the code before.
        if (IsDelimiter(built[i]) && (built[i - 1] == BracketOpen || built[i - 1] == ElementClose)) {
          found.push_back(built[i]);
        }
      }
      if (static_cast<int>(found.size()) == elements + 1) codes = found;
    } catch (const std::exception&) {
      // not this many elements: try the next count
    }
  }
  if (codes.empty()) throw std::invalid_argument("bad delimiter list " + std::string(delimiters));
  const int32_t n = static_cast<int32_t>(codes.size()) - 1;
  std::vector<CellCode> list(codes.begin(), codes.end());
  return CommandStep("InsertBrackets " + std::string(delimiters),
                     [n, list](EditContext& ctx) { InsertBrackets(ctx, n, list); });
}

Step Matrix(char16_t left, char16_t right, int rows, int columns) {
  return CommandStep("InsertMatrix " + std::to_string(rows) + "x" + std::to_string(columns),
                     [=](EditContext& ctx) { InsertMatrix(ctx, left, right, rows, columns); });
}

// Throws when the notation cannot be parsed or the loaded letter differs from what was written, so
// that no script starts from another letter than the one its author reads.
std::unique_ptr<EditContext> ContextOf(std::string_view marked, int viewWidth, int viewHeight) {
  const Marked parsed = Parse(marked);
  auto ctx = std::make_unique<EditContext>();
  ShowCodeString(*ctx, parsed.codes, viewWidth, viewHeight);
  // CodeString ends with a 0 that Parse leaves out, so it is added before comparing.
  std::u16string expected = parsed.codes;
  expected.push_back(u'\0');
  if (CodeString(ctx->Doc()) != expected) {
    throw std::invalid_argument("start letter \"" + std::string(marked) + "\" is not well formed");
  }
  // Caret and selection were computed from the parsed codes. They fit the document's cells because
  // the comparison above has shown both to be equal.
  ctx->cursorLine = parsed.caret.line;
  ctx->cursorColumn = parsed.caret.column;
  if (parsed.selected) SetSelection(ctx->Doc(), parsed.first, parsed.last);
  return ctx;
}

std::string MarkedNotation(const EditContext& ctx) {
  const Document& doc = ctx.Doc();
  std::u16string codes = CodeString(doc);
  if (!codes.empty() && codes.back() == u'\0') codes.pop_back();
  struct Mark {
    size_t at;
    int order;
    char16_t code;
  };
  std::vector<Mark> marks;
  marks.push_back({FlatIndex(doc, Position{ctx.cursorLine, ctx.cursorColumn}), 1, kCaretMark});
  if (!doc.selection.Empty()) {
    const Position first{static_cast<int32_t>(doc.selection.startLine),
                         static_cast<int32_t>(doc.selection.startColumn)};
    const Position last{static_cast<int32_t>(doc.selection.endLine),
                        static_cast<int32_t>(doc.selection.endColumn)};
    marks.push_back({FlatIndex(doc, first), 2, kStartMark});
    // The selection's end is inclusive and the mark goes behind that cell, hence one more.
    marks.push_back({FlatIndex(doc, last) + 1, 0, kEndMark});
  }
  // Marks go in from back to front, so an insertion does not shift the places still to come. At
  // the same place the higher order goes in first and ends up furthest right, giving », ‸, « from
  // left to right. For "«ab»‸" the caret goes in at 2, then » at 2 in front of it, then « at 0.
  std::sort(marks.begin(), marks.end(),
            [](const Mark& a, const Mark& b) { return a.at != b.at ? a.at > b.at : a.order > b.order; });
  // The place is limited to the end of the codes because a failure report also writes letters
  // whose caret column lies outside its line.
  for (const Mark& mark : marks) codes.insert(std::min(mark.at, codes.size()), 1, mark.code);
  // The letter's last LineEnd is implied.
  const size_t last = codes.rfind(static_cast<char16_t>(LineEnd));
  // Searched from the back rather than taken as the last code, since an end mark stands behind the
  // LineEnd when the selection includes it. Just one is erased, so an empty last line stays
  // visible as a line break.
  if (last != std::u16string::npos) codes.erase(last, 1);
  std::string text = Notation(codes);
  text = Replaced(text, "{60050}", "‸");
  text = Replaced(text, "{60051}", "«");
  text = Replaced(text, "{60052}", "»");
  return text;
}

// The checks build on one another: the caret's line is tested before it serves as an index for the
// column, and the first broken rule is the answer.
std::string BrokenRule(const EditContext& ctx) {
  const Document& doc = ctx.Doc();
  std::string why;
  if (!CheckInvariants(doc, &why)) return "invariant: " + why;
  if (ctx.cursorLine < 0 || ctx.cursorLine >= static_cast<int32_t>(doc.LineCount()))
    return "cursor line outside";
  // The column must be below the count, not equal to it: the furthest place for a caret is on the
  // line's LineEnd.
  if (ctx.cursorColumn < 0 || ctx.cursorColumn >= static_cast<int32_t>(doc.lines[ctx.cursorLine].Count())) {
    return "cursor column outside";
  }
  if (doc.ActionOpen()) return "an action is left open";
  const Selection& s = doc.selection;
  if (s.Empty()) {
    if (s.startLine || s.startColumn || s.endLine || s.endColumn) return "empty selection with positions";
  } else {
    // A selection of whole structures must come back from widening unchanged. The count is
    // compared as well, so one that no longer matches the positions is reported here.
    const Selection widened = WidenedSelection(doc, s);
    if (widened.startLine != s.startLine || widened.startColumn != s.startColumn ||
        widened.endLine != s.endLine || widened.endColumn != s.endColumn || widened.count != s.count) {
      return "selection holds part of a structure";
    }
  }
  if (ctx.rows.empty()) return "no display rows";
  for (size_t i = 0; i < ctx.rows.size(); ++i) {
    const VisualRow& row = ctx.rows[i];
    if (row.line >= doc.LineCount() || row.firstCell >= doc.lines[row.line].Count())
      return "row outside the letter";
    // Line and first cell together must grow strictly. Rows starting at (0,0), (0,12), (1,0) pass,
    // while a second row at (0,12) fails.
    if (i > 0 &&
        std::pair(ctx.rows[i - 1].line, ctx.rows[i - 1].firstCell) >= std::pair(row.line, row.firstCell)) {
      return "rows out of order";
    }
  }
  return {};
}

// The boxes an edit left must be those a layout of the whole letter gives.
std::string BoxesDifferFromAFullLayout(const EditContext& ctx) {
  // The layout runs on a copy so that the boxes under test stay as the edit left them. The undo
  // and redo lists play no part in the comparison.
  Document copy = ctx.Doc();
  copy.undoList.clear();
  copy.redoList.clear();
  for (int32_t line = 0; line < static_cast<int32_t>(copy.LineCount()); ++line) {
    RemeasureAndLayoutLine(copy, line);
  }
  for (size_t l = 0; l < copy.lines.size(); ++l) {
    for (size_t i = 0; i < copy.lines[l].cells.size(); ++i) {
      // The same indices serve both documents, which needs the layout to leave the number of lines
      // and cells alone.
      const Cell& a = ctx.Doc().lines[l].cells[i];
      const Cell& b = copy.lines[l].cells[i];
      if (a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height) {
        return "box of cell " + std::to_string(i) + " of line " + std::to_string(l) +
               " differs from a full layout (" + std::to_string(a.x) + "," + std::to_string(a.y) + "," +
               std::to_string(a.width) + "," + std::to_string(a.height) + " against " + std::to_string(b.x) +
               "," + std::to_string(b.y) + "," + std::to_string(b.width) + "," + std::to_string(b.height) +
               ")";
      }
    }
  }
  return {};
}

// The rows an edit left must be those WrapRows makes from scratch.
std::string RowsDifferFromAFullWrap(EditContext& ctx) {
  // WrapRows writes its result into the context itself, so the edit's rows and measures are saved
  // first. Afterwards the context holds the fresh wrap; when both agree, the next step starts from
  // the same rows.
  const std::vector<VisualRow> rows = ctx.rows;
  const int32_t totalHeight = ctx.totalHeight;
  const int32_t widestRow = ctx.widestRow;
  WrapRows(ctx);
  bool same = rows.size() == ctx.rows.size() && totalHeight == ctx.totalHeight && widestRow == ctx.widestRow;
  // `same` is tested before the index, so lists of different length are not compared row by row.
  for (size_t i = 0; same && i < rows.size(); ++i) {
    const VisualRow& a = rows[i];
    const VisualRow& b = ctx.rows[i];
    same = a.xStart == b.xStart && a.yOffset == b.yOffset && a.width == b.width && a.height == b.height &&
           a.line == b.line && a.firstCell == b.firstCell;
  }
  return same ? std::string() : "rows differ from a full wrap";
}

// What the letter told its listeners during one step.
class News : public LetterListener {
 public:
  explicit News(EditContext& ctx) : ctx_(ctx) {
    TellLetterChanges(ctx_);  // the news of the set-up is not the first step's
    ctx_.AddListener(*this);
  }
  ~News() override { ctx_.RemoveListener(*this); }
  // A copy would not be registered as a listener, yet its destructor would remove one.
  News(const News&) = delete;
  News& operator=(const News&) = delete;

  void LinesChanged(int32_t first, int32_t last, bool linesMoved) override {
    // Tested at the moment of telling, against the line count of that moment. The bad range is
    // kept as text and reported by NewsMissed after the step.
    if (first < 0 || last < first || last >= static_cast<int32_t>(ctx_.Doc().LineCount()))
      badRange = "lines " + std::to_string(first) + ".." + std::to_string(last) + " told";
    lines.Note(first);
    lines.Note(last);
    // Stays set until Clear: one message about moved lines is enough for the whole step.
    lines.linesMoved = lines.linesMoved || linesMoved;
  }
  void CursorMoved() override { ++cursorMoves; }
  void Clear() {
    lines.Clear();
    cursorMoves = 0;
    badRange.clear();
  }

  ChangedLines lines;
  int cursorMoves = 0;
  std::string badRange;

 private:
  EditContext& ctx_;
};

// What a view shows of a cell. The axis is the layout's working value: a
// later layout may settle it again without moving anything.
bool SameCell(const Cell& a, const Cell& b) {
  return a.code == b.code && a.size == b.size && a.x == b.x && a.y == b.y && a.width == b.width &&
         a.height == b.height;
}

// Every line whose cells differ from before the step (compared line by line,
// in full) must lie in the range the letter told; and the caret or the
// selection moved exactly when the letter said so.
std::string NewsMissed(const EditContext& ctx, const std::vector<Line>& before, const Position& caret,
                       const Selection& selection, const News& news) {
  if (!news.badRange.empty()) return news.badRange;
  const std::vector<Line>& now = ctx.Doc().lines;
  // Runs to the longer of the two line lists, so an added or a removed line counts as different.
  // Cells are compared only when both lines exist and have equally many.
  for (size_t l = 0; l < std::max(before.size(), now.size()); ++l) {
    const bool differs =
        l >= before.size() || l >= now.size() || before[l].cells.size() != now[l].cells.size() ||
        !std::equal(before[l].cells.begin(), before[l].cells.end(), now[l].cells.begin(), SameCell);
    if (!differs) continue;
    const auto line = static_cast<int32_t>(l);
    const bool told =
        !news.lines.Empty() && line >= news.lines.first && (line <= news.lines.last || news.lines.linesMoved);
    if (!told) {
      std::string detail;
      if (l < before.size() && l < now.size() && before[l].cells.size() == now[l].cells.size()) {
        for (size_t c = 0; c < now[l].cells.size(); ++c) {
          if (!SameCell(before[l].cells[c], now[l].cells[c])) {
            const Cell& a = before[l].cells[c];
            const Cell& b = now[l].cells[c];
            detail = " (cell " + std::to_string(c) + " code " + std::to_string(a.code) + "/" +
                     std::to_string(b.code) + " box " + std::to_string(a.x) + "," + std::to_string(a.y) +
                     "," + std::to_string(a.width) + "," + std::to_string(a.height) + " size " +
                     std::to_string(a.size) + " against " + std::to_string(b.x) + "," + std::to_string(b.y) +
                     "," + std::to_string(b.width) + "," + std::to_string(b.height) + " size " +
                     std::to_string(b.size) + ")";
            break;
          }
        }
      }
      return "line " + std::to_string(l) + " changed and was not told" + detail + " told " +
             std::to_string(news.lines.first) + ".." + std::to_string(news.lines.last);
    }
  }
  // Start and end of the step are compared, not what happened between. A moved caret or selection
  // must be told exactly once, even by a Type step of several characters, and a step that ends
  // where it began must tell nothing.
  const bool moved =
      caret != Position{ctx.cursorLine, ctx.cursorColumn} || !(selection == ctx.Doc().selection);
  if (moved && news.cursorMoves != 1)
    return "the caret or the selection moved, and that was told " + std::to_string(news.cursorMoves) +
           " times";
  if (!moved && news.cursorMoves != 0) return "a cursor move was told, and neither caret nor selection moved";
  return {};
}

void RunSteps(EditContext& ctx, const std::vector<Step>& steps, const std::string& scriptName,
              int layoutCheckEvery) {
  News news(ctx);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    // A full copy, since the step changes the lines in place and NewsMissed needs them as they
    // were.
    const std::vector<Line> before = ctx.Doc().lines;
    const Position caret{ctx.cursorLine, ctx.cursorColumn};
    const Selection selection = ctx.Doc().selection;
    news.Clear();
    if (step.action) {
      RunAction(ctx, [&] { step.run(ctx); });
    } else {
      RunMovement(ctx, [&] { step.run(ctx); });
    }
    std::string broken = BrokenRule(ctx);
    if (broken.empty()) broken = NewsMissed(ctx, before, caret, selection, news);
    // With layoutCheckEvery 3 and seven steps the full comparison runs after steps 3, 6 and 7.
    // Values below 1 count as 1, which also keeps the remainder from dividing by zero.
    const bool layoutCheck =
        (i + 1) % static_cast<size_t>(std::max(layoutCheckEvery, 1)) == 0 || i + 1 == steps.size();
    // The costlier comparisons run only on a letter that passed the earlier checks, and rows come
    // before boxes.
    if (broken.empty() && layoutCheck) broken = RowsDifferFromAFullWrap(ctx);
    if (broken.empty() && layoutCheck) broken = BoxesDifferFromAFullLayout(ctx);
    if (!broken.empty()) {
      ADD_FAILURE() << scriptName << ": after step " << i + 1 << " (" << step.name << "): " << broken
                    << " in \"" << MarkedNotation(ctx) << "\"";
      // The remaining steps are dropped, because they would start from a broken letter and report
      // follow-up failures.
      return;
    }
  }
}

// After a broken step this still answers the letter as that step left it, so the caller's
// comparison may fail as well.
std::string RunScript(const Script& script) {
  auto ctx = ContextOf(script.start, script.viewWidth, script.viewHeight);
  RunSteps(*ctx, script.steps, script.name);
  return MarkedNotation(*ctx);
}

// Marks at the same place may be written in different orders: "«ab‸»" comes back as "«ab»‸".
// Passing the expected letter through here makes it comparable with MarkedNotation's output, and
// throws if it is not well formed.
std::string Normalised(std::string_view marked) { return MarkedNotation(*ContextOf(marked)); }

}  // namespace vellumite::test
