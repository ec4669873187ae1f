/*
 * Puts the libcurl clients behind the SmtpLink and Pop3Link interfaces. LinksOf picks the factory,
 * the one in the settings or the shared default, and each open call gives the caller a new client
 * to own.
 */
#include "transport/mail_link.h"

#include "transport/pop3_client.h"
#include "transport/smtp_client.h"

namespace vellumite {
namespace {

class CurlLinks : public MailLinks {
 public:
  std::unique_ptr<SmtpLink> OpenSmtp(const ServerAccess& access, const ConnectionSettings& settings,
                                     const std::atomic<bool>& cancel) const override {
    return std::make_unique<SmtpClient>(access, settings, cancel);
  }
  std::unique_ptr<Pop3Link> OpenPop3(const ServerAccess& access, const ConnectionSettings& settings,
                                     const std::atomic<bool>& cancel) const override {
    return std::make_unique<Pop3Client>(access, settings, cancel);
  }
};

}  // namespace

const MailLinks& CurlMailLinks() {
  // Built on first use; it has no state, so one instance serves every caller.
  static const CurlLinks links;
  return links;
}

const MailLinks& LinksOf(const ConnectionSettings& settings) {
  return settings.links != nullptr ? *settings.links : CurlMailLinks();
}

}  // namespace vellumite
