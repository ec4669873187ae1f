#include "transport/mime_compose.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "addressbook/address.h"
#include "addressbook/address_list.h"
#include "attach/attachments.h"
#include "encoding/base64.h"
#include "encoding/quoted_printable.h"
#include "store/message_id.h"
#include "tex/tex_export.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"
#include "transport/formula_html.h"
#include "transport/mail_servers.h"

namespace vellumite {
namespace {

// With the 12 characters of "=?utf-8?B?" and "?=" a word comes to 72, within the 75 that RFC 2047
// allows. 45 is a multiple of 3, so a full word needs no base64 padding.
constexpr size_t kWordBytes = 45;  // UTF-8 bytes per encoded word: 60 characters of base64

// Gives two digits per byte, so 12 bytes make 24 characters, all of them legal in a message id and
// in a MIME boundary.
std::string RandomHex(size_t bytes) {
  static thread_local std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned value = device() & 0xFFu;
    out += kHex[value >> 4];
    out += kHex[value & 15];
  }
  return out;
}

// Control characters count as not plain, so a text holding CR, LF or a tab gets encoded and cannot
// break a header line. An empty text is plain.
bool IsPlainAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= 32 && c < 127; });
}

// A display name as a quoted string, or as encoded words.
std::string DisplayName(std::u16string_view name) {
  // Encoded words have to stand outside quotes; inside a quoted string a mail reader takes them
  // literally.
  if (!IsPlainAscii(name)) return EncodeHeaderText(name);
  std::string out = "\"";
  for (char16_t c : name) {
    // These two would end or alter the quoted string, so a backslash goes before them: Al "Bo" is
    // written as "Al \"Bo\"".
    if (c == u'"' || c == u'\\') out += '\\';
    out += static_cast<char>(c);
  }
  return out + "\"";
}

// A mailbox fit for the envelope and the headers: printable ASCII, exactly
// one "@", nothing that could end the address or the command.
bool UsableMailbox(const std::string& mailbox) {
  if (mailbox.empty() || std::count(mailbox.begin(), mailbox.end(), '@') != 1) return false;
  if (mailbox.front() == '@' || mailbox.back() == '@') return false;
  // Taken as unsigned, the bytes of a non-ASCII character are 128 or more and fail the upper
  // bound; the lower bound rejects the space, CR and LF.
  return std::all_of(mailbox.begin(), mailbox.end(), [](unsigned char c) {
    return c > 32 && c < 127 && c != '<' && c != '>' && c != ',' && c != ';' && c != '"' && c != '(' &&
           c != ')' && c != '\\';
  });
}

// Characters that no address may hold: C1 controls and the bidirectional
// controls, which would show an address other than the one mail goes to.
bool Deceptive(char16_t c) {
  return (c >= 0x80 && c < 0xA0) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         c == 0x200E || c == 0x200F || c == 0x061C;
}

// The mailbox as it is sent: its domain by its A-labels (IDNA 2008), a local
// part outside ASCII kept as UTF-8, which only a server offering SMTPUTF8
// takes (`international` is set then). Nothing when it cannot be sent.
std::optional<std::string> MailboxForSending(std::u16string_view key, bool& international) {
  const size_t at = key.rfind(u'@');
  if (at == std::u16string_view::npos) return std::nullopt;
  for (char16_t c : key)
    if (Deceptive(c)) return std::nullopt;
  const std::u16string local(key.substr(0, at));
  const std::optional<std::string> domain = AsciiDomain(Utf16ToUtf8(key.substr(at + 1)));
  if (!domain) return std::nullopt;
  const std::string mailbox = Utf16ToUtf8(local) + "@" + *domain;
  const bool asciiLocal = IsPlainAscii(local);
  // The ASCII form of the local part is checked as UsableMailbox checks it.
  std::string shape = mailbox;
  if (!asciiLocal)
    for (char& c : shape)
      if (static_cast<unsigned char>(c) >= 0x80) c = 'x';
  if (!UsableMailbox(shape)) return std::nullopt;
  international = international || !asciiLocal;
  return mailbox;
}

struct HeaderAddress {
  std::string mailbox;
  std::string text;  // as the header writes it
};

