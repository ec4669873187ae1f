// A server that offers no TLS gets no password unless it is on the loopback
// address. The same scripted plain server, which records every byte it is
// sent, listens once on 127.0.0.1 (where logging in without TLS is allowed,
// and the recording shows the password) and once on 192.0.2.1, an address
// that is not a loopback address, inside a network namespace of the test's
// own: no byte of it leaves this process's private network.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/support/notation.h"
#include "tests/transport/test_servers.h"
#include "tests/transport/transport_fixture.h"
#include "text/utf.h"
#include "transport/mail_servers.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

using namespace test;

// Spelled unlike anything else in these exchanges, so finding it in the recording can only mean
// that the password itself was sent in clear.
constexpr char kPassword[] = "s3cret-Pa55";

// Speaks just enough SMTP or POP3 to let a client log in and finish, never
// offering STARTTLS or STLS; keeps everything the clients sent.
class PlainServer {
 public:
  // Listens on the given address and starts the serving thread. When no port can be bound, Port()
  // stays 0 and no thread runs; the tests look at Port() before they use the server.
  PlainServer(const std::string& address, bool smtp) : smtp_(smtp) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &where.sin_addr);
    // Another process can take a port between FreePort and the bind here, and an address may
    // refuse every bind. A failed bind therefore tries a new port, and after 50 failures port_ is
    // still 0.
    for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
      const int port = FreePort();
      where.sin_port = htons(static_cast<uint16_t>(port));
      if (::bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0) port_ = port;
    }
    if (port_ == 0 || ::listen(listener_, 4) != 0) return;
    // Started last: the thread reads smtp_ and listener_ without a lock, which is sound because
    // neither is written again after this point.
    thread_ = std::thread([this] { Serve(); });
  }
  // The join comes before the close, so Serve never polls or accepts on a closed descriptor. Serve
  // and Talk both look at stop_ at least every 20 ms while idle, which keeps the join short.
  ~PlainServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  // Returns a copy made under the lock, since the serving thread may append while the test reads.
  std::string Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd wait{listener_, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      Talk(fd);
      ::close(fd);
    }
  }
  void Say(int fd, const std::string& text) { (void)!::write(fd, text.data(), text.size()); }
  void Talk(int fd) {
    Say(fd, smtp_ ? "220 plain.example ESMTP\r\n" : "+OK plain POP3\r\n");
    std::string pending;
    bool data = false, challenged = false;
    while (!stop_) {
      pollfd wait{fd, POLLIN, 0};
      if (::poll(&wait, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buffer, static_cast<size_t>(n));
      }
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (data) {
          if (line == ".") {
            data = false;
            Say(fd, "250 queued\r\n");
          }
          continue;
        }
        const std::string verb = line.substr(0, line.find(' '));
        if (smtp_) {
          if (challenged) {
            challenged = false;
            Say(fd, "235 accepted\r\n");
          } else if (verb == "EHLO") {
            Say(fd, "250-plain.example\r\n250 AUTH PLAIN\r\n");
          } else if (verb == "AUTH") {
            // The credentials on the line itself, or after an empty challenge.
            challenged = line.find(' ', 5) == std::string::npos;
            Say(fd, challenged ? "334 \r\n" : "235 accepted\r\n");
          } else if (verb == "MAIL" || verb == "RCPT") {
            Say(fd, "250 ok\r\n");
          } else if (verb == "DATA") {
            data = true;
            Say(fd, "354 go on\r\n");
          } else if (verb == "QUIT") {
            Say(fd, "221 bye\r\n");
            return;
          } else {
            Say(fd, "502 not here\r\n");
          }
        } else {
          if (verb == "CAPA")
            Say(fd, "+OK\r\nUSER\r\nUIDL\r\n.\r\n");
          else if (verb == "USER" || verb == "PASS")
            Say(fd, "+OK\r\n");
          else if (verb == "UIDL" || verb == "LIST")
            Say(fd, "+OK\r\n.\r\n");
          else if (verb == "QUIT") {
            Say(fd, "+OK bye\r\n");
            return;
          } else
            Say(fd, "-ERR not here\r\n");
        }
      }
    }
  }

  bool smtp_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  // Guards received_ only; stop_ is atomic and needs no lock.
  std::mutex mutex_;
  std::string received_;
};

