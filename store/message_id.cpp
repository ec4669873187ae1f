/*
 * Joins random hex digits to a domain filtered out of the sender's address, falling back to a
 * fixed name so that the part after "@" is never empty.
 */
#include "store/message_id.h"

#include <random>

#include "text/utf.h"

namespace vellumite {

std::string MailDomainOf(std::string_view mailbox) {
  const size_t at = mailbox.rfind('@');
  std::string domain;
  // Without an "@" the domain stays empty; otherwise bytes outside the set, such as spaces or
  // non-ASCII UTF-8, are dropped, so "a@b c.org" gives "bc.org".
  if (at != std::string_view::npos)
    for (char c : mailbox.substr(at + 1))
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
        domain += c;
  return domain.empty() ? "vellumite.invalid" : domain;
}

std::u16string NewMessageId(std::u16string_view ownAddress) {
  // One device per thread, so concurrent callers share no state and need no lock.
  static thread_local std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    // Only the low 8 bits of a draw are kept; 0x0A becomes "0a", so the length is fixed.
    const unsigned value = device() & 0xFFu;
    id += kHex[value >> 4];
    id += kHex[value & 15];
  }
  std::string address = Utf16ToUtf8(ownAddress);
  // An address written "Name <box@domain>" gives the domain inside the brackets.
  if (const size_t close = address.rfind('>'); close != std::string::npos) address.resize(close);
  return Utf8ToUtf16(id + "@" + MailDomainOf(address));
}

}  // namespace vellumite
