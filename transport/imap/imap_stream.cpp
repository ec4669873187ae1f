/*
 * Opens a non-blocking TCP socket, can put a GnuTLS session on top of it, and offers the result to
 * libetpan as a low stream. The constructor connects, StartTls may then add the session, and
 * NewLowStream hands out a driver whose callbacks reach the shared State through the stream's data
 * pointer. Read, Write, the connect and the handshake wait in State::Wait, which polls in short
 * steps so that the cancel flag and the time limit are noticed. What went wrong stays in State as
 * text, where Failure reads it.
 */
#include "transport/imap/imap_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <libetpan/libetpan.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "transport/transport_error.h"

namespace vellumite {

// Owns the socket, the TLS session and the credentials, but only borrows the cancel flag, which
// must outlive the connection. A null tls means plain text and a negative fd means no socket.
struct ImapConnection::State {
  ServerAccess access;
  ConnectionSettings settings;
  const std::atomic<bool>* cancel = nullptr;
  int fd = -1;
  gnutls_session_t tls = nullptr;
  gnutls_certificate_credentials_t credentials = nullptr;
  std::string failure;
  bool cancelled = false;

  // The session goes first, while the socket that carries its closing alert is still open, then
  // the credentials it uses, then the socket. GNUTLS_SHUT_WR does not wait for the server's
  // answer.
  ~State() {
    if (tls != nullptr) {
      gnutls_bye(tls, GNUTLS_SHUT_WR);
      gnutls_deinit(tls);
    }
    if (credentials != nullptr) gnutls_certificate_free_credentials(credentials);
    if (fd >= 0) ::close(fd);
  }

  std::string Server() const { return access.host + ":" + std::to_string(access.port); }

  // Waits for `events` on the socket in steps of 100 ms: true when ready,
  // false when cancelled or the stall time passed (failure says which).
  bool Wait(short events) {
    // The limit starts anew with each call, so it bounds one silence and not a whole transfer:
    // with 60 s, a body that brings some bytes every 50 s does not hit it.
    const auto stall = std::chrono::steady_clock::now() + std::chrono::seconds(settings.stallSeconds);
    for (;;) {
      if (cancel->load()) {
        cancelled = true;
        failure = "cancelled";
        return false;
      }
      pollfd p{fd, events, 0};
      const int n = ::poll(&p, 1, 100);
      // An error or a hang-up also makes poll return above 0; the read, write or SO_ERROR query
      // that follows finds out which it was.
      if (n > 0) return true;
      if (n < 0 && errno != EINTR) {
        failure = std::string("poll: ") + std::strerror(errno);
        return false;
      }
      if (std::chrono::steady_clock::now() > stall) {
        failure = "the server said nothing for " + std::to_string(settings.stallSeconds) + " s";
        return false;
      }
    }
  }

  ssize_t Read(void* data, size_t size) {
    for (;;) {
      // GnuTLS may hold decrypted bytes of a record already taken off the socket, and poll cannot
      // see them. A 16 KB record read in pieces of 4 KB leaves 12 KB that would otherwise wait for
      // new traffic.
      if (tls != nullptr && gnutls_record_check_pending(tls) > 0) {
        const ssize_t n = gnutls_record_recv(tls, data, size);
        if (n >= 0) return n;
      }
      if (!Wait(POLLIN)) return -1;
      if (tls != nullptr) {
        const ssize_t n = gnutls_record_recv(tls, data, size);
        // A readable socket may hold just part of a record, or one without application data, so
        // the loop goes back to waiting.
        if (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED) continue;
        if (n < 0) failure = std::string("TLS read: ") + gnutls_strerror(static_cast<int>(n));
        if (n == 0) failure = "the server closed the connection";
        return n < 0 ? -1 : n;
      }
      const ssize_t n = ::recv(fd, data, size, 0);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n < 0) failure = std::string("read: ") + std::strerror(errno);
      if (n == 0) failure = "the server closed the connection";
      return n;
    }
  }

