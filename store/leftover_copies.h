#pragma once
// What interrupted safe writes leave in a store directory: the copy P + "t"
// of a write whose rename never came, or P + "p" of an older form of the
// procedure. They are tidied away when the store is opened, after each
// stored file that is missing has been recovered from its copy.

#include <string>
#include <string_view>

namespace vellumite {

// For every regular file in `directory` (ending in "/") named after a stored
// file of the store `storeName` plus "t" or "p" (a message N.fpm, a folder
// index F.fpf, the folder list S.fdb): the stored file is first recovered
// from its copy when it is missing and the copy passes the header check
// (RecoverStoredFile), then what copy is left is deleted. Nothing else is
// touched: no other names, no links, no folders (attachment folders keep
// their files). Answers how many copies were deleted.
size_t RemoveLeftoverCopies(const std::string& directory, std::u16string_view storeName);

}  // namespace vellumite