// Not a loopback address (TEST-NET-1 of RFC 5737), given to the loopback
// interface of the private network.
constexpr char kElsewhere[] = "192.0.2.1";

// Runs `work` on a thread of its own that lives in a new network namespace
// holding only its loopback interface, which also carries kElsewhere.
// Returns why that could not be made, or "" once `work` has run.
std::string InPrivateNetwork(const std::function<void()>& work) {
  std::string failure;
  std::thread thread([&] {
    if (::unshare(CLONE_NEWNET) != 0) {
      failure = std::string("unshare(CLONE_NEWNET): ") + std::strerror(errno);
      return;
    }
    const int control = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    bool ok = control >= 0 && ::ioctl(control, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ::ioctl(control, SIOCSIFFLAGS, &request) == 0;
    ifreq alias{};
    std::strcpy(alias.ifr_name, "lo:1");
    auto& address = *reinterpret_cast<sockaddr_in*>(&alias.ifr_addr);
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, kElsewhere, &address.sin_addr);
    ok = ok && ::ioctl(control, SIOCSIFADDR, &alias) == 0;
    if (control >= 0) ::close(control);
    if (!ok) {
      failure = std::string("setting up the private network: ") + std::strerror(errno);
      return;
    }
    work();
  });
  thread.join();
  return failure;
}

class PlainServerTest : public TransportFixture {
 protected:
  std::unique_ptr<Account> Sender(const std::string& address, int port) {
    auto account = NewAccount(u"asa");
    account->SetOwnAddress(u"asa@example.org");
    account->SetOutgoingServer(Utf8ToUtf16(address));
    account->SetOutgoingPort(Utf8ToUtf16(std::to_string(port)));
    account->SetOutgoingUser(u"asa");
    account->SetOutgoingPassword(Utf8ToUtf16(kPassword));
    account->SetOutgoingOption(true);
    account->SetOutgoingAuthentication(true);
    Message& message = account->AccountStore().Outbox().NewMessage();
    message.SetTo(u"bob@example.org");
    message.SetBody(Codes("x\n"));
    message.SaveMessage();
    account->AccountStore().Outbox().SaveFolderIndex();
    return account;
  }
  std::unique_ptr<Account> Receiver(const std::string& address, int port) {
    auto account = NewAccount(u"bob");
    account->SetIncomingServer(Utf8ToUtf16(address));
    account->SetIncomingPort(Utf8ToUtf16(std::to_string(port)));
    account->SetIncomingUser(u"bob");
    account->SetIncomingPassword(Utf8ToUtf16(kPassword));
    account->SetIncomingOption(true);
    return account;
  }
  TransportResult Run(TransportTask task, Account& account) {
    ConnectionSettings settings;
    settings.connectTimeoutSeconds = 5;
    settings.stallSeconds = 5;
    return RunTransport(task, account, host, settings, cancel, converter);
  }
  // What the run sent that gives a password (or its base64) away.
  static bool LoggedIn(const std::string& received) {
    return received.find(kPassword) != std::string::npos || received.find("AUTH") != std::string::npos ||
           received.find("PASS") != std::string::npos || received.find("USER") != std::string::npos;
  }

  RecordingHost host;
  std::atomic<bool> cancel{false};
};

struct PlainCase {
  const char* name;
  bool smtp;
};
constexpr PlainCase kPlainCases[] = {{"SMTP", true}, {"POP3", false}};

