#pragma once
// Names that become file names. Message names, folder names and the names of
// accounts and stores come from stored files (and so from whoever wrote them);
// each is checked before a path is built from it, so that no name reaches
// outside its directory.

#include <string>
#include <string_view>

#include "text/plain_name.h"

namespace vellumite {

// The five standard folders, in the order they open every folder list (their
// positions are Store::kOutbox to Store::kTrash).
inline constexpr std::u16string_view kStandardFolderNames[] = {u"outbox", u"inbox", u"sent", u"drafts",
                                                               u"trash"};
inline constexpr size_t kStandardFolderCount = 5;

// Decimal digits only, 1 to 10 of them: what the message counter hands out.
bool IsMessageName(std::u16string_view name);
// A decimal number from the folder counter or one of the standard names.
bool IsFolderName(std::u16string_view name);
// An account or store name: IsPlainName (text/plain_name.h).

// The decimal digits of a counter value.
std::u16string DecimalName(uint32_t number);

// A checked name as a path element (UTF-8).
std::string PathName(std::u16string_view name);

}  // namespace vellumite
