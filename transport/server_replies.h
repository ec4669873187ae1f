#pragma once
// The servers' listings and replies read apart from the network, so that
// every broken form they may take is tried on its own: the POP3 UIDL and
// LIST listings, an SMTP reply line, and the extensions an SMTP server
// announces in its EHLO reply.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumite {

// "number id" lines (RFC 1939: an id is 1 to 70 characters of 0x21..0x7E).
// Lines that are not of that form, numbers of 0 or past 10^9, and a number
// or id already listed are left out; CR LF or LF ends a line.
std::vector<std::pair<uint32_t, std::string>> ParseUidlListing(std::string_view listing);

// "number size" lines; the same rules, sizes below 2^63.
std::vector<std::pair<uint32_t, uint64_t>> ParseListListing(std::string_view listing);

// One line of an SMTP reply: "250-text" (more lines follow) or "250 text".
struct SmtpReplyLine {
  int code = 0;  // 200..599
  bool last = true;
  std::string_view text;
};
std::optional<SmtpReplyLine> ParseSmtpReplyLine(std::string_view line);

// What an EHLO reply announces, from its lines (the greeting line first).
struct SmtpExtensions {
  bool startTls = false;
  bool smtpUtf8 = false;
  bool eightBitMime = false;
  std::optional<uint64_t> sizeLimit;  // SIZE n with n > 0; SIZE 0 or SIZE alone: no fixed limit
};
SmtpExtensions ParseEhloReply(const std::vector<std::string>& lines);

}  // namespace vellumite
