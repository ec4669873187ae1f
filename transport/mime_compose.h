#pragma once
// A message of the store as Internet mail (RFC 5322 and MIME): the headers
// from the account and the message, the letter as TeX text and as HTML with
// its formulas as pictures, the exact letter for Vellumite, the attachments.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumite {

class Account;
class Message;

// The MIME type of the part that carries the exact letter: its code string as
// UTF-16LE with the terminating 0, as on the clipboard.
inline constexpr std::string_view kLetterMimeType = "application/x-vellumite";

struct MailDraft {
  std::u16string fullName;
  std::u16string ownAddress;
  std::optional<std::u16string> to, cc, bcc, subject;
  // The thread a reply belongs to: message ids with their angle brackets.
  std::optional<std::u16string> inReplyTo, references;
  std::u16string codes;                      // the letter
  std::vector<std::string> attachmentPaths;  // files sent as they are
  std::time_t when = 0;
  std::string messageId;  // the stored letter's; empty: a new one is made
  // Kept in a folder of the mail server (a draft, a copy of a sent letter)
  // rather than sent: it may lack recipients, and an address that cannot be
  // sent to is left out instead of refusing the letter.
  bool filed = false;
};

struct OutgoingMail {
  std::string envelopeFrom;             // the mailbox alone
  std::vector<std::string> recipients;  // To, Cc and Bcc mailboxes, each once
  std::string bytes;                    // the message, lines ended by CR LF
  std::string messageId;                // without angle brackets
  // An address has a local part outside ASCII (kept as UTF-8 in the
  // envelope and the headers, RFC 6531/6532): only a server offering
  // SMTPUTF8 takes the letter. Domains are always sent by their A-labels.
  bool international = false;
};

// Raised for a draft that cannot be sent: no usable sender or recipient.
class DraftError : public std::exception {
 public:
  enum class Kind { Sender, Recipient };
  DraftError(Kind kind, std::string address) : kind_(kind), address_(std::move(address)) {}
  Kind GetKind() const { return kind_; }
  const std::string& Address() const { return address_; }
  const char* what() const noexcept override { return "unusable address"; }

 private:
  Kind kind_;
  std::string address_;
};

// The draft of a stored message of `account`.
MailDraft DraftOfMessage(Account& account, Message& message, std::time_t when);

// Paints the formulas through the current font source; reads the attachment
// files (3001/3002 with their path when one cannot be read).
OutgoingMail ComposeMail(const MailDraft& draft);

// Pieces, for the tests.
// The text as one or more encoded words ("=?utf-8?B?...?=" joined by CR LF
// and a space) when it holds anything but printable ASCII or `always` is
// set, else as it is.
std::string EncodeHeaderText(std::u16string_view text, bool always = false);
// The Date header's value for `when` in local time: "Fri, 18 Dec 2026 20:41:07 +0100".
std::string MailDate(std::time_t when);
// A Content-Disposition or Content-Type parameter for a file name: name="x"
// for a plain ASCII name, else the RFC 2231 form (name*=utf-8''...), split
// into numbered pieces when long.
std::string FileNameParameter(std::string_view parameter, std::u16string_view name);

}  // namespace vellumite
