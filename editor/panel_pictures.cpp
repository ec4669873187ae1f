/*
 * Draws the pictures the layer panels show, either as a two-column list of captions and key texts
 * or as a chart of painted results beside their keys. PanelPicture picks the kind by panel number.
 * Lists go from a table through RowOf, which fetches the captions, to DrawList. Charts go through
 * PaintResult, which runs the real insertion in a throwaway letter and paints it, then to
 * DrawChart, which packs the results into columns. Drawing the command list and finding the
 * clicked command read the same table.
 */
#include "editor/panel_pictures.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/edit/new_letter.h"
#include "document/edit/structure.h"
#include "document/edit/typing.h"
#include "editor/keyboard/key_tables.h"
#include "editor/keyboard/keys.h"
#include "platform/api/font_source.h"
#include "render/metrics.h"
#include "render/paint/paint.h"
#include "text/language_file.h"

namespace vellumite {
namespace {

// The lists' text: the dialog font's cell height.
constexpr int32_t kListTextSize = 15;
// The charts' key texts.
constexpr int32_t kKeyTextSize = 14;

// Panel texts are measured by the font itself: the letter's own widths know
// only the letter's sizes.
int32_t CharWidth(int32_t size, char16_t c) {
  return CurrentFontSource().Advance(size, FontWeight::Normal, c);
}

// Sums the same advances DrawText steps by, so a column sized with this width fits the text drawn
// in it.
int32_t TextWidth(std::u16string_view text, int32_t size) {
  int32_t width = 0;
  for (char16_t c : text) width += CharWidth(size, c);
  return width;
}

void DrawText(RasterCanvas& canvas, int32_t x, int32_t y, int32_t size, std::u16string_view text) {
  for (char16_t c : text) {
    canvas.TextChar(x, y, size, c);
    x += CharWidth(size, c);
  }
}

struct ListRow {
  std::u16string item;
  std::u16string key;
  int32_t y = 0;
};

// Measures all rows before drawing: the picture's width and the key column's place both depend on
// the widest item.
PixelBuffer DrawList(const std::vector<ListRow>& rows, int32_t height,
                     const std::vector<int32_t>& separators) {
  int32_t wi = 0;
  int32_t wk = 0;
  for (const ListRow& row : rows) {
    wi = std::max(wi, TextWidth(row.item, kListTextSize));
    wk = std::max(wk, TextWidth(row.key, kListTextSize));
  }
  // The 32 pixels are 8 before the items, 17 from the items' end to the keys with the dotted line
  // at the 9th, and 7 after the keys.
  const int32_t width = wi + wk + 32;
  PixelBuffer picture(width, height, kWhite);
  RasterCanvas canvas(CurrentFontSource(), 0, 0);
  canvas.BeginTarget(picture);
  canvas.SetTextColours(kBlack, kWhite);
  for (const ListRow& row : rows) {
    DrawText(canvas, 8, row.y, kListTextSize, row.item);
    DrawText(canvas, wi + 25, row.y, kListTextSize, row.key);
  }
  canvas.EndTarget();
  // Setting every second pixel gives a dotted line; it starts at 1, as the horizontal separators
  // do.
  for (int32_t y = 1; y < height; y += 2) picture.Set(wi + 16, y, kPanelLineColour);
  for (int32_t y : separators) {
    for (int32_t x = 1; x < width; x += 2) picture.Set(x, y, kPanelLineColour);
  }
  return picture;
}

// An item's name serves for two lookups: for "Undo" the caption comes from "Undo" and the key text
// from "UndoKey". The name is widened byte by byte, which is right only for ASCII names.
ListRow RowOf(std::u16string_view section, std::string_view item, int32_t y) {
  const std::u16string key(item.begin(), item.end());
  return ListRow{LangCaption(section, key), LangCaption(section, key + u"Key"), y};
}

// --- Charts ---

// One result of a chart and the keys that give it.
struct ChartItem {
  PixelBuffer result;
  std::u16string keys;
};

// A result as the letter shows it: a letter holding only what the layer
// inserts, painted with its empty slots, cut to its one row.
PixelBuffer PaintResult(const std::function<void(EditContext&)>& insert) {
  EditContext ctx;
  // The empty code string sets up an empty letter for the insertion. The 400 x 200 view does not
  // size the picture, which is cut to the row below.
  ShowCodeString(ctx, u"", 400, 200);
  insert(ctx);
  // Read after the insertion, since that is what gives the row its size; at least 1 x 1, even when
  // there is no row.
  const int32_t width = std::max(ctx.widestRow, 1);
  const int32_t height = std::max(ctx.rows.empty() ? 0 : ctx.rows[0].height, 1);
  RasterCanvas canvas(CurrentFontSource(), 0, 0);
  return PaintOnWhite(canvas, ctx, {width, height, 0, true});
}

PixelBuffer PaintCode(CellCode code, bool inFormula) {
  return PaintResult([&](EditContext& ctx) {
    // The zone must be open before the code is typed, so that the code lands inside it.
    if (inFormula) EnsureFormulaZone(ctx);
    TypeCode(ctx, code);
  });
}

// The keys of a mnemonic as their caps show them; the arrow keys as arrows.
std::u16string MnemonicText(std::string_view keys) {
  // For example, the keys "a^" become "a" and an upward arrow; characters other than the four
  // arrow signs are only widened.
  std::u16string text;
  for (char c : keys) {
    switch (c) {
      case '{':
        text += u'\u2190';
        break;
      case '^':
        text += u'\u2191';
        break;
      case '}':
        text += u'\u2192';
        break;
      case '.':
        text += u'\u2193';
        break;
      default:
        text += static_cast<char16_t>(c);
    }
  }
  return text;
}

std::u16string KeyText(KeyCode key) {
  if (key == vk::Insert) return u"ins";
  // Letter key codes equal the capitals' character codes, so 'G' (71) becomes 71 - 65 + 97 = 103,
  // 'g'. Apart from Insert, the key must therefore be a letter.
  return std::u16string(1, static_cast<char16_t>(key - 'A' + 'a'));
}

// Lays the pairs out in `columns` columns of about equal height, each column
// filled from the top in the items' order: the result, then its keys.
PixelBuffer DrawChart(const std::vector<ChartItem>& items, int32_t columns) {
  constexpr int32_t kGap = 4;     // between rows
  constexpr int32_t kKeyGap = 6;  // between a result and its keys
  constexpr int32_t kColumnGap = 14;
  constexpr int32_t kMargin = 4;
  // An item's height includes the gap below it, and the filling, the drawing and the total all use
  // this one measure.
  const auto heightOf = [](const ChartItem& item) {
    return std::max(item.result.Height(), kKeyTextSize) + kGap;
  };
  int32_t total = 0;
  for (const ChartItem& item : items) total += heightOf(item);
  // Rounded up: a total of 100 in 6 columns gives 105 / 6 = 17. `columns` must be at least 1.
  const int32_t target = (total + columns - 1) / columns;

  struct Column {
    size_t first = 0;
    size_t end = 0;
    int32_t resultWidth = 0;
    int32_t keyWidth = 0;
    int32_t height = 0;
  };
  std::vector<Column> layout;
  size_t i = 0;
  while (i < items.size()) {
    Column column;
    column.first = i;
    // The last column takes what is left.
    const bool last = static_cast<int32_t>(layout.size()) == columns - 1;
    // An empty column takes its first item even if that is taller than the target; otherwise the
    // outer loop would never advance. Earlier columns stop short of the target when the next item
    // does not fit, so the last one may grow taller than it.
    while (i < items.size() && (last || column.height == 0 || column.height + heightOf(items[i]) <= target)) {
      column.height += heightOf(items[i]);
      column.resultWidth = std::max(column.resultWidth, items[i].result.Width());
      column.keyWidth = std::max(column.keyWidth, TextWidth(items[i].keys, kKeyTextSize));
      ++i;
    }
    column.end = i;
    layout.push_back(column);
  }
  int32_t width = kMargin;
  int32_t height = 0;
  for (const Column& column : layout) {
    width += column.resultWidth + kKeyGap + column.keyWidth + kColumnGap;
    height = std::max(height, column.height);
  }
  // The loop added a gap after the last column too; it is exchanged for the right margin. Likewise
  // the height drops the gap below the last row.
  width += kMargin - kColumnGap;
  height += 2 * kMargin - kGap;

  PixelBuffer picture(width, height, kWhite);
  RasterCanvas canvas(CurrentFontSource(), 0, 0);
  canvas.BeginTarget(picture);
  canvas.SetTextColours(kBlack, kWhite);
  int32_t x = kMargin;
  for (const Column& column : layout) {
    int32_t y = kMargin;
    for (size_t k = column.first; k < column.end; ++k) {
      const ChartItem& item = items[k];
      const int32_t rowHeight = std::max(item.result.Height(), kKeyTextSize);
      // Results centred in their column, keys on the row's middle.
      const int32_t rx = x + (column.resultWidth - item.result.Width()) / 2;
      picture.CopyFrom(item.result, rx, y + (rowHeight - item.result.Height()) / 2);
      // A result 20 high sets the row's height, so its 14-high key text starts 3 pixels down.
      DrawText(canvas, x + column.resultWidth + kKeyGap, y + (rowHeight - kKeyTextSize) / 2, kKeyTextSize,
               item.keys);
      y += heightOf(item);
    }
    x += column.resultWidth + kKeyGap + column.keyWidth + kColumnGap;
  }
  canvas.EndTarget();
  return picture;
}

PixelBuffer BuildSymbolChart() {
  std::vector<ChartItem> items;
  for (const Mnemonic& mnemonic : SymbolMnemonics()) {
    // The lambda captures by reference, which holds because PaintResult calls it before returning.
    items.push_back({PaintResult([&](EditContext& ctx) {
                       EnsureFormulaZone(ctx);
                       InsertMnemonic(ctx, mnemonic);
                     }),
                     MnemonicText(mnemonic.keys)});
  }
  return DrawChart(items, 6);
}

PixelBuffer BuildGreekChart() {
  std::vector<ChartItem> items;
  // The order of these keys matters: a key's index is its letter's offset from both bases, the
  // capital and the small one.
  const auto keys = GreekKeys();
  for (const CellCode base : {kGreekCapitalBase, kGreekSmallBase}) {
    const std::u16string prefix = base == kGreekCapitalBase ? u"g " : u"s ";
    for (size_t i = 0; i < keys.size(); ++i) {
      // G + Insert (no capital final sigma exists) gives the small square.
      const CellCode letter = static_cast<CellCode>(base + i);
      // Greek letters are typed without a formula zone, unlike the symbols and delimiters.
      items.push_back({PaintCode(letter, false), prefix + KeyText(keys[i])});
    }
  }
  return DrawChart(items, 2);
}

PixelBuffer BuildDelimiterChart() {
  std::vector<ChartItem> items;
  // The whole left set comes first, then the right set, so the chart reads "l" keys before "r"
  // keys.
  for (const bool left : {true, false}) {
    for (const DelimiterChoice& choice : DelimiterChoices()) {
      const CellCode code = left ? choice.left : choice.right;
      items.push_back({PaintCode(code, true), std::u16string(left ? u"l " : u"r ") + KeyText(choice.key)});
    }
  }
  return DrawChart(items, 2);
}

}  // namespace

namespace {

// The commands of the command list in its order, at their text tops; the
// items are the commands' rows'.
using C = KeyCommand;
// Tops are 16 apart within a group and 21 between groups. The 5 spare pixels hold the separator:
// the row at 37 ends at 50, the next starts at 56, and the line is at 53. Moving a row means
// checking kCommandListSeparators and kCommandListHeight too.
constexpr std::pair<KeyCommand, int32_t> kCommandRows[] = {
    {C::EditAddress, 5}, {C::EditSubject, 21}, {C::EditAttach, 37},   {C::Undo, 58},        {C::Redo, 74},
    {C::ScrollUp, 95},   {C::ScrollDown, 111}, {C::ScrollRight, 127}, {C::ScrollLeft, 143}, {C::Cut, 164},
    {C::Copy, 180},      {C::Paste, 196},      {C::Delete, 212},      {C::SelectAll, 228},  {C::Send, 249},
    {C::SaveAs, 265},    {C::Remove, 281},     {C::Close, 297},       {C::ZoomIn, 318},     {C::ZoomOut, 334},
    {C::ZoomReset, 350},
};
constexpr int32_t kCommandRowHeight = 16;

}  // namespace

// Bands are half-open and do not overlap: y = 50 still gives EditAttach, y = 52 gives Nothing and
// y = 56 gives Undo.
KeyCommand CommandListItemAt(int32_t y) {
  // A row's band starts two pixels above its text.
  for (const auto& [command, top] : kCommandRows)
    if (y >= top - 2 && y < top - 2 + kCommandRowHeight) return command;
  return KeyCommand::Nothing;
}

PixelBuffer BuildCommandList() {
  std::vector<ListRow> rows;
  for (const auto& [command, y] : kCommandRows) rows.push_back(RowOf(u"EditorMenu", ItemName(command), y));
  return DrawList(rows, kCommandListHeight,
                  std::vector<int32_t>(std::begin(kCommandListSeparators), std::end(kCommandListSeparators)));
}

PixelBuffer BuildList(int32_t panel) {
  // Any panel other than Matrix gets the bracket list.
  const bool matrix = panel == layer::Matrix;
  const std::u16string_view section = matrix ? u"MatrixMenu" : u"BracketMenu";
  std::vector<ListRow> rows;
  int32_t y = 5;
  for (const KeyBinding& binding : matrix ? MatrixKeys() : BracketElementKeys()) {
    rows.push_back(RowOf(section, ItemName(binding.command), y));
    y += 16;
  }
  // Three rows have their tops at 5, 21 and 37 in a height of 55, which leaves 3 pixels below the
  // last 15-high text.
  return DrawList(rows, static_cast<int32_t>(rows.size()) * 16 + 7, {});
}

const PixelBuffer& Chart(int32_t panel) {
  // Map entries keep their address when others are added, so a returned reference stays valid as
  // later charts are drawn.
  static std::map<int32_t, PixelBuffer> charts;
  auto it = charts.find(panel);
  if (it == charts.end()) {
    PixelBuffer picture;
    if (panel == layer::Symbol) picture = BuildSymbolChart();
    if (panel == layer::Greek) picture = BuildGreekChart();
    if (panel == layer::Delimiter) picture = BuildDelimiterChart();
    // Stored only once drawn: if drawing throws, no entry remains and the next call tries again. A
    // number without a chart stores a default picture.
    it = charts.emplace(panel, std::move(picture)).first;
  }
  return it->second;
}

// A chart is copied into the result, so the caller may change its picture without touching the
// kept one. Lists ask for their captions again at each call.
std::optional<PixelBuffer> PanelPicture(int32_t panel) {
  switch (panel) {
    case layer::Command:
      return BuildCommandList();
    case layer::BracketElement:
    case layer::Matrix:
      return BuildList(panel);
    case layer::Symbol:
    case layer::Greek:
    case layer::Delimiter:
      return Chart(panel);
    default:
      return std::nullopt;
  }
}

}  // namespace vellumite
