#pragma once
// Failures of the mail transport. Each names its section of the error file
// ("Socket", "SMTP", "POP3", "TLS", "IMAP") and the key of its text there, and the
// server it happened with; the text shown is the error file's text followed
// by that server.

#include <cstdint>
#include <string>

#include "text/errors.h"

namespace vellumite {

enum class TransportSection { Socket = 1, Smtp = 2, Pop3 = 3, Tls = 4, Imap = 5 };

// The numbered texts of the sections (the key is "Error" and two digits).
namespace socket_error {
inline constexpr int kStart = 1, kHostNotFound = 2, kConnect = 3, kRefused = 4, kTimeout = 5, kLost = 6,
                     kSend = 7, kReceive = 8, kOther = 99;
}
namespace smtp_error {
inline constexpr int kNoGreeting = 1, kGreetingRefused = 2, kLoginRefused = 3, kAuthRequired = 4,
                     kSenderRefused = 5, kRecipientRefused = 6, kLetterRefused = 7, kClosed = 8,
                     kTooLarge = 9, kUnconfirmed = 10, kUnusableAddress = 11, kOther = 99;
}
namespace pop3_error {
inline constexpr int kNoGreeting = 1, kUserRefused = 2, kPasswordRefused = 3, kList = 4, kRetrieve = 5,
                     kDelete = 6, kClosed = 7, kOther = 99;
}
namespace imap_error {
inline constexpr int kNoGreeting = 1, kLoginRefused = 2, kFolder = 3, kFetch = 4, kStore = 5, kAppend = 6,
                     kMove = 7, kClosed = 8, kOther = 99;
}
namespace tls_error {
inline constexpr int kHandshake = 1, kCertificate = 2, kNotOffered = 3, kPlainRefused = 4, kOther = 99;
}

// 5000 + 100 x section + text number, so that every transport failure has a
// code of its own beside the codes of the error convention.
int32_t TransportErrorCode(TransportSection section, int number);

class TransportError : public SException {
 public:
  TransportError(TransportSection section, int number, std::string server, std::string detail = {});
  TransportSection Section() const { return section_; }
  int Number() const { return number_; }
  // "host:port" of the server.
  const std::string& Server() const { return server_; }
  // What the library or the server said, for logs and tests; never shown.
  const std::string& Detail() const { return detail_; }
  // What the server refused: the address (a recipient's, or empty) and its
  // reply line, as the server gave it.
  const std::string& Refused() const { return refused_; }
  const std::string& Reply() const { return reply_; }
  void SetRefusal(std::string address, std::string reply);
  // Lines added below the text, naming what the failure was about (the
  // letters that stay in the outbox, and why).
  const std::u16string& About() const { return about_; }
  void SetAbout(std::u16string about) { about_ = std::move(about); }
  // "Socket", "SMTP", "POP3", "TLS" or "IMAP", and "Error" + two digits.
  std::u16string SectionName() const;
  std::u16string Key() const;

 protected:
  std::u16string MakeText() const override;

 private:
  TransportSection section_;
  int number_;
  std::string server_;
  std::string detail_;
  std::string refused_, reply_;
  std::u16string about_;
};

}  // namespace vellumite
