#pragma once
// Names that become file names. Message names, folder names and the names of
// accounts and stores come from stored files (and so from whoever wrote them);
// each is checked before a path is built from it, so that no name reaches
// outside its directory.

#include <string>
#include <string_view>

namespace vellumite {

// The five standard folders, in the order they open every folder list.
inline constexpr std::u16string_view kStandardFolderNames[] = {u"outbox", u"inbox", u"sent", u"drafts",
                                                               u"trash"};
inline constexpr size_t kStandardFolderCount = 5;
inline constexpr size_t kOutboxIndex = 0;
inline constexpr size_t kInboxIndex = 1;
inline constexpr size_t kSentIndex = 2;
inline constexpr size_t kDraftsIndex = 3;
inline constexpr size_t kTrashIndex = 4;

// Decimal digits only, 1 to 10 of them: what the message counter hands out.
bool IsMessageName(std::u16string_view name);
// A decimal number from the folder counter or one of the standard names.
bool IsFolderName(std::u16string_view name);
// An account or store name: not empty, not "." or "..", no "/", "\", "..",
// NUL or other control character.
bool IsPlainName(std::u16string_view name);

// The decimal digits of a counter value.
std::u16string DecimalName(uint32_t number);

// A checked name as a path element (UTF-8).
std::string PathName(std::u16string_view name);

}  // namespace vellumite
