/*
 * Turns a failure's section and number into a numeric code, fixed at construction, and into a text
 * that MakeText looks up in errors.lng by SectionName and Key. The refusal and the added lines are
 * set after construction; the added lines show only if set before MakeText runs, and the refusal
 * and detail stay out of the text.
 */
#include "transport/transport_error.h"

#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {

// SMTP (2) with number 9 gives 5209. The number is not checked: 100 or more would run into the
// next section's codes.
int32_t TransportErrorCode(TransportSection section, int number) {
  return 5000 + 100 * static_cast<int32_t>(section) + number;
}

TransportError::TransportError(TransportSection section, int number, std::string server, std::string detail)
    : SException(TransportErrorCode(section, number)),
      section_(section),
      number_(number),
      server_(std::move(server)),
      detail_(std::move(detail)) {}

void TransportError::SetRefusal(std::string address, std::string reply) {
  refused_ = std::move(address);
  reply_ = std::move(reply);
}

std::u16string TransportError::SectionName() const {
  switch (section_) {
    case TransportSection::Socket:
      return u"Socket";
    case TransportSection::Smtp:
      return u"SMTP";
    case TransportSection::Pop3:
      return u"POP3";
    case TransportSection::Tls:
      return u"TLS";
    case TransportSection::Imap:
      return u"IMAP";
  }
  // Reached only by a value outside the enumerators.
  return u"Socket";
}

std::u16string TransportError::Key() const {
  // Keeps the key at two digits: 7 gives "Error07", while -1 or 100 gives "Error99".
  const int n = number_ < 0 || number_ > 99 ? 99 : number_;
  std::u16string key = u"Error";
  key += static_cast<char16_t>(u'0' + n / 10);
  key += static_cast<char16_t>(u'0' + n % 10);
  return key;
}

std::u16string TransportError::MakeText() const {
  const std::string path = ProgramDirectory() + "errors.lng";
  std::u16string text = ReadProfileString(path, SectionName(), Key() + u"Eng", u"");
  // An empty text counts as missing, so the lookup widens from the section's general text to the
  // file's, then to the built-in sentence.
  if (text.empty()) text = ReadProfileString(path, SectionName(), u"Error99Eng", u"");
  if (text.empty()) text = ReadProfileString(path, u"Errors", u"Error01Eng", u"An error occurred.");
  // The server comes from the account, never from the network, and is added
  // as text (the error file's text is not a format here).
  text += u" (" + Utf8ToUtf16(server_) + u")";
  if (!about_.empty()) text += u"\n" + about_;
  return text;
}

}  // namespace vellumite
