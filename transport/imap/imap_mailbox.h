#pragma once
// The IMAP sync (transport/imap/imap_sync.h) as the transport run's mailbox.

#include "transport/mailbox_sync.h"

namespace vellumite {

const MailboxSync& ImapMailbox();

}  // namespace vellumite
