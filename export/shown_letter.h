#pragma once
// The letter a stored message shows in the preview and in its letter window.
// A letter made from a received mail's text (BodyOrigin::MailText) that
// holds TeX formulas shows them as structures; every other letter shows as
// it is stored. The stored body is never changed by showing it: the mail's
// text stays as it came.

#include <string>

namespace vellumite {

class Message;

enum class MailTeX { AsText, Read };

// The code string to show for the message's body (no terminating 0). With
// MailTeX::AsText, or when the body is not plain text of the mail (it holds
// structures after an edit), or when its formulas would not fit a letter,
// the body as stored. Loads the message; raises what LoadMessage raises.
std::u16string ShownLetterCodes(const Message& message, MailTeX tex);

// The message's quote (Message::QuotedText) with the letter it shows, so that
// a reply, a forward or a copy quotes the formulas the reader saw.
std::u16string ShownQuotedText(const Message& message, MailTeX tex);

}  // namespace vellumite
