#pragma once
// A list of addresses read from, and written back to, one header text
// ("To:", "Cc:", ...): addresses separated by "," or ";" outside comments.

#include <string>
#include <vector>

#include "addressbook/address.h"

namespace vellumite {

class AddressList {
 public:
  const std::vector<Address>& Entries() const { return entries_; }
  std::vector<Address>& Entries() { return entries_; }
  size_t Size() const { return entries_.size(); }
  const Address& operator[](size_t i) const { return entries_[i]; }

 private:
  friend const std::u16string& AddressListText(AddressList& list);
  friend void ParseAddressList(AddressList& list, OptionalTextView text);

  std::vector<Address> entries_;
  std::u16string text_;  // cache of AddressListText
};

// Appends a copy of `record` when its text form is not empty.
void AppendAddress(AddressList& list, const Address& record);
// Builds an address from a name and a mailbox text and appends it as above.
void AppendNameAndAddress(AddressList& list, OptionalTextView name, OptionalTextView address);
// Parses one address text and appends it as above.
void AppendParsed(AddressList& list, OptionalTextView text);
// Replaces the list by the addresses of a header text (empty pieces dropped).
void ParseAddressList(AddressList& list, OptionalTextView text);
// Parses a header text and appends copies of its addresses to `target`.
void AppendAddressList(AddressList& target, OptionalTextView text);
// Removes every entry whose key equals the key of the mailbox text.
void RemoveByKey(AddressList& list, OptionalTextView text);
// Keeps the first entry of every non-empty key.
void DeduplicateByKey(AddressList& list);
// Keeps the first entry of every pair of name and mailbox.
void DeduplicateByNameAndAddress(AddressList& list);
// The text forms of all entries joined by ", "; kept until the next call.
const std::u16string& AddressListText(AddressList& list);

}  // namespace vellumite
