#pragma once
// How a stored message's letter comes on screen: the one path by which the
// letter window and the main window's preview turn a message body into the
// letter they lay out and paint.

#include <cstdint>

#include "document/model/edit_context.h"
#include "export/shown_letter.h"

namespace vellumite {

class Message;

// The message's letter in `context`, laid out for a view of `width` x
// `height`; a received mail's TeX formulas read as `tex` says
// (export/shown_letter.h). The message must be loaded.
void ShowMessageBody(EditContext& context, const Message& message, MailTeX tex, int32_t width,
                     int32_t height);

}  // namespace vellumite
