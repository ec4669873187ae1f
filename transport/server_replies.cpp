/*
 * Turns the text of POP3 and SMTP servers into checked values; a malformed line is skipped or
 * yields nothing, and reading goes on with the next. Both listings are cut into lines by
 * ForEachLine and numbered by NumberedLine, which leaves the strict digit check to Number. The
 * EHLO reader sends its lines through ParseSmtpReplyLine and then compares keywords.
 */
#include "transport/server_replies.h"

#include <set>

namespace vellumite {
namespace {

// The lines of `text`, each without its CR LF or LF.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  size_t start = 0;
  // A last line without LF is still passed on, and a text that ends in LF gives no extra empty
  // line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line);
  }
}

// Decimal digits only, below `limit`.
std::optional<uint64_t> Number(std::string_view digits, uint64_t limit) {
  // Nineteen digits are at most 9999999999999999999, which fits in 64 bits, so the sum below
  // cannot overflow. Leading zeros count towards the nineteen.
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value >= limit) return std::nullopt;
  return value;
}

// "number SP rest" with a message number of 1..10^9.
std::optional<std::pair<uint32_t, std::string_view>> NumberedLine(std::string_view line) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  // The limit is exclusive, so this value admits 10^9 itself, and the cast to uint32_t loses
  // nothing.
  const std::optional<uint64_t> number = Number(line.substr(0, space), 1000000001u);
  if (!number || *number == 0) return std::nullopt;
  return std::make_pair(static_cast<uint32_t>(*number), line.substr(space + 1));
}

// Only `text` is raised to upper case, so `word` must be given in capitals.
bool Word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if ((text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i]) != word[i]) return false;
  return true;
}

}  // namespace

std::vector<std::pair<uint32_t, std::string>> ParseUidlListing(std::string_view listing) {
  std::vector<std::pair<uint32_t, std::string>> ids;
  std::set<uint32_t> numbers;
  // These views point into `listing`, which outlives the set; the ids returned are copies.
  std::set<std::string_view> seen;
  ForEachLine(listing, [&](std::string_view line) {
    const auto numbered = NumberedLine(line);
    if (!numbered) return;
    const std::string_view id = numbered->second;
    bool ok = !id.empty() && id.size() <= 70;
    for (unsigned char c : id) ok = ok && c >= 0x21 && c <= 0x7E;
    // The first use wins, and a refused line reserves nothing: after "1 a", "2 a" is dropped for
    // its id, yet a following "2 b" is accepted.
    if (!ok || numbers.count(numbered->first) || seen.count(id)) return;
    numbers.insert(numbered->first);
    seen.insert(id);
    ids.emplace_back(numbered->first, std::string(id));
  });
  return ids;
}

std::vector<std::pair<uint32_t, uint64_t>> ParseListListing(std::string_view listing) {
  std::vector<std::pair<uint32_t, uint64_t>> sizes;
  std::set<uint32_t> numbers;
  ForEachLine(listing, [&](std::string_view line) {
    const auto numbered = NumberedLine(line);
    if (!numbered) return;
    // Some servers add more after the size (RFC 1939 allows it); the size
    // is the first word.
    std::string_view rest = numbered->second;
    // Without a space, find gives npos and the whole rest is taken; "120 extra" gives "120".
    rest = rest.substr(0, rest.find(' '));
    const std::optional<uint64_t> size = Number(rest, uint64_t{1} << 63);
    if (!size || numbers.count(numbered->first)) return;
    numbers.insert(numbered->first);
    sizes.emplace_back(numbered->first, *size);
  });
  return sizes;
}

std::optional<SmtpReplyLine> ParseSmtpReplyLine(std::string_view line) {
  if (line.size() < 3) return std::nullopt;
  const std::optional<uint64_t> code = Number(line.substr(0, 3), 600);
  if (!code || *code < 200) return std::nullopt;
  SmtpReplyLine reply;
  reply.code = static_cast<int>(*code);
  if (line.size() == 3) return reply;
  if (line[3] != ' ' && line[3] != '-') return std::nullopt;
  // A hyphen means more lines follow: "250-SIZE 1000" gives code 250, last false and the text
  // "SIZE 1000". A bare "250" returned above with last still true.
  reply.last = line[3] == ' ';
  // The text is a view into `line`, so the caller must keep that line alive while using the reply.
  reply.text = line.substr(4);
  return reply;
}

SmtpExtensions ParseEhloReply(const std::vector<std::string>& lines) {
  SmtpExtensions extensions;
  // Starts at 1 because the first line is the greeting, whose first word could otherwise be taken
  // for a keyword.
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::optional<SmtpReplyLine> reply = ParseSmtpReplyLine(lines[i]);
    if (!reply || reply->code != 250) continue;
    const std::string_view text = reply->text;
    const size_t space = text.find(' ');
    const std::string_view keyword = text.substr(0, space);
    const std::string_view parameter =
        space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    if (Word(keyword, "STARTTLS")) extensions.startTls = true;
    if (Word(keyword, "SMTPUTF8")) extensions.smtpUtf8 = true;
    if (Word(keyword, "8BITMIME")) extensions.eightBitMime = true;
    if (Word(keyword, "SIZE")) {
      const std::optional<uint64_t> limit = Number(parameter, uint64_t{1} << 63);
      // A later SIZE line replaces an earlier one, even when it states no usable limit.
      extensions.sizeLimit = limit && *limit > 0 ? limit : std::nullopt;
    }
  }
  return extensions;
}

}  // namespace vellumite
