#include "addressbook/address_list.h"

#include <algorithm>

namespace vellumite {

void AppendAddress(AddressList& list, const Address& record) {
  if (!FormatAddress(record).empty()) list.Entries().push_back(record);
}

void AppendNameAndAddress(AddressList& list, OptionalText name, OptionalText address) {
  Address record;
  SetNameText(record, name);
  SetAddressText(record, address);
  AppendAddress(list, record);
}

void AppendParsed(AddressList& list, OptionalText text) {
  Address record;
  ParseAddress(record, text);
  AppendAddress(list, record);
}

void ParseAddressList(AddressList& list, OptionalText text) {
  list.entries_.clear();
  list.text_.clear();
  if (!text || text->empty()) return;
  const std::u16string_view s = *text;
  size_t start = 0;
  size_t i = 0;
  while (i < s.size()) {
    const char16_t c = s[i];
    if (c == u'(') {
      // A separator inside a comment does not cut (double quotes do not protect one).
      const size_t end = s.find(u')', i + 1);
      i = end == std::u16string_view::npos ? s.size() : end + 1;
      continue;
    }
    if (c == u',' || c == u';') {
      AppendParsed(list, s.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  AppendParsed(list, s.substr(start));
}

void AppendAddressList(AddressList& target, OptionalText text) {
  AddressList parsed;
  ParseAddressList(parsed, text);
  for (const Address& record : parsed.Entries()) AppendAddress(target, record);
}

void RemoveByKey(AddressList& list, OptionalText text) {
  Address probe;
  SetAddressText(probe, text);
  const std::u16string key = AddressKey(probe);
  std::vector<Address>& entries = list.Entries();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&key](const Address& entry) { return AddressKey(entry) == key; }),
                entries.end());
}

namespace {

template <typename Same>
void KeepFirst(std::vector<Address>& entries, Same same) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const Address& first = entries[i];  // erasing after i keeps it valid
    entries.erase(std::remove_if(entries.begin() + static_cast<ptrdiff_t>(i) + 1, entries.end(),
                                 [&](const Address& later) { return same(first, later); }),
                  entries.end());
  }
}

}  // namespace

void DeduplicateByKey(AddressList& list) {
  KeepFirst(list.Entries(), [](const Address& first, const Address& later) {
    return !AddressKey(first).empty() && AddressKey(first) == AddressKey(later);
  });
}

void DeduplicateByNameAndAddress(AddressList& list) {
  KeepFirst(list.Entries(), [](const Address& first, const Address& later) {
    return first.Name() == later.Name() && first.Mailbox() == later.Mailbox();
  });
}

const std::u16string& AddressListText(AddressList& list) {
  list.text_.clear();
  for (size_t i = 0; i < list.entries_.size(); ++i) {
    if (i > 0) list.text_ += u", ";
    list.text_ += FormatAddress(list.entries_[i]);
  }
  return list.text_;
}

}  // namespace vellumite
