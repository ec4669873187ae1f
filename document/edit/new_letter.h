#pragma once
// A new, empty letter in an edit context.

#include <cstdint>
#include <string_view>

#include "document/model/edit_context.h"

namespace vellumite {

// Replaces the context's document by an empty letter (one line holding its
// LineEnd), cursor at (0, 0), empty undo history and no selection, laid out
// and wrapped for the view size.
void NewLetter(EditContext& ctx, int32_t viewWidth, int32_t viewHeight);

// Shows a stored letter: loads the codes (repairing them), lays out every
// line and wraps the rows for the view; the cursor goes to (0, 0) and the
// letter counts as unmodified.
void ShowCodeString(EditContext& ctx, std::u16string_view codes, int32_t viewWidth, int32_t viewHeight);

}  // namespace vellumite