  ssize_t Write(const void* data, size_t size) {
    for (;;) {
      if (!Wait(POLLOUT)) return -1;
      // Either call may take only part of the data; the count goes back to the caller.
      // MSG_NOSIGNAL makes a closed connection an error instead of a SIGPIPE.
      const ssize_t n =
          tls != nullptr ? gnutls_record_send(tls, data, size) : ::send(fd, data, size, MSG_NOSIGNAL);
      // GnuTLS may have sent part of the record and must be called again with the same data and
      // size, which the loop does.
      if (tls != nullptr && (n == GNUTLS_E_AGAIN || n == GNUTLS_E_INTERRUPTED)) continue;
      if (tls == nullptr && n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n < 0)
        failure = tls != nullptr ? std::string("TLS write: ") + gnutls_strerror(static_cast<int>(n))
                                 : std::string("write: ") + std::strerror(errno);
      return n < 0 ? -1 : n;
    }
  }
};

namespace {

// A raised cancel flag goes before the error, since a cancelled wait also looks like a failed
// connect.
[[noreturn]] void RaiseSocket(const ImapConnection::State& state, int number, const std::string& detail) {
  if (state.cancel->load()) throw TransportCancelled();
  throw TransportError(TransportSection::Socket, number, state.Server(), detail);
}

ImapConnection::State& StateOf(mailstream_low* low) {
  return *static_cast<ImapConnection::State*>(low->data);
}

ssize_t LowRead(mailstream_low* low, void* data, size_t size) { return StateOf(low).Read(data, size); }
ssize_t LowWrite(mailstream_low* low, const void* data, size_t size) {
  return StateOf(low).Write(data, size);
}
// Closing does nothing, as the socket belongs to State, whose destructor closes it after the TLS
// goodbye.
int LowClose(mailstream_low*) { return 0; }
int LowFd(mailstream_low* low) { return StateOf(low).fd; }
void LowFree(mailstream_low* low) { std::free(low); }
void LowCancel(mailstream_low* low) { StateOf(low).cancelled = true; }
struct mailstream_cancel* LowGetCancel(mailstream_low*) {
  return nullptr;
}
carray* LowCertificates(mailstream_low*) { return nullptr; }
int LowIdle(mailstream_low*) { return -1; }

// The entries are positional and must keep the field order of libetpan's struct. One table serves
// each connection, because what differs lies behind the stream's data pointer.
mailstream_low_driver kDriver = {&LowRead,      &LowWrite,        &LowClose, &LowFd,   &LowFree, &LowCancel,
                                 &LowGetCancel, &LowCertificates, &LowIdle,  &LowIdle, &LowIdle};

bool IsAddress(const std::string& host) {
  in6_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

}  // namespace

ImapConnection::ImapConnection(const ServerAccess& access, const ConnectionSettings& settings,
                               const std::atomic<bool>& cancel)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.access = access;
  s.settings = settings;
  s.cancel = &cancel;
  if (cancel.load()) throw TransportCancelled();
  std::string host = access.host;
  // getaddrinfo wants ::1 where the settings say [::1]. The access record keeps the brackets, so
  // Server() still gives a clear [::1]:993.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (!IsPlainHostName(access.host))
    throw TransportError(TransportSection::Socket, socket_error::kHostNotFound, s.Server(), "bad host name");
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(access.port);
  if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
    RaiseSocket(s, socket_error::kHostNotFound, "no address for " + host);
  std::string last = "no address";
  bool refused = false;
  for (addrinfo* a = found; a != nullptr && s.fd < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    // A non-blocking connect normally answers EINPROGRESS; its outcome is known once the socket
    // turns writable.
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      refused = refused || errno == ECONNREFUSED;
      last = std::strerror(errno);
      ::close(fd);
      continue;
    }
    s.fd = fd;
    ConnectionSettings connect = settings;
    connect.stallSeconds = settings.connectTimeoutSeconds;
    // A second State borrows the socket, so that Wait runs with the connect timeout in place of
    // the stall time.
    State probe;
    probe.fd = fd;
    probe.cancel = &cancel;
    probe.settings = connect;
    const bool ready = probe.Wait(POLLOUT);
    // Taken back before the probe's destructor runs, which would otherwise close the socket in
    // use.
    probe.fd = -1;
    int error = 0;
    socklen_t length = sizeof error;
    if (ready) ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (!ready || error != 0) {
      // s.fd still holds the socket here, so State closes it while the exception unwinds the
      // constructor.
      if (cancel.load()) {
        ::freeaddrinfo(found);
        throw TransportCancelled();
      }
      refused = refused || error == ECONNREFUSED;
      last = ready ? std::strerror(error) : probe.failure;
      ::close(fd);
      // Lets the loop try the next address, and keeps State from closing the same number again.
      s.fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (s.fd < 0) RaiseSocket(s, refused ? socket_error::kRefused : socket_error::kConnect, last);
}

ImapConnection::~ImapConnection() = default;

void ImapConnection::StartTls() {
  State& s = *state_;
  const std::string server = s.Server();
  auto fail = [&](int number, const std::string& detail) {
    if (s.cancel->load()) throw TransportCancelled();
    throw TransportError(TransportSection::Tls, number, server, detail);
  };
  if (gnutls_certificate_allocate_credentials(&s.credentials) != GNUTLS_E_SUCCESS)
    fail(tls_error::kOther, "no credentials");
  // The account's own certificate file replaces the general one and is not added to it; with
  // neither set, the system's store is used.
  const std::string& trusted =
      s.access.certificateFile.empty() ? s.settings.caFile : s.access.certificateFile;
  if (!trusted.empty()) {
    if (gnutls_certificate_set_x509_trust_file(s.credentials, trusted.c_str(), GNUTLS_X509_FMT_PEM) <= 0)
      fail(tls_error::kCertificate, "no certificate in " + trusted);
  } else if (gnutls_certificate_set_x509_system_trust(s.credentials) < 0) {
    fail(tls_error::kCertificate, "the system's certificates could not be read");
  }
  gnutls_init(&s.tls, GNUTLS_CLIENT | GNUTLS_NONBLOCK);
  gnutls_set_default_priority(s.tls);
  gnutls_credentials_set(s.tls, GNUTLS_CRD_CERTIFICATE, s.credentials);
  std::string host = s.access.host;
  if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  // The server name extension takes DNS names only, so an address is left out here but still
  // checked below.
  if (!IsAddress(host)) gnutls_server_name_set(s.tls, GNUTLS_NAME_DNS, host.data(), host.size());
  // The handshake fails unless the chain reaches a trusted authority and
  // the certificate names this host (or address).
  gnutls_session_set_verify_cert(s.tls, host.c_str(), 0);
  gnutls_transport_set_int(s.tls, s.fd);
  // Zero turns off GnuTLS's own handshake timer; Wait sets the limit.
  gnutls_handshake_set_timeout(s.tls, 0);
  for (;;) {
    const int code = gnutls_handshake(s.tls);
    if (code == GNUTLS_E_SUCCESS) break;
    if (code == GNUTLS_E_AGAIN || code == GNUTLS_E_INTERRUPTED) {
      // Direction 0 means that GnuTLS stopped while reading, 1 while writing. Polling for the
      // wrong one could spin on a writable socket or wait for bytes that do not come.
      if (!s.Wait(gnutls_record_get_direction(s.tls) == 0 ? POLLIN : POLLOUT))
        fail(tls_error::kHandshake, s.failure);
      continue;
    }
    if (code == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR || code == GNUTLS_E_CERTIFICATE_ERROR) {
      gnutls_datum_t said{};
      const unsigned status = gnutls_session_get_verify_cert_status(s.tls);
      std::string why = "certificate refused";
      if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &said, 0) == 0) {
        why.assign(reinterpret_cast<const char*>(said.data), said.size);
        gnutls_free(said.data);
      }
      fail(tls_error::kCertificate, why);
    }
    if (gnutls_error_is_fatal(code) != 0) fail(tls_error::kHandshake, gnutls_strerror(code));
  }
}

bool ImapConnection::Secure() const { return state_->tls != nullptr; }

// False stands for time-out, cancel and wake alike. The end is looked at between polls of 100 ms,
// so a wait of 250 ms may take about 300.
bool ImapConnection::WaitReadable(int milliseconds, const std::atomic<bool>* wake) const {
  State& s = *state_;
  if (s.tls != nullptr && gnutls_record_check_pending(s.tls) > 0) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    if (s.cancel->load() || (wake != nullptr && wake->load())) return false;
    pollfd p{s.fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) return true;
  }
  return false;
}

_mailstream_low* ImapConnection::NewLowStream() { return mailstream_low_new(state_.get(), &kDriver); }

std::string ImapConnection::ServerName() const { return state_->Server(); }
const std::string& ImapConnection::Failure() const { return state_->failure; }
// The stored mark remains even if the caller lowers its flag again after a cancelled wait.
bool ImapConnection::Cancelled() const { return state_->cancelled || state_->cancel->load(); }

}  // namespace vellumite
