#pragma once
// The address book of a letter window: the contacts of the account's book,
// created, edited and removed here, and picked into the letter's To, Cc and
// Bcc lists; and the contact form opened from it.

#include <QWidget>
#include <optional>
#include <string>

#include "text/optional_text.h"

namespace vellumite {

class AddressRecord;
class Message;

// The letter's three recipient texts as the dialog left them.
struct RecipientTexts {
  std::u16string to;
  std::u16string cc;
  std::u16string bcc;
};

// Runs the address book of the book `bookName` (in `directory`, the program
// directory when empty) for the message, owned by `owner`. Confirmed: the
// message's To, Cc and Bcc are set from the lists and the message is saved;
// the texts are returned for the letter's header fields (the caller sends
// the message-changed notification). Cancelled: nothing. A book whose file
// is missing opens empty; its file is written when a contact is first saved.
std::optional<RecipientTexts> AddressBookDialog(QWidget* owner, Message& message, std::string_view bookName,
                                                const std::string& directory = {});

// The contact form for one record: true when confirmed (the record's 32
// texts are set and the book file written), false when cancelled (nothing
// changes).
bool ContactDialog(QWidget* owner, AddressRecord& record);

}  // namespace vellumite
