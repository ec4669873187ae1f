#pragma once
// Sending the outbox and receiving new mail for one account, as one run off
// the window's thread. The store, the account and the painting of formulas
// are touched only through the host's RunOnOwner (the thread that owns
// them); the network and the parsing of mail happen on the run's own thread.
//
// Sending: every message of the outbox, each moved to the sent folder as soon
// as the server has accepted it, so a run cut short leaves exactly the
// unsent messages in the outbox. A letter keeps its Message-ID through every
// sending. A letter the server refuses (a recipient, its size, its data)
// stays in the outbox with the reason, and the run goes on with the next.
// Receiving for an account whose incoming server is IMAP: one sync of the
// store with the mailbox (transport/mailbox_sync.h). Otherwise (POP3):
// Receiving: every message of the POP3 mailbox whose unique id has not been
// seen, stored in the inbox as unread, exactly once: a message cut short is
// an error, and its id is remembered (transport/received_ids.h) only once it
// is stored whole and synced. Messages stay on the server.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/code_pages.h"
#include "transport/mail_servers.h"

namespace vellumite {

class Account;

enum class TransportTask { Send, Receive, Deliver };

struct TransportProgress {
  enum class Stage { Connecting, Sending, Receiving, Finished };
  Stage stage = Stage::Connecting;
  size_t index = 0;  // the message under way, from 1
  size_t count = 0;  // messages of this stage
  uint64_t bytesDone = 0;
  uint64_t bytesTotal = 0;
};

// A letter the outgoing server refused; it stays in the outbox with the
// reason (Message::SendFailure).
struct RefusedLetter {
  std::u16string name;  // of the message in the store
  std::u16string subject;
  std::u16string reason;  // "address: server reply", or the reply alone
  int number = 0;         // smtp_error
};

struct TransportResult {
  size_t sent = 0;
  size_t received = 0;
  bool cancelled = false;
  // TransportError or a store error; null when all went well. When letters
  // were refused and nothing else failed, the first refusal naming them all.
  std::exception_ptr error;
  std::vector<RefusedLetter> refused;
  // The server dialogue of a run that failed, without the password.
  std::string dialogue;
};

class TransportHost {
 public:
  virtual ~TransportHost() = default;
  // Runs `work` on the owner's thread and returns when it has run; an
  // exception of `work` passes out of this call.
  virtual void RunOnOwner(const std::function<void()>& work) = 0;
  // Asked on the owner's thread when the account does not remember the
  // password: the password, or nothing when the user declined. `user` holds
  // the account's user name and may be changed for this run.
  virtual std::optional<std::u16string> AskPassword(bool outgoing, std::u16string& user) = 0;
  // From the run's thread; cheap, and never touches the store.
  virtual void Progress(const TransportProgress& progress) = 0;
};

// The account's server as stored: host, port (the protocol's for the
// security when none is set), user, security and, when remembered, the
// password (`remembered` tells; an empty one remembered was lost). Called
// where the account lives.
ServerAccess StoredAccess(const Account& account, bool outgoing, bool imap, bool& remembered);

// Runs the task on the calling thread until it is done, fails or `cancel` is
// raised. Never raises; what went wrong is in the result.
TransportResult RunTransport(TransportTask task, Account& account, TransportHost& host,
                             const ConnectionSettings& settings, const std::atomic<bool>& cancel,
                             CodePageConverter& converter);

// One run on a thread of its own. `finished` is called on that thread at the
// end, with the result.
class TransportWorker {
 public:
  TransportWorker() = default;
  ~TransportWorker();  // cancels and waits
  TransportWorker(const TransportWorker&) = delete;
  TransportWorker& operator=(const TransportWorker&) = delete;

  void Start(TransportTask task, Account& account, TransportHost& host, const ConnectionSettings& settings,
             CodePageConverter& converter, std::function<void(const TransportResult&)> finished);
  bool Running() const { return thread_.joinable() && !done_.load(); }
  // Asks the run to stop; a network wait is given up within 100 ms.
  void Cancel() { cancel_.store(true); }
  // Waits for the end of the run (call only off the owner's thread, or once
  // the run has finished, since the run may wait on the owner).
  void Join();

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
};

}  // namespace vellumite
