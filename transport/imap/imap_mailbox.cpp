#include "transport/imap/imap_mailbox.h"

#include "transport/imap/imap_sync.h"
#include "transport/transport_run.h"

namespace vellumite {
namespace {

class ImapMailboxSync : public MailboxSync {
 public:
  size_t Sync(Account& account, const ServerAccess& access, TransportHost& host,
              const ConnectionSettings& settings, const std::atomic<bool>& cancel,
              CodePageConverter& converter) const override {
    // The sync reads and writes the store between its commands, so it runs
    // where the store lives.
    size_t received = 0;
    host.RunOnOwner([&] {
      ImapSync sync(account, access, settings, cancel, converter);
      received = sync.Sync().headers;
    });
    return received;
  }
};

}  // namespace

const MailboxSync& ImapMailbox() {
  static const ImapMailboxSync mailbox;
  return mailbox;
}

}  // namespace vellumite
