/*
 * Converts a message to the letter codes it is shown with, then lays them out in the caller's
 * context.
 */
#include "editor/message_body.h"

#include "document/edit/new_letter.h"
#include "store/message.h"

namespace vellumite {

void ShowMessageBody(EditContext& context, const Message& message, MailTeX tex, int32_t width,
                     int32_t height) {
  ShowCodeString(context, ShownLetterCodes(message, tex), width, height);
}

}  // namespace vellumite
