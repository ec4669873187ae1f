#pragma once
// The outgoing server over one libcurl transfer: every letter of a run goes
// over the same SMTP session. A refusal names what was refused: the
// recipient, the sender, or the letter (over the server's size limit, or
// refused after its data); a connection lost after the letter's data and
// before the server's reply is told apart as unconfirmed.

#include <string>
#include <vector>

#include "transport/curl_transfer.h"
#include "transport/mail_link.h"
#include "transport/server_replies.h"

namespace vellumite {

// An address literal ("[192.0.2.7]", "[IPv6:...]") of the address this host
// reaches `host` from, for EHLO; "[127.0.0.1]" when it cannot be found.
std::string EhloName(const std::string& host, uint16_t port);

class SmtpClient : public SmtpLink {
 public:
  SmtpClient(const ServerAccess& access, const ConnectionSettings& settings, const std::atomic<bool>& cancel);
  std::string ServerName() const override { return transfer_.ServerName(); }
  void Send(const OutgoingMail& mail, const ByteProgress& progress) override;
  std::string Dialogue() const override { return transfer_.Dialogue(); }
  // What the server announced in its last EHLO reply.
  SmtpExtensions Extensions() const;

 private:
  // Raises the refusal the last command's reply tells of; returns when it
  // tells of none.
  void Refuse();

  CurlTransfer transfer_;
  std::string ehloName_;
  std::string lastCommand_, lastReply_;
  bool quitting_ = false;
  bool fresh_ = false;  // the last letter failed: the next one connects anew
  std::vector<std::string> ehloLines_;
};

}  // namespace vellumite
