/*
 * Moves an open letter's edits into its message and saves them, at each edit or, while saves are
 * held, when asked.
 */
#include "store/letter_keeper.h"

#include "document/model/code_string.h"
#include "store/message.h"

namespace vellumite {

bool SyncLetterText(EditContext& ctx, Message& message) {
  // With no document the body stays as it is, but the message is still saved.
  if (ctx.document) message.SetBody(CodeString(ctx.Doc()));
  ctx.modified = false;
  return message.SaveMessage();
}

LetterKeeper::LetterKeeper(EditContext& ctx, Message& message) : ctx_(ctx), message_(message) {
  ctx_.AddListener(*this);
}

LetterKeeper::~LetterKeeper() { ctx_.RemoveListener(*this); }

void LetterKeeper::LetterEdited() {
  if (!held_) SavePending();
}

bool LetterKeeper::SavePending() {
  if (!ctx_.modified) return false;
  // The save's outcome goes here because the return value only says that one was made.
  lastSaveWritten_ = SyncLetterText(ctx_, message_);
  return true;
}

bool LetterKeeper::SaveBeforeClose() {
  if (ctx_.modified) {
    lastSaveWritten_ = SyncLetterText(ctx_, message_);
  } else {
    lastSaveWritten_ = message_.SaveMessage();
  }
  return lastSaveWritten_;
}

}  // namespace vellumite