std::vector<HeaderAddress> AddressesOf(const std::optional<std::u16string>& field, bool& international) {
  std::vector<HeaderAddress> out;
  if (!field) return out;
  AddressList list;
  ParseAddressList(list, std::u16string_view(*field));
  for (const Address& address : list.Entries()) {
    const std::u16string& key = AddressKey(address);
    if (key.empty()) continue;
    HeaderAddress entry;
    const std::optional<std::string> mailbox = MailboxForSending(key, international);
    if (!mailbox) throw DraftError(DraftError::Kind::Recipient, Utf16ToUtf8(key));
    entry.mailbox = *mailbox;
    const std::u16string name = address.Name().value_or(u"");
    entry.text = name.empty() ? entry.mailbox : DisplayName(name) + " <" + entry.mailbox + ">";
    out.push_back(std::move(entry));
  }
  return out;
}

// "Key: a, b, c" folded before an address that would pass 76 characters.
void AddAddressHeader(std::string& out, std::string_view key, const std::vector<HeaderAddress>& addresses) {
  // An empty list writes no header, since an address header without an address is not valid.
  if (addresses.empty()) return;
  std::string line = std::string(key) + ": ";
  size_t lineStart = 0;
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) {
      line += ",";
      // The 1 counts the space still to come. With 50 characters on the line and an address of 30,
      // 50 + 1 + 30 = 81 breaks the line, and that space then opens the next one, which marks it
      // as a continuation.
      if (line.size() - lineStart + 1 + addresses[i].text.size() > 76) {
        line += "\r\n";
        lineStart = line.size();
      }
      line += " ";
    }
    line += addresses[i].text;
  }
  out += line + "\r\n";
}

// RFC 5322 2.1.1: no line of a message may be longer than this.
constexpr size_t kMaxLineOctets = 998;

// True when a word of `text` (between spaces) cannot stand on a line of its
// own after `keyLength` octets and a folding space.
bool HasUnfoldableWord(std::string_view text, size_t keyLength) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (std::max(keyLength, size_t{1}) + (end - start) > kMaxLineOctets) return true;
    start = end + 1;
  }
  return false;
}

// "Key: value" with a plain value folded at spaces before 78 characters
// (RFC 5322 2.2.3). A word too long for any line makes the whole value
// encoded words, which fold anywhere.
void AddTextHeader(std::string& out, std::string_view key, std::u16string_view value) {
  std::string line = std::string(key) + ": ";
  const std::string plain = Utf16ToUtf8(value);
  const bool encode = !IsPlainAscii(value) || HasUnfoldableWord(plain, line.size());
  std::string text = encode ? EncodeHeaderText(value, true) : plain;
  if (encode || line.size() + text.size() <= 78) {
    out += line + text + "\r\n";
    return;
  }
  size_t lineLength = line.size();
  size_t start = 0;
  while (start < text.size()) {
    size_t space = text.find(' ', start + 1);
    const size_t end = space == std::string::npos ? text.size() : space;
    if (lineLength + (end - start) > 78 && start > 0) {
      line += "\r\n";
      lineLength = 0;
    }
    line.append(text, start, end - start);
    lineLength += end - start;
    start = end;
  }
  out += line + "\r\n";
}

// The headers passed in must end with CR LF, since the encoding line follows them at once.
void AddBase64Part(std::string& out, std::string_view headers, std::string_view bytes) {
  out += headers;
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  out += EncodeBase64Lines(bytes, true);
}

void AddQuotedPrintablePart(std::string& out, std::string_view contentType, std::string_view utf8) {
  out += "Content-Type: ";
  out += contentType;
  out += "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
  out += EncodeQuotedPrintable(utf8, {});
  // The line break before the next boundary belongs to the boundary.
  out += "\r\n";
}

// The "<...>" ids of a stored field, separated by single spaces; text
// outside the brackets and ids that are not printable ASCII are left out.
std::string MessageIdsOf(const std::optional<std::u16string>& field) {
  std::string ids;
  if (!field) return ids;
  const std::string text = Utf16ToUtf8(*field);
  for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
    const size_t close = text.find('>', open);
    if (close == std::string::npos) break;
    const std::string id = text.substr(open, close - open + 1);
    const bool printable = id.size() > 2 && std::all_of(id.begin() + 1, id.end() - 1, [](char c) {
                             return c > 0x20 && c < 0x7F && c != '<' && c != '>';
                           });
    if (printable && id.size() <= 900) ids += (ids.empty() ? "" : " ") + id;
    open = close;
  }
  return ids;
}

