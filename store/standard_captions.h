#pragma once
// The captions of the five standard folders, from the language file
// (section "ShellWnd").

#include <string>

namespace vellumite {

// The caption of standard folder `index` (0 outbox .. 4 trash); "" when the
// language file lacks its key.
std::u16string StandardFolderCaption(size_t index);

}  // namespace vellumite
