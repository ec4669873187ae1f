// What a hostile server may answer: its UIDL and LIST listings, SMTP reply
// lines and EHLO replies, and the lines the dialogue keeps of them. Every
// input is read without a crash; what is kept obeys the listing's rules, and
// the dialogue never holds the password.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "transport/curl_transfer.h"
#include "transport/server_replies.h"

using namespace vellumite;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::set<uint32_t> numbers;
  std::set<std::string> ids;
  for (const auto& [number, id] : ParseUidlListing(bytes)) {
    if (number == 0 || number > 1000000000u || id.empty() || id.size() > 70) std::abort();
    for (unsigned char c : id)
      if (c < 0x21 || c > 0x7E) std::abort();
    if (!numbers.insert(number).second || !ids.insert(id).second) std::abort();
  }
  numbers.clear();
  for (const auto& [number, octets] : ParseListListing(bytes)) {
    if (number == 0 || octets >= (uint64_t{1} << 63) || !numbers.insert(number).second) std::abort();
  }
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find('\n', start)) != std::string_view::npos; start = end + 1) {
    const std::string_view line = bytes.substr(start, end - start);
    lines.emplace_back(line);
    if (const auto reply = ParseSmtpReplyLine(line)) {
      if (reply->code < 200 || reply->code > 599) std::abort();
      if (reply->text.size() > line.size()) std::abort();
    }
    const std::string password = "pw-0123";
    for (bool challenge : {false, true}) {
      const std::string kept = BlottedCommand(line, challenge, password);
      if (kept.find(password) != std::string::npos) std::abort();
    }
  }
  const SmtpExtensions extensions = ParseEhloReply(lines);
  if (extensions.sizeLimit && *extensions.sizeLimit == 0) std::abort();
  return 0;
}
