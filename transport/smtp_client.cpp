#include "transport/smtp_client.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "transport/server_replies.h"
#include "transport/transport_error.h"

namespace vellumite {
namespace {

struct Upload {
  const std::string* bytes;
  size_t offset = 0;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  Upload& upload = *static_cast<Upload*>(user);
  const size_t n = std::min(size * count, upload.bytes->size() - upload.offset);
  std::memcpy(buffer, upload.bytes->data() + upload.offset, n);
  upload.offset += n;
  return n;
}

bool Starts(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if ((line[i] >= 'a' && line[i] <= 'z' ? line[i] - 32 : line[i]) != prefix[i]) return false;
  return true;
}

// The mailbox of "RCPT TO:<box> ...".
std::string Mailbox(std::string_view command) {
  const size_t open = command.find('<'), close = command.find('>', open);
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  return std::string(command.substr(open + 1, close - open - 1));
}

}  // namespace

std::string EhloName(const std::string& host, uint16_t port) {
  // The address this host reaches the server from, found by routing a UDP
  // socket to it (connect() on UDP sends nothing).
  addrinfo hints{};
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  std::string name = host;
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  addrinfo* found = nullptr;
  std::string literal = "[127.0.0.1]";
  if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return literal;
  for (addrinfo* item = found; item != nullptr; item = item->ai_next) {
    const int fd = ::socket(item->ai_family, SOCK_DGRAM, 0);
    if (fd < 0) continue;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    const bool ok = ::connect(fd, item->ai_addr, item->ai_addrlen) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    ::close(fd);
    if (!ok) continue;
    char text[INET6_ADDRSTRLEN] = {};
    if (local.ss_family == AF_INET) {
      ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&local)->sin_addr, text, sizeof text);
      literal = std::string("[") + text + "]";
    } else {
      ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, text, sizeof text);
      literal = std::string("[IPv6:") + text + "]";
    }
    break;
  }
  ::freeaddrinfo(found);
  return literal;
}

SmtpClient::SmtpClient(const ServerAccess& access, const ConnectionSettings& settings,
                       const std::atomic<bool>& cancel)
    : transfer_(access, settings, cancel, CurlTransfer::Protocol::Smtp),
      ehloName_(EhloName(access.host, access.port)) {
  transfer_.OnLine([this](bool out, std::string_view line) {
    // The library ends a failed session with QUIT: the command the failure
    // is about is the one before it.
    if (out && Starts(line, "QUIT")) quitting_ = true;
    if (quitting_) return;
    if (out) {
      lastCommand_ = line;
      lastReply_.clear();
      if (Starts(line, "EHLO")) ehloLines_.clear();
      return;
    }
    if (Starts(lastCommand_, "EHLO")) ehloLines_.emplace_back(line);
    if (const auto reply = ParseSmtpReplyLine(line); reply && reply->last) lastReply_ = line;
  });
}

SmtpExtensions SmtpClient::Extensions() const { return ParseEhloReply(ehloLines_); }

void SmtpClient::Send(const OutgoingMail& mail, const ByteProgress& progress) {
  // A letter with an international address goes only to a server that said
  // it takes them (known once a first EHLO was answered; before that, the
  // server's reply to the UTF-8 address decides).
  if (mail.international && !ehloLines_.empty() && !Extensions().smtpUtf8) {
    TransportError error(TransportSection::Smtp, smtp_error::kUnusableAddress, transfer_.ServerName(),
                         "no SMTPUTF8");
    error.SetRefusal(mail.envelopeFrom, "the server does not take international addresses (SMTPUTF8)");
    throw error;
  }
  // The URL's path is the name given with EHLO: an address literal of this
  // host, as RFC 5321 asks of a client without a name of its own in the DNS.
  transfer_.Prepare(ehloName_);
  CURL* curl = transfer_.Easy();
  // After a refused letter the session is in a state the library does not
  // reset (a MAIL command would be "nested"): the next letter gets a new
  // connection.
  if (fresh_) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
  const std::string from = "<" + mail.envelopeFrom + ">";
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_slist* recipients = nullptr;
  for (const std::string& to : mail.recipients)
    recipients = curl_slist_append(recipients, ("<" + to + ">").c_str());
  struct ListGuard {
    curl_slist* list;
    ~ListGuard() { curl_slist_free_all(list); }
  } guard{recipients};
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  Upload upload{&mail.bytes};
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.bytes.size()));
  lastCommand_.clear();
  lastReply_.clear();
  quitting_ = false;
  const CURLcode code = transfer_.Perform(&progress);
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
  fresh_ = code != CURLE_OK;
  if (code == CURLE_OK) return;
  if (code != CURLE_ABORTED_BY_CALLBACK) Refuse();
  transfer_.Raise(code, "send");
}

void SmtpClient::Refuse() {
  const auto reply = ParseSmtpReplyLine(lastReply_);
  const std::string server = transfer_.ServerName();
  const std::string detail = lastCommand_ + " -> " + lastReply_;
  auto raise = [&](int number, const std::string& address) {
    TransportError error(TransportSection::Smtp, number, server, detail);
    error.SetRefusal(address, lastReply_);
    throw error;
  };
  // RFC 1870: 552 (and the enhanced code 5.3.4) for a letter over the limit.
  const bool tooLarge = reply && (reply->code == 552 || reply->text.find("5.3.4") != std::string_view::npos);
  if (Starts(lastCommand_, "RCPT TO:") && reply && reply->code >= 400) {
    if (tooLarge) raise(smtp_error::kTooLarge, {});
    raise(smtp_error::kRecipientRefused, Mailbox(lastCommand_));
  }
  if (Starts(lastCommand_, "MAIL FROM:") && reply && reply->code >= 400) {
    if (tooLarge) raise(smtp_error::kTooLarge, {});
    if (reply->code == 530) raise(smtp_error::kAuthRequired, {});
    raise(smtp_error::kSenderRefused, Mailbox(lastCommand_));
  }
  if (Starts(lastCommand_, "DATA")) {
    // After "354" the letter went out; what came back is the server's word
    // on it, and nothing at all leaves open whether it was kept.
    if (reply && reply->code == 354) raise(smtp_error::kUnconfirmed, {});
    if (reply && reply->code >= 400) raise(tooLarge ? smtp_error::kTooLarge : smtp_error::kLetterRefused, {});
  }
}

}  // namespace vellumite
