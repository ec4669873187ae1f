#pragma once
// What the two mail servers of an account are reached with: where they are,
// who logs in, and how the connection is made. Both use TLS: implicit on the
// ports 465 and 995, STARTTLS on any other, with the server's certificate
// verified (against the system's store, or the certificate file of the
// settings). Only a server on the loopback address may be used without TLS;
// anywhere else a server that offers no TLS is refused before any password
// is sent. How they are spoken to is in mail_link.h.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace vellumite {

class MailLinks;

struct ServerAccess {
  std::string host;
  uint16_t port = 0;
  std::string user;
  std::string password;
  bool logIn = true;  // SMTP authentication; POP3 always logs in
};

struct ConnectionSettings {
  std::string caFile;  // empty: the system's certificate store
  long connectTimeoutSeconds = 30;
  long stallSeconds = 60;            // no byte for this long ends the connection
  const MailLinks* links = nullptr;  // null: the real servers over libcurl
};

class TransportCancelled : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

// True for "localhost" and the addresses 127.0.0.0/8 and ::1.
bool IsLoopbackHost(const std::string& host);
// True for a host name or address that can stand in a URL as it is.
bool IsPlainHostName(const std::string& host);

// Called with bytes done and bytes expected (0 when unknown).
using ByteProgress = std::function<void(uint64_t done, uint64_t total)>;

}  // namespace vellumite
