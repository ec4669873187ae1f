#pragma once
// The Message-ID a letter is sent with: 128 random bits and the domain of
// the sender's address, made once and kept in the stored letter.

#include <string>
#include <string_view>

namespace vellumite {

// The domain of `mailbox` (after its last "@") reduced to letters, digits,
// "." and "-"; "vellumite.invalid" when nothing is left.
std::string MailDomainOf(std::string_view mailbox);

// "<32 hex digits>@<domain of ownAddress>", without angle brackets.
std::u16string NewMessageId(std::u16string_view ownAddress);

}  // namespace vellumite
