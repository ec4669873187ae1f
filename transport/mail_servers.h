#pragma once
// The two mail servers of an account over libcurl: SMTP to send, POP3 to
// receive. Both use TLS: implicit on the ports 465 and 995, STARTTLS on any
// other, with the server's certificate verified (against the system's store,
// or the certificate file of the settings). Only a server on the loopback
// address may be used without TLS; anywhere else a server that offers no TLS
// is refused before any password is sent.
//
// Every call raises TransportError naming the server, or TransportCancelled
// when the cancel flag was raised meanwhile (it is looked at continually).

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "transport/mime_compose.h"

namespace vellumite {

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
  long stallSeconds = 60;  // no byte for this long ends the connection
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

class Connection {
 public:
  Connection(const ServerAccess& access, const ConnectionSettings& settings, const std::atomic<bool>& cancel,
             bool smtp);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // "host:port", as errors name the server.
  std::string ServerName() const;

  // SMTP: one message to its envelope's recipients. Returns when the server
  // has accepted it.
  void Send(const OutgoingMail& mail, const ByteProgress& progress);

  // POP3: the message numbers and unique ids of the mailbox.
  std::vector<std::pair<uint32_t, std::string>> UniqueIds();
  // POP3: the message numbers and their sizes in octets, as LIST gives them.
  std::vector<std::pair<uint32_t, uint64_t>> Sizes();
  // POP3: message `number` into the file `path` (created or truncated). A
  // message of fewer octets than `expectedSize` (the size LIST gave) was cut
  // short, even when the connection closed cleanly: that raises the POP3
  // error of a closed connection, naming the server, and the file is not to
  // be stored.
  void Retrieve(uint32_t number, uint64_t expectedSize, const std::string& path,
                const ByteProgress& progress);

  struct Handle;

 private:
  [[noreturn]] void Raise(int code, const std::string& stage);
  void Prepare(const std::string& path);
  void Perform(const std::string& stage);
  // The lines of a POP3 listing command, without their CR LF.
  std::vector<std::string> Listing(const char* command);

  ServerAccess access_;
  ConnectionSettings settings_;
  const std::atomic<bool>& cancel_;
  bool smtp_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace vellumite
