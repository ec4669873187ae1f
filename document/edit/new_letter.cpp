/*
 * Replaces the content of an edit context with an empty letter or with one loaded from codes. Both
 * ways run inside RunLetterChange and keep one order: fill the document, lay out its lines, set
 * the view size, wrap the rows. WrapRows comes last because it needs the laid-out cells and the
 * new size.
 */
#include "document/edit/new_letter.h"

#include <memory>

#include "document/model/code_string.h"
#include "document/model/primitives.h"
#include "render/layout.h"

namespace vellumite {
namespace {

void StartNewLetter(EditContext& ctx, int32_t viewWidth, int32_t viewHeight) {
  auto doc = std::make_unique<Document>();
  InsertLine(*doc, 0);
  InsertCell(*doc, 0, 0, MakeLineEndCell());
  // Cleared after the two insertions, so building the empty letter cannot be undone.
  ClearHistory(*doc);
  ctx.document = std::move(doc);
  ctx.SetCursor(0, 0);
  LayoutLine(ctx.Doc(), 0);
  ctx.viewWidth = viewWidth;
  ctx.viewHeight = viewHeight;
  WrapRows(ctx);
  ctx.modified = false;
}

void ShowLetter(EditContext& ctx, std::u16string_view codes, int32_t viewWidth, int32_t viewHeight) {
  // An existing document object is reused and loaded anew.
  if (!ctx.document) ctx.document = std::make_unique<Document>();
  LoadCodeString(ctx.Doc(), codes);
  LayoutLines(ctx.Doc());
  ctx.SetCursor(0, 0);
  ctx.viewWidth = viewWidth;
  ctx.viewHeight = viewHeight;
  WrapRows(ctx);
  ctx.modified = false;
}

}  // namespace

// The whole letter is new: every line counts as changed.
void NewLetter(EditContext& ctx, int32_t viewWidth, int32_t viewHeight) {
  RunLetterChange(ctx, [&] { StartNewLetter(ctx, viewWidth, viewHeight); });
}

void ShowCodeString(EditContext& ctx, std::u16string_view codes, int32_t viewWidth, int32_t viewHeight) {
  RunLetterChange(ctx, [&] { ShowLetter(ctx, codes, viewWidth, viewHeight); });
}

}  // namespace vellumite
