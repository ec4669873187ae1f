// Any run of 16-bit units, loaded or put into a line as it stands, is laid
// out, relaid out after an insertion and a removal, and wrapped at a few view
// widths without a fault; rows always cover every line.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/model/code_string.h"
#include "document/model/edit_context.h"
#include "platform/fake/fixed_font_source.h"
#include "render/layout.h"
#include "render/metrics.h"

namespace {

using namespace vellumite;

void WrapAtSomeWidths(EditContext& ctx) {
  for (const int32_t width : {0, 37, 600}) {
    ctx.viewWidth = width;
    WrapRows(ctx);
    if (ctx.rows.size() < ctx.Doc().LineCount()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FixedFontSource font;
  static ScopedFontSource scoped(font);
  std::u16string codes(size / 2, u'\0');
  if (!codes.empty()) std::memcpy(codes.data(), data, codes.size() * 2);

  EditContext ctx;
  ctx.document = std::make_unique<Document>();
  LoadCodeString(ctx.Doc(), codes);
  LayoutLines(ctx.Doc());
  WrapAtSomeWidths(ctx);

  // The same units in one line past the loader's repairs.
  Document& doc = ctx.Doc();
  doc.lines.assign(1, Line{});
  std::vector<Cell>& cells = doc.lines[0].cells;
  for (const char16_t unit : codes) {
    if (unit != 0 && unit != LineEnd) cells.push_back(MakeCodeCell(unit));
  }
  cells.push_back(MakeLineEndCell());
  LayoutLines(doc);
  WrapAtSomeWidths(ctx);
  const int32_t count = static_cast<int32_t>(cells.size());
  const int32_t at = size > 0 ? data[0] % count : 0;
  RelayoutAfterInsert(doc, 0, at, 1 + (size > 1 ? data[1] % 4 : 0));
  if (at + 1 < count) {
    cells.erase(cells.begin() + at);
    RelayoutAfterInsert(doc, 0, at, 0);
  }
  WrapAtSomeWidths(ctx);
  return 0;
}
