#pragma once
// What a run needs of the two servers of an account, apart from how it is
// spoken: the outgoing server takes letters; the incoming one lists, gives
// and deletes messages. The real clients speak SMTP and POP3 over libcurl
// (smtp_client.h, pop3_client.h); the unit tests give a scripted stand-in
// through ConnectionSettings::links.
//
// Every call raises TransportError naming the server, or TransportCancelled
// when the cancel flag was raised meanwhile.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "transport/mail_servers.h"
#include "transport/mime_compose.h"

namespace vellumite {

class SmtpLink {
 public:
  virtual ~SmtpLink() = default;
  // "host:port", as errors name the server.
  virtual std::string ServerName() const = 0;
  // One letter to its envelope's recipients; returns when the server has
  // accepted it.
  virtual void Send(const OutgoingMail& mail, const ByteProgress& progress) = 0;
  // The commands and replies so far, the password left out.
  virtual std::string Dialogue() const = 0;
};

class Pop3Link {
 public:
  virtual ~Pop3Link() = default;
  virtual std::string ServerName() const = 0;
  // The message numbers and unique ids of the mailbox (UIDL).
  virtual std::vector<std::pair<uint32_t, std::string>> UniqueIds() = 0;
  // The message numbers and sizes in octets (LIST).
  virtual std::vector<std::pair<uint32_t, uint64_t>> Sizes() = 0;
  // Message `number` into the file `path` (created or truncated); the number
  // of bytes written.
  virtual uint64_t Retrieve(uint32_t number, const std::string& path, const ByteProgress& progress) = 0;
  // Marks message `number` deleted; the server removes it when the session
  // ends with QUIT, that is when the link is destroyed after no failure.
  virtual void Delete(uint32_t number) = 0;
  virtual std::string Dialogue() const = 0;
};

class MailLinks {
 public:
  virtual ~MailLinks() = default;
  virtual std::unique_ptr<SmtpLink> OpenSmtp(const ServerAccess& access, const ConnectionSettings& settings,
                                             const std::atomic<bool>& cancel) const = 0;
  virtual std::unique_ptr<Pop3Link> OpenPop3(const ServerAccess& access, const ConnectionSettings& settings,
                                             const std::atomic<bool>& cancel) const = 0;
};

// The real servers, over libcurl.
const MailLinks& CurlMailLinks();
// settings.links, or the real servers when it is not set.
const MailLinks& LinksOf(const ConnectionSettings& settings);

}  // namespace vellumite
