/*
 * Cuts a header text into addresses, filters them and joins them back into one text. Additions
 * made here all end in AppendAddress, which drops an address with no text form. Removal and
 * deduplication by key compare the key cached in each entry, so a mailbox with comments or quoted
 * parts equals the same one without them.
 */
#include "addressbook/address_list.h"

#include <algorithm>
#include <unordered_set>

namespace vellumite {

void AppendAddress(AddressList& list, const Address& record) {
  // Formatting first also fills the record's cached text, which the stored copy then carries
  // along.
  if (!FormatAddress(record).empty()) list.Entries().push_back(record);
}

void AppendNameAndAddress(AddressList& list, OptionalTextView name, OptionalTextView address) {
  Address record;
  SetNameText(record, name);
  SetAddressText(record, address);
  AppendAddress(list, record);
}

void AppendParsed(AddressList& list, OptionalTextView text) {
  Address record;
  ParseAddress(record, text);
  AppendAddress(list, record);
}

void ParseAddressList(AddressList& list, OptionalTextView text) {
  list.entries_.clear();
  list.text_.clear();
  if (!text || text->empty()) return;
  const std::u16string_view s = *text;
  size_t start = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    if (c == u'(') {
      // A separator inside a comment does not cut.
      const size_t end = s.find(u')', i + 1);
      i = end == std::u16string_view::npos ? s.size() : end + 1;
      continue;
    }
    if (c == u'"') {
      // Nor one inside a closed quoted name ("Doe, Ann" <ann@x.org>), which
      // the address book itself writes; an unclosed quote protects nothing.
      const size_t end = s.find(u'"', i + 1);
      if (end != std::u16string_view::npos) {
        i = end + 1;
        continue;
      }
    }
    if (c == u',' || c == u';') {
      AppendParsed(list, s.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  AppendParsed(list, s.substr(start));
}

void AppendAddressList(AddressList& target, OptionalTextView text) {
  // A separate list is needed because parsing clears the list it fills.
  AddressList parsed;
  ParseAddressList(parsed, text);
  for (const Address& record : parsed.Entries()) AppendAddress(target, record);
}

// An absent or empty text has an empty key, so it removes the entries that have no mailbox.
void RemoveByKey(AddressList& list, OptionalTextView text) {
  Address probe;
  SetAddressText(probe, text);
  const std::u16string key = AddressKey(probe);
  std::vector<Address>& entries = list.Entries();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&key](const Address& entry) { return AddressKey(entry) == key; }),
                entries.end());
}

namespace {

// Keeps, in order, the entries for which `keep` answers true; `keep` sees
// every entry once, first to last.
template <typename Keep>
void KeepIf(std::vector<Address>& entries, Keep keep) {
  // `kept` never exceeds `i`, so a move only overwrites a slot already judged. For A, B, A it ends
  // at 2 and the resize drops the third.
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!keep(entries[i])) continue;
    if (kept != i) entries[kept] = std::move(entries[i]);
    ++kept;
  }
  entries.resize(kept);
}

}  // namespace

void DeduplicateByKey(AddressList& list) {
  std::unordered_set<std::u16string> seen;
  KeepIf(list.Entries(), [&seen](const Address& entry) {
    const std::u16string& key = AddressKey(entry);
    // Entries without a key are kept, since they have no mailbox to compare. The set holds copies
    // of keys, as the entries themselves may be moved.
    return key.empty() || seen.insert(key).second;
  });
}

void DeduplicateByNameAndAddress(AddressList& list) {
  // Absent and empty differ, so each part is tagged with its presence.
  std::unordered_set<std::u16string> seen;
  KeepIf(list.Entries(), [&seen](const Address& entry) {
    std::u16string both;
    for (const std::optional<std::u16string>* part : {&entry.Name(), &entry.Mailbox()}) {
      // An absent part gives "-" and an empty one "+", each closed by U+0000. The setters drop
      // U+0000 from both parts, so name "a" with mailbox "bc" cannot look like "ab" with "c".
      both.push_back(*part ? u'+' : u'-');
      if (*part) both += **part;
      both.push_back(u'\0');
    }
    return seen.insert(std::move(both)).second;
  });
}

// Rebuilt on each call, because Entries() hands out the vector for changes the list does not see.
const std::u16string& AddressListText(AddressList& list) {
  list.text_.clear();
  for (size_t i = 0; i < list.entries_.size(); ++i) {
    if (i > 0) list.text_ += u", ";
    list.text_ += FormatAddress(list.entries_[i]);
  }
  return list.text_;
}

}  // namespace vellumite
