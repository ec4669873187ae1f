/*
 * Gives the widths of symbol glyphs at sizes 16, 14 and 12. SymbolDesignWidth takes the drawn
 * width from a fixed table or, for glyphs made from font characters, from the font;
 * SymbolWidthTable adds the side bearings to it. Both return -1 when they have no width.
 */
#include <array>

#include "render/glyphs/symbol_designs.h"
#include "render/metrics.h"

namespace vellumite {
namespace {

// Widths at the sizes 16, 14 and 12 of the symbol glyphs the program draws.
struct SymbolRange {
  CellCode first;
  CellCode last;
  std::array<int8_t, 3> widths;  // at 16, 14, 12
};

// Both ends of a range are included. Codes 60173 to 60179 have no row because MeasureCell works
// out their widths by rules of its own.
constexpr SymbolRange kSymbolWidths[] = {
    {60101, 60108, {12, 12, 8}},  {60109, 60110, {10, 10, 8}}, {60111, 60114, {5, 5, 4}},
    {60115, 60118, {7, 7, 6}},    {60119, 60122, {7, 7, 5}},   {60123, 60123, {5, 5, 4}},
    {60124, 60124, {8, 8, 7}},    {60125, 60125, {5, 5, 4}},   {60126, 60126, {8, 8, 7}},
    {60127, 60128, {11, 11, 10}}, {60129, 60130, {6, 6, 5}},   {60131, 60135, {7, 7, 5}},
    {60136, 60136, {9, 9, 7}},    {60137, 60137, {5, 5, 4}},   {60138, 60139, {6, 6, 6}},
    {60140, 60140, {6, 6, 4}},    {60141, 60141, {3, 3, 2}},   {60142, 60142, {7, 7, 7}},
    {60143, 60144, {5, 5, 4}},    {60145, 60145, {8, 6, 6}},   {60146, 60146, {6, 6, 6}},
    {60147, 60151, {10, 10, 6}},  {60152, 60157, {12, 10, 8}}, {60158, 60159, {6, 6, 4}},
    {60160, 60160, {7, 7, 6}},    {60161, 60161, {10, 10, 6}}, {60162, 60163, {7, 7, 5}},
    {60164, 60164, {12, 10, 8}},  {60171, 60172, {10, 10, 6}}, {60180, 60180, {8, 9, 8}},
    {60181, 60181, {8, 8, 8}},    {60182, 60182, {5, 4, 4}},   {60183, 60183, {7, 6, 6}},
    {60189, 60190, {11, 9, 8}},   {60191, 60192, {11, 10, 8}}, {60193, 60194, {12, 10, 9}},
    {60195, 60195, {16, 14, 12}}, {60196, 60196, {2, 2, 2}},   {60197, 60198, {6, 6, 4}},
    {60199, 60199, {12, 12, 9}},
};

}  // namespace

// Sizes must match exactly, so 15 gives -1. Code 60145 at size 14 reads column 1 and gives 6.
int32_t SymbolDesignWidth(CellCode code, int32_t size) {
  int column;
  switch (size) {
    case 16:
      column = 0;
      break;
    case 14:
      column = 1;
      break;
    case 12:
      column = 2;
      break;
    default:
      return -1;
  }
  // The glyphs built from the equals sign follow the font.
  int32_t width = -1;
  if (IsDoubleStruck(code)) width = BoldCharWidth(size, DoubleStruckLetter(code));
  if (code == 60184) width = NormalCharWidth(size, u'=') + 2;
  if (code >= 60185 && code <= 60188) width = NormalCharWidth(size, u'=');
  // Runs last, so a table row would override a width taken from the font.
  for (const SymbolRange& range : kSymbolWidths) {
    if (code >= range.first && code <= range.last) width = range.widths[column];
  }
  return width;
}

int32_t SymbolWidthTable(CellCode code, int32_t size) {
  const int32_t width = SymbolDesignWidth(code, size);
  // Checked before the bearings are added: -1 plus a bearing of 1 would be 0, which MeasureCell
  // would accept as a real width instead of keeping the cell's old one.
  if (width < 0) return -1;
  // A pixel of side bearing where the design inks its edge column.
  const SideBearing bearing = SymbolSideBearing(code, size, width);
  return width + bearing.left + bearing.right;
}

}  // namespace vellumite
