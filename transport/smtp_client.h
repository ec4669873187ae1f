#pragma once
// The outgoing server over one libcurl transfer: every letter of a run goes
// over the same SMTP session.

#include "transport/curl_transfer.h"
#include "transport/mail_link.h"

namespace vellumite {

class SmtpClient : public SmtpLink {
 public:
  SmtpClient(const ServerAccess& access, const ConnectionSettings& settings, const std::atomic<bool>& cancel);
  std::string ServerName() const override { return transfer_.ServerName(); }
  void Send(const OutgoingMail& mail, const ByteProgress& progress) override;
  std::string Dialogue() const override { return transfer_.Dialogue(); }

 private:
  CurlTransfer transfer_;
};

}  // namespace vellumite
