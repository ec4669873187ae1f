#pragma once
// The text that replies, forwards and the clipboard copy quote: a rule, the
// sender, recipients, date and subject on lines of their own, then a blank
// line and the letter. Cc and Bcc are not quoted.

#include <optional>
#include <string>
#include <string_view>

namespace vellumite {

struct QuotedFields {
  const std::optional<std::u16string>* from = nullptr;
  const std::optional<std::u16string>* to = nullptr;
  const std::optional<std::u16string>* date = nullptr;
  const std::optional<std::u16string>* subject = nullptr;
  // The letter's codes without the terminating 0; empty when there is none.
  std::u16string_view body;
};

// Code units (lines ended by LineEnd), without a terminating 0.
std::u16string BuildQuotedText(const QuotedFields& fields);

}  // namespace vellumite
