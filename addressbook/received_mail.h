#pragma once
// Which messages are mail someone sent: kept as they came, shown read-only.

#include <string_view>

namespace vellumite {

class Message;

// True for a message that came by receiving, and for one whose sender is
// not the account's own address (compared by mailbox, without the name and
// case-blind): a copy of received mail made before copies kept their kind
// is composed, yet still someone else's letter. A letter being written has
// no sender, or the own one. The message must be loaded.
bool IsReceivedMail(const Message& message, std::u16string_view ownAddress);

}  // namespace vellumite