// "Key: id id ...", folded between ids so that no line passes 78 octets
// where the ids allow it.
std::string FoldedIdsHeader(std::string_view key, const std::string& ids) {
  std::string out(key);
  out += ":";
  size_t lineLength = out.size();
  size_t start = 0;
  while (start < ids.size()) {
    size_t end = ids.find(' ', start);
    if (end == std::string::npos) end = ids.size();
    const std::string_view id(ids.data() + start, end - start);
    if (lineLength + 1 + id.size() > 78 && lineLength > key.size() + 1) {
      out += "\r\n";
      lineLength = 0;
    }
    out += " ";
    out += id;
    lineLength += 1 + id.size();
    start = end + 1;
  }
  return out + "\r\n";
}

// Writes each unit low byte first and ends at the first 0 unit, where the receiving side stops
// too. The letter "A" gives 41 00 and then the closing 00 00; an empty letter gives the two zero
// bytes alone.
std::string LetterPartBytes(std::u16string_view codes) {
  std::string bytes;
  bytes.reserve(2 * codes.size() + 2);
  for (char16_t unit : codes) {
    if (unit == 0) break;
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes += '\0';
  bytes += '\0';
  return bytes;
}

}  // namespace

std::string EncodeHeaderText(std::u16string_view text, bool always) {
  if (!always && IsPlainAscii(text)) return Utf16ToUtf8(text);
  const std::string utf8 = Utf16ToUtf8(text);
  std::string out;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = std::min(utf8.size(), start + kWordBytes);
    // Never split a character between two words.
    while (end < utf8.size() && end > start + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
      --end;
    if (!out.empty()) out += "\r\n ";
    out += "=?utf-8?B?" + EncodeBase64Lines(std::string_view(utf8).substr(start, end - start), false) + "?=";
    start = end;
  }
  return out;
}

std::string MailDate(std::time_t when) {
  // The mail format wants English names whatever the locale, hence fixed tables.
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&when, &local);
  const long offset = local.tm_gmtoff / 60;
  // The sign is written apart from the digits, because a zone of -30 minutes has 0 hours and would
  // lose it. An offset of -12600 seconds is -210 minutes, which gives 3 and 30, printed as
  // "-0330".
  const long hours = (offset < 0 ? -offset : offset) / 60, minutes = (offset < 0 ? -offset : offset) % 60;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900,
                local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', hours, minutes);
  return buffer;
}

std::string FileNameParameter(std::string_view parameter, std::u16string_view name) {
  // A quote or backslash also sends the name to the percent-encoded form, so the quoted form needs
  // no escaping.
  const bool plain = IsPlainAscii(name) && name.find_first_of(u"\"\\") == std::u16string_view::npos;
  if (plain && name.size() <= 60) return std::string(parameter) + "=\"" + Utf16ToUtf8(name) + "\"";
  // RFC 2231: percent-encoded UTF-8, in pieces of at most 60 characters
  // that never split a "%XX".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::vector<std::string> pieces(1);
  for (unsigned char c : Utf16ToUtf8(name)) {
    std::string atom;
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_' || c == '~';
    if (keep)
      atom = static_cast<char>(c);
    else
      atom = {'%', kHex[c >> 4], kHex[c & 15]};
    // An atom is one kept character or a whole "%XX", and it moves to a new piece when it would
    // pass 60. The bytes of one UTF-8 character may land in two pieces, as a reader joins the
    // pieces before decoding the charset.
    if (pieces.back().size() + atom.size() > 60) pieces.emplace_back();
    pieces.back() += atom;
  }
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) out += ";\r\n ";
    // One piece gives name*=utf-8''%C3%A9.txt, several give name*0*=utf-8''... and name*1*=...;
    // the charset stands in the first alone.
    out += std::string(parameter) + (pieces.size() > 1 ? "*" + std::to_string(i) : std::string()) + "*=";
    if (i == 0) out += "utf-8''";
    out += pieces[i];
  }
  return out;
}

