#pragma once
// A stand-in for the two mail servers, for the runs of the unit tests: the
// outgoing server keeps the letters it accepts, the incoming one serves a
// mailbox held in memory. A test scripts faults through the hooks, which may
// raise what a real client raises (TransportError, TransportCancelled).

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "transport/mail_link.h"
#include "transport/transport_error.h"

namespace vellumite::test {

struct ScriptedMailbox {
  struct Message {
    std::string id;
    std::string bytes;
    bool deleted = false;
  };
  std::vector<Message> messages;
};

class ScriptedLinks : public MailLinks {
 public:
  std::unique_ptr<SmtpLink> OpenSmtp(const ServerAccess& access, const ConnectionSettings& settings,
                                     const std::atomic<bool>& cancel) const override;
  std::unique_ptr<Pop3Link> OpenPop3(const ServerAccess& access, const ConnectionSettings& settings,
                                     const std::atomic<bool>& cancel) const override;

  // A settings record that runs against these servers.
  ConnectionSettings Settings() const {
    ConnectionSettings settings;
    settings.links = this;
    return settings;
  }

  // The state of both servers, shared by every link opened.
  struct State {
    std::mutex mutex;
    std::vector<ServerAccess> opened;    // every OpenSmtp/OpenPop3, in order
    std::vector<OutgoingMail> accepted;  // letters the outgoing server took
    size_t sendCalls = 0;                // Send calls, accepted or not
    // Called before a letter is taken (with the number of the call, from
    // 0); raising refuses it. `accept` set to false afterwards: the letter
    // is taken and then the hook's exception raised (a lost reply).
    std::function<void(const OutgoingMail& mail, size_t call, bool& accept)> onSend;
    ScriptedMailbox mailbox;
    std::function<void(uint32_t number)> onRetrieve;  // may raise
    std::vector<std::string> dialogue;
  };
  std::shared_ptr<State> state = std::make_shared<State>();
};

}  // namespace vellumite::test
