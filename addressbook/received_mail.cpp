/*
 * Tells a letter being written from mail someone sent, first by the message's kind and then by
 * comparing the sender's mailbox key with the account's.
 */
#include "addressbook/received_mail.h"

#include <algorithm>

#include "addressbook/address.h"
#include "store/message.h"

namespace vellumite {
namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool SameMailbox(std::u16string_view a, std::u16string_view b) {
  return std::ranges::equal(a, b, [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

std::u16string MailboxOf(std::u16string_view text) {
  Address address;
  ParseAddress(address, text);
  return AddressKey(address);
}

}  // namespace

bool IsReceivedMail(const Message& message, std::u16string_view ownAddress) {
  if (!message.Composed()) return true;
  const OptionalText& from = message.From();
  // A sender without a mailbox would otherwise differ from the own address and make the draft
  // count as received.
  if (!from || MailboxOf(*from).empty()) return false;
  return !SameMailbox(MailboxOf(*from), MailboxOf(ownAddress));
}

}  // namespace vellumite
