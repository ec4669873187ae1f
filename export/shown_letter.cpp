#include "export/shown_letter.h"

#include <optional>

#include "document/model/codes.h"
#include "store/message.h"
#include "tex_read/tex_reader.h"
#include "text/errors.h"

namespace vellumite {
namespace {

// The text a letter of ordinary characters and line ends was made from;
// none when it holds anything else.
std::optional<std::u16string> PlainTextOf(std::u16string_view codes) {
  std::u16string text(codes);
  for (char16_t& unit : text) {
    if (unit == static_cast<char16_t>(LineEnd)) {
      unit = u'\n';
    } else if (!IsOrdinary(unit)) {
      return std::nullopt;
    }
  }
  return text;
}

}  // namespace

std::u16string ShownLetterCodes(const Message& message, MailTeX tex) {
  const std::u16string_view body = message.Body();
  if (tex == MailTeX::AsText || message.Origin() != BodyOrigin::MailText) return std::u16string(body);
  const std::optional<std::u16string> text = PlainTextOf(body);
  if (!text || !HoldsTeXMath(*text)) return std::u16string(body);
  try {
    return ReadTeX(*text, TeXSource::PlainText);
  } catch (const SExceptionLetterTooLarge&) {
    // Its formulas take more than a letter holds: the text as it came.
    return std::u16string(body);
  }
}

std::u16string ShownQuotedText(const Message& message, MailTeX tex) {
  return message.QuotedTextWith(ShownLetterCodes(message, tex));
}

}  // namespace vellumite