OutgoingMail ComposeMail(const MailDraft& draft) {
  OutgoingMail mail;
  {
    Address own;
    ParseAddress(own, std::u16string_view(draft.ownAddress));
    const std::u16string key = AddressKey(own);
    const std::optional<std::string> mailbox = MailboxForSending(key, mail.international);
    if (!mailbox) throw DraftError(DraftError::Kind::Sender, Utf16ToUtf8(key));
    mail.envelopeFrom = *mailbox;
  }
  auto addresses = [&](const std::optional<std::u16string>& field) {
    if (!draft.filed) return AddressesOf(field, mail.international);
    try {
      return AddressesOf(field, mail.international);
    } catch (const DraftError&) {
      return std::vector<HeaderAddress>();
    }
  };
  const std::vector<HeaderAddress> to = addresses(draft.to);
  const std::vector<HeaderAddress> cc = addresses(draft.cc);
  const std::vector<HeaderAddress> bcc = addresses(draft.bcc);
  for (const auto* list : {&to, &cc, &bcc})
    for (const HeaderAddress& address : *list)
      if (std::find(mail.recipients.begin(), mail.recipients.end(), address.mailbox) == mail.recipients.end())
        mail.recipients.push_back(address.mailbox);
  if (mail.recipients.empty() && !draft.filed) throw DraftError(DraftError::Kind::Recipient, {});

  const std::string unique = RandomHex(12);
  const std::string domain = MailDomainOf(mail.envelopeFrom);
  mail.messageId = draft.messageId.empty() ? Utf16ToUtf8(NewMessageId(draft.ownAddress)) : draft.messageId;
  const std::string mixed = "=_mixed_" + unique, alternative = "=_alternative_" + unique,
                    related = "=_related_" + unique;

  std::string& out = mail.bytes;
  std::vector<HeaderAddress> from;
  from.push_back({mail.envelopeFrom, draft.fullName.empty()
                                         ? mail.envelopeFrom
                                         : DisplayName(draft.fullName) + " <" + mail.envelopeFrom + ">"});
  AddAddressHeader(out, "From", from);
  AddAddressHeader(out, "To", to);
  AddAddressHeader(out, "Cc", cc);
  // Bcc recipients are in the envelope only.
  if (draft.subject) AddTextHeader(out, "Subject", *draft.subject);
  out += "Date: " + MailDate(draft.when) + "\r\n";
  out += "Message-ID: <" + mail.messageId + ">\r\n";
  // Ids are printable ASCII; anything else a stored field may hold is left out.
  if (const std::string id = MessageIdsOf(draft.inReplyTo); !id.empty()) out += "In-Reply-To: " + id + "\r\n";
  if (const std::string ids = MessageIdsOf(draft.references); !ids.empty())
    out += FoldedIdsHeader("References", ids);
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: multipart/mixed;\r\n\tboundary=\"" + mixed + "\"\r\n\r\n";
  out += "This is a message in MIME format.\r\n";

  out += "\r\n--" + mixed + "\r\n";
  out += "Content-Type: multipart/alternative;\r\n\tboundary=\"" + alternative + "\"\r\n\r\n";
  out += "--" + alternative + "\r\n";
  AddQuotedPrintablePart(out, "text/plain; charset=utf-8", Utf16ToUtf8(ToTeX(draft.codes)));
  out += "--" + alternative + "\r\n";
  const HtmlLetter html = LetterAsHtml(draft.codes, unique, domain);
  out += "Content-Type: multipart/related; type=\"text/html\";\r\n\tboundary=\"" + related + "\"\r\n\r\n";
  out += "--" + related + "\r\n";
  AddQuotedPrintablePart(out, "text/html; charset=utf-8", html.html);
  for (const FormulaPicture& picture : html.pictures) {
    out += "--" + related + "\r\n";
    AddBase64Part(out,
                  "Content-Type: image/png\r\nContent-ID: <" + picture.contentId +
                      ">\r\nContent-Disposition: inline; filename=\"" + picture.fileName + "\"\r\n",
                  picture.png);
  }
  out += "--" + related + "--\r\n";
  out += "--" + alternative + "--\r\n";

  out += "--" + mixed + "\r\n";
  AddBase64Part(
      out,
      std::string("Content-Type: ") + std::string(kLetterMimeType) +
          "; name=\"letter.vellumite\"\r\nContent-Disposition: attachment; filename=\"letter.vellumite\"\r\n",
      LetterPartBytes(draft.codes));
  for (const std::string& path : draft.attachmentPaths) {
    const std::u16string name = Utf8ToUtf16(FileNamePart(path));
    out += "--" + mixed + "\r\n";
    AddBase64Part(out,
                  "Content-Type: application/octet-stream; " + FileNameParameter("name", name) +
                      "\r\nContent-Disposition: attachment; " + FileNameParameter("filename", name) + "\r\n",
                  ReadFileBytes(path));
  }
  out += "--" + mixed + "--\r\n";
  return mail;
}

}  // namespace vellumite
