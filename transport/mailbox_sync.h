#pragma once
// The mailbox of an account whose incoming server speaks IMAP: the store is
// brought up to date with it instead of receiving over POP3. The transport
// run knows it only through this seam (the IMAP client is built on the
// transport, not the other way round); the program gives it through
// ConnectionSettings::mailbox.

#include <atomic>
#include <cstddef>

#include "platform/api/code_pages.h"
#include "transport/mail_servers.h"

namespace vellumite {

class Account;
class TransportHost;

class MailboxSync {
 public:
  virtual ~MailboxSync() = default;
  // One sync of the account's store with its mailbox (folders, marks, moves
  // and new messages both ways); the count of new messages. Called on the
  // run's thread, which touches the store only through host.RunOnOwner.
  // Raises TransportError or TransportCancelled.
  virtual size_t Sync(Account& account, const ServerAccess& access, TransportHost& host,
                      const ConnectionSettings& settings, const std::atomic<bool>& cancel,
                      CodePageConverter& converter) const = 0;
};

}  // namespace vellumite
