#pragma once
// The connection to an IMAP server under the session: a TCP socket to the
// account's host, TLS from the first byte or after STARTTLS (GnuTLS, the
// certificate verified against the system's store or the account's own
// certificate file, the host name or address checked), every wait given up
// within 100 ms when the cancel flag is raised and after the stall time when
// the server says nothing. It is handed to the IMAP library as the low layer
// of its stream, so the library parses the protocol and this file alone
// decides what is trusted.

#include <atomic>
#include <memory>
#include <string>

#include "transport/mail_servers.h"

struct _mailstream_low;

namespace vellumite {

class ImapConnection {
 public:
  // Connects to access.host:access.port (TransportError from the Socket
  // section when that fails; TransportCancelled when cancelled).
  ImapConnection(const ServerAccess& access, const ConnectionSettings& settings,
                 const std::atomic<bool>& cancel);
  ~ImapConnection();
  ImapConnection(const ImapConnection&) = delete;
  ImapConnection& operator=(const ImapConnection&) = delete;

  // Makes the connection secure: the handshake, then the verification of
  // the certificate (TLS section errors when either fails).
  void StartTls();
  bool Secure() const;
  // Waits until the server has sent something (true) or `milliseconds` have
  // passed (false); `wake` ends the wait early when it turns true.
  bool WaitReadable(int milliseconds, const std::atomic<bool>* wake) const;

  // A low stream for the IMAP library: its reads and writes go through this
  // connection, which must outlive it. Closing or freeing it does not close
  // the connection.
  _mailstream_low* NewLowStream();

  std::string ServerName() const;
  // Set when a read or write failed: what failed, for the error raised.
  const std::string& Failure() const;
  bool Cancelled() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vellumite
