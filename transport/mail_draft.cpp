/*
 * Gathers the sender from the account and the addresses, subject, thread ids, body and attachment
 * paths from the message into the MailDraft that ComposeMail turns into bytes.
 */
#include "attach/attachments.h"
#include "store/account.h"
#include "store/message.h"
#include "text/utf.h"
#include "transport/mime_compose.h"

namespace vellumite {

MailDraft DraftOfMessage(Account& account, Message& message, std::time_t when) {
  MailDraft draft;
  draft.fullName = account.FullName();
  draft.ownAddress = account.OwnAddress();
  draft.to = message.To();
  draft.cc = message.Cc();
  draft.bcc = message.Bcc();
  draft.subject = message.Subject();
  draft.inReplyTo = message.InReplyTo();
  draft.references = message.References();
  draft.codes = std::u16string(message.Body());
  for (const auto& attachment : message.Attachments()) draft.attachmentPaths.push_back(attachment->Path());
  draft.when = when;
  // A message without an id leaves this empty, and ComposeMail then makes a new one.
  if (message.MessageId()) draft.messageId = Utf16ToUtf8(*message.MessageId());
  return draft;
}

}  // namespace vellumite