// The counterpart of the next test: it proves that a login does show up in the recording, so that
// its absence there means something.
TEST_F(PlainServerTest, OnLoopbackThePlainServerIsUsedAndRecordsTheLogin) {
  for (const PlainCase& row : kPlainCases) {
    SCOPED_TRACE(row.name);
    PlainServer server("127.0.0.1", row.smtp);
    ASSERT_NE(server.Port(), 0);
    auto account = row.smtp ? Sender("127.0.0.1", server.Port()) : Receiver("127.0.0.1", server.Port());
    const TransportResult result = Run(row.smtp ? TransportTask::Send : TransportTask::Receive, *account);
    EXPECT_EQ(ErrorOf(result), "");
    EXPECT_TRUE(LoggedIn(server.Received())) << server.Received();
    if (row.smtp) {
      EXPECT_EQ(result.sent, 1u);
    }
  }
}

TEST_F(PlainServerTest, ElsewhereAServerWithoutTlsIsRefusedBeforeThePassword) {
  ASSERT_FALSE(IsLoopbackHost(kElsewhere));
  for (const PlainCase& row : kPlainCases) {
    SCOPED_TRACE(std::string(row.name) + " on " + kElsewhere);
    const std::string failure = InPrivateNetwork([&] {
      PlainServer server(kElsewhere, row.smtp);
      ASSERT_NE(server.Port(), 0);
      auto account = row.smtp ? Sender(kElsewhere, server.Port()) : Receiver(kElsewhere, server.Port());
      const TransportResult result = Run(row.smtp ? TransportTask::Send : TransportTask::Receive, *account);
      ASSERT_TRUE(result.error);
      try {
        std::rethrow_exception(result.error);
      } catch (const TransportError& error) {
        EXPECT_EQ(error.Section(), TransportSection::Tls) << error.Detail();
        EXPECT_EQ(error.Number(), tls_error::kNotOffered) << error.Detail();
      }
      const std::string received = server.Received();
      EXPECT_FALSE(received.empty());  // it was talked to, and refused
      EXPECT_FALSE(LoggedIn(received)) << received;
      if (row.smtp) {
        EXPECT_EQ(account->AccountStore().Outbox().EntryCount(), 1u);
      }
    });
    if (!failure.empty()) GTEST_SKIP() << failure;
  }
}

// Which hosts may be used without TLS: only what surely is this machine.
TEST(LoopbackDecision, OnlyLoopbackAddressesAndLocalhost) {
  const std::pair<const char*, bool> kHosts[] = {
      {"127.0.0.1", true},
      {"127.255.255.254", true},
      {"127.1.2.3", true},
      {"127.255.0.9", true},
      {"localhost", true},
      {"::1", true},
      {"[::1]", true},
      {"126.255.255.255", false},
      {"128.0.0.1", false},
      {"192.0.2.2", false},
      {"10.0.0.1", false},
      {"0.0.0.0", false},
      {"::ffff:127.0.0.1", false},
      {"::", false},
      {"fd00::2", false},
      {"127.1", false},
      {"127.0.0.1.example.org", false},
      {"127.0.0.1.nip.io", false},
      {"localhost.example.org", false},
      {"mail.example.org", false},
      {"", false},
  };
  for (const auto& [host, loopback] : kHosts) EXPECT_EQ(IsLoopbackHost(host), loopback) << host;
}

}  // namespace
}  // namespace vellumite

