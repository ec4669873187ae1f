#pragma once
// What the two mail servers of an account are reached with: where they are,
// who logs in, and how the connection is made. Each server's connection
// security is the account's choice (store/server_settings.h); by default both
// use TLS: implicit on the ports 465 and 995, STARTTLS on any other. The
// server's certificate is always verified (against the system's store, or
// the certificate file given for that server). Only a server on the loopback
// address may be used without TLS; anywhere else a server that offers no TLS
// is refused before any password is sent. How they are spoken to is in
// mail_link.h.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "store/server_settings.h"

namespace vellumite {

class MailLinks;
class MailboxSync;

struct ServerAccess {
  std::string host;
  uint16_t port = 0;
  std::string user;
  std::string password;
  bool logIn = true;  // SMTP authentication; POP3 always logs in
  ConnectionSecurity security = ConnectionSecurity::Automatic;
  std::string certificateFile;  // trusted for this server; empty: the settings' file
};

// Whether the connection starts with TLS, asks for STARTTLS (required, or
// only when offered), or stays plain, as `access` says; a plain connection is
// allowed to the loopback address only.
enum class TlsUse { Implicit, Required, WhenOffered, None };
TlsUse TlsUseOf(const ServerAccess& access, bool smtp);

struct ConnectionSettings {
  std::string caFile;  // empty: the system's certificate store
  long connectTimeoutSeconds = 30;
  long stallSeconds = 60;            // no byte for this long ends the connection
  const MailLinks* links = nullptr;  // null: the real servers over libcurl
  // The IMAP client, for an account whose incoming server is IMAP
  // (transport/mailbox_sync.h); null: such an account is refused.
  const MailboxSync* mailbox = nullptr;
};

class TransportCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// True for "localhost" and the addresses 127.0.0.0/8 and ::1.
bool IsLoopbackHost(const std::string& host);
// True for a host name or address that can stand in a URL as it is.
bool IsPlainHostName(const std::string& host);
// An internationalised domain name (UTF-8) as the DNS knows it: its A-labels
// by IDNA 2008 (libidn2); a name in ASCII as it is; nothing for a name that
// IDNA refuses.
std::optional<std::string> AsciiDomain(const std::string& name);

// Called with bytes done and bytes expected (0 when unknown).
using ByteProgress = std::function<void(uint64_t done, uint64_t total)>;

}  // namespace vellumite
