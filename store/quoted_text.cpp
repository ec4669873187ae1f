/*
 * Builds the quoted text in one string, with LineEnd put before each added line, so a skipped
 * field leaves no gap.
 */
#include "store/quoted_text.h"

#include "document/model/codes.h"

namespace vellumite {

std::u16string BuildQuotedText(const QuotedFields& fields) {
  std::u16string text = u"----------";
  auto line = [&text](std::u16string_view label, const std::optional<std::u16string>* value) {
    // An absent field drops its whole line; a present but empty one keeps its label.
    if (value == nullptr || !value->has_value()) return;
    text.push_back(static_cast<char16_t>(LineEnd));
    text.append(label);
    text.append(**value);
  };
  line(u"From: ", fields.from);
  line(u"To: ", fields.to);
  line(u"Date: ", fields.date);
  line(u"Subject: ", fields.subject);
  if (!fields.body.empty()) {
    // The first LineEnd ends the line above, the second makes the blank line.
    text.push_back(static_cast<char16_t>(LineEnd));
    text.push_back(static_cast<char16_t>(LineEnd));
    text.append(fields.body);
  }
  return text;
}

}  // namespace vellumite