namespace vellumite {
namespace {

using namespace test;

// How each choice of connection security is used: TLS from the first byte,
// STARTTLS required or taken when offered, or none (loopback only).
TEST(ConnectionSecurityChoice, GivesTheTlsUseOfEachServer) {
  struct Case {
    ConnectionSecurity security;
    const char* host;
    uint16_t port;
    bool smtp;
    TlsUse use;
  };
  using C = ConnectionSecurity;
  const Case kCases[] = {
      {C::Automatic, "mail.example.org", 465, true, TlsUse::Implicit},
      {C::Automatic, "mail.example.org", 995, false, TlsUse::Implicit},
      {C::Automatic, "mail.example.org", 995, true, TlsUse::Required},  // 995 is POP3's
      {C::Automatic, "mail.example.org", 587, true, TlsUse::Required},
      {C::Automatic, "127.0.0.1", 587, true, TlsUse::WhenOffered},
      {C::Automatic, "localhost", 110, false, TlsUse::WhenOffered},
      {C::StartTls, "127.0.0.1", 25, true, TlsUse::Required},
      {C::StartTls, "mail.example.org", 465, true, TlsUse::Required},
      {C::ImplicitTls, "mail.example.org", 2465, true, TlsUse::Implicit},
      {C::None, "127.0.0.1", 25, true, TlsUse::None},
      {C::None, "mail.example.org", 25, true, TlsUse::None},  // refused before connecting
  };
  for (const Case& row : kCases) {
    ServerAccess access;
    access.host = row.host;
    access.port = row.port;
    access.security = row.security;
    EXPECT_EQ(TlsUseOf(access, row.smtp), row.use) << row.host << ":" << row.port;
  }
}

TEST(InternationalDomain, IsReachedByItsALabels) {
  const std::pair<const char*, std::optional<std::string>> kCases[] = {
      {"mail.example.org", "mail.example.org"},
      {"b\xc3\xbc"
       "cher.example",
       "xn--bcher-kva.example"},
      {"fa\xc3\x9f.de", "xn--fa-hia.de"},  // IDNA 2008: ß is kept, not made "ss"
      {"\xe4\xbe\x8b\xe3\x81\x88.\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88", "xn--r8jz45g.xn--zckzah"},
      {"bad\xff.example", std::nullopt},
      {"\xe2\x80\xae"
       "evil.example",
       std::nullopt},  // a bidirectional control
  };
  for (const auto& [name, ascii] : kCases) EXPECT_EQ(AsciiDomain(name), ascii) << name;
}

class SecurityChoiceTest : public PlainServerTest {};

// A server that does not offer SMTPUTF8 never gets an international
// address: that letter stays in the outbox with the reason, the rest goes.
TEST_F(SecurityChoiceTest, AnInternationalAddressIsNotSentToAServerWithoutSmtpUtf8) {
  PlainServer server("127.0.0.1", true);
  ASSERT_NE(server.Port(), 0);
  auto account = Sender("127.0.0.1", server.Port());  // one plain letter first
  Message& international = account->AccountStore().Outbox().NewMessage();
  international.SetTo(u"j\u00f6rg@example.org");
  international.SetBody(Codes("x\n"));
  international.SaveMessage();
  account->AccountStore().Outbox().SaveFolderIndex();
  const TransportResult result = Run(TransportTask::Send, *account);
  EXPECT_EQ(result.sent, 1u);
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_NE(Utf16ToUtf8(result.refused[0].reason).find("SMTPUTF8"), std::string::npos);
  EXPECT_EQ(server.Received().find("j\xc3\xb6rg"), std::string::npos);
}

// STARTTLS chosen: even on loopback a server without it gets no password.
// No TLS chosen for a server elsewhere: refused before any connection.
TEST_F(SecurityChoiceTest, RequiredTlsAndRefusedPlainConnectionsSendNoPassword) {
  for (const PlainCase& row : kPlainCases) {
    SCOPED_TRACE(row.name);
    PlainServer server("127.0.0.1", row.smtp);
    ASSERT_NE(server.Port(), 0);
    auto account = row.smtp ? Sender("127.0.0.1", server.Port()) : Receiver("127.0.0.1", server.Port());
    AccountServerSettings settings;
    (row.smtp ? settings.outgoing : settings.incoming).security = ConnectionSecurity::StartTls;
    account->SetServerSettings(settings);
    const TransportResult result = Run(row.smtp ? TransportTask::Send : TransportTask::Receive, *account);
    EXPECT_THAT(ErrorOf(result), ::testing::StartsWith("TLS/Error03"));
    EXPECT_FALSE(LoggedIn(server.Received())) << server.Received();
  }
  auto elsewhere = Sender("192.0.2.1", 25);
  AccountServerSettings none;
  none.outgoing.security = ConnectionSecurity::None;
  elsewhere->SetServerSettings(none);
  const TransportResult refused = Run(TransportTask::Send, *elsewhere);
  EXPECT_THAT(ErrorOf(refused), ::testing::StartsWith("TLS/Error04"));
  EXPECT_EQ(host.asked, 0);
}

}  // namespace
}  // namespace vellumite
