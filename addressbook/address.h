#pragma once
// One address of a header field: a display name and a mailbox text (which may
// still hold comments in parentheses), with the cached comparison key and text
// form. Texts from outside are taken as they come; unbalanced parentheses,
// quotes and angle brackets run to the end of the text. A U+0000 in a text
// given to these operations is dropped.

#include <optional>
#include <string>
#include <string_view>

#include "text/optional_text.h"

namespace vellumite {

class Address {
 public:
  Address() = default;

  const std::optional<std::u16string>& Name() const { return name_; }
  const std::optional<std::u16string>& Mailbox() const { return address_; }

 private:
  friend void SetAddressText(Address& record, OptionalTextView text);
  friend void SetNameText(Address& record, OptionalTextView text);
  friend void ParseAddress(Address& record, OptionalTextView text);
  friend const std::u16string& AddressKey(const Address& record);
  friend const std::u16string& FormatAddress(const Address& record);

  mutable std::optional<std::u16string> formatted_;  // cache of FormatAddress
  std::optional<std::u16string> name_;
  std::optional<std::u16string> address_;
  mutable std::optional<std::u16string> key_;  // cache of AddressKey
};

// The mailbox part from a text: leading blanks and one "<" skipped, copied up
// to a ">" (comments copied whole, even when they hold one), trailing blanks
// trimmed when no ">" ended it. An absent text gives an empty mailbox.
void SetAddressText(Address& record, OptionalTextView text);
// The display name from a text, the same way with double quotes as delimiters.
void SetNameText(Address& record, OptionalTextView text);
// Splits a whole address text ("name" <mailbox>, name mailbox, mailbox alone,
// or a name alone) into name and mailbox.
void ParseAddress(Address& record, OptionalTextView text);
// The mailbox without comments and quoted parts; computed once per mailbox.
const std::u16string& AddressKey(const Address& record);
// The mailbox alone when there is no name, else the quoted name followed by
// " <mailbox>" when there is a mailbox; computed once per name and mailbox.
const std::u16string& FormatAddress(const Address& record);
// True when the mailbox can be used: exactly one "@" in the key, a "." after
// the key's first character, and no control character anywhere.
bool IsValidAddress(const Address& record);

}  // namespace vellumite
