#pragma once
// The code string of the selected cells (copy, cut, and moving a selection
// into a new structure).

#include <string>

#include "document/model/edit_context.h"

namespace vellumite {

// The codes of the selection, without a terminating 0 (the string carries its
// length). A selection of several cells inside one formula zone is wrapped in
// its own FormulaOpen .. FormulaClose; a selection over several lines carries
// the LineEnd codes of the lines it covers. Empty when nothing is selected.
// The selection is read as DeleteSelection would remove it (widened to whole
// structures), so what is copied is what a cut removes.
std::u16string CopySelectionCodes(const EditContext& ctx);

}  // namespace vellumite
