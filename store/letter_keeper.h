#pragma once
// Keeps an open letter in its message. The letter is saved by the editing that
// changes it, never by painting: a window that is hidden or minimised paints
// nothing, and its changes must still be on disk when the client ends.
//
// Fires when: the keeper listens to the letter (document/model/
// letter_listener.h). At every LetterEdited — the end of a command, an Undo
// or a Redo press that changed the letter — it copies the letter's code
// string into the message body and saves the message (SyncLetterText),
// unless saves are held: then the window asks for the save (SavePending)
// once the key's pixels are shown. The store then tells its own listeners
// that the message changed (store/store_listener.h).

#include "document/model/edit_context.h"
#include "document/model/letter_listener.h"

namespace vellumite {

class Message;

// The letter's code string becomes the message body (a LineEnd is appended
// when it does not end with one), the message is saved, and the letter is no
// longer marked modified. Answers SaveMessage's answer: false when the file
// could not be written, the change staying pending in the message. Errors of
// the store pass on to the caller, and the letter then stays marked modified.
bool SyncLetterText(EditContext& ctx, Message& message);

class LetterKeeper : public LetterListener {
 public:
  // Listens to the context from now on; the context and the message must
  // outlive the keeper.
  LetterKeeper(EditContext& ctx, Message& message);
  ~LetterKeeper() override;
  LetterKeeper(const LetterKeeper&) = delete;
  LetterKeeper& operator=(const LetterKeeper&) = delete;

  void LetterEdited() override;

  // While saves are held (the window is handling a key) an edit only leaves
  // the letter marked modified; SavePending writes it when the window says.
  void HoldSaves(bool hold) { held_ = hold; }
  // Whether an edit waits to be written.
  bool Pending() const { return ctx_.modified; }
  // Writes the letter when an edit waits; answers whether it wrote one.
  // Errors of the store pass on to the caller, as for LetterEdited.
  bool SavePending();

  // The call the window makes before it closes: the letter when it is still
  // marked modified, and whatever else of the message is pending (its header
  // fields, a save that failed before). True when everything is on disk.
  bool SaveBeforeClose();

  // False after the last save failed to write the message file.
  bool LastSaveWritten() const { return lastSaveWritten_; }

 private:
  EditContext& ctx_;
  Message& message_;
  bool lastSaveWritten_ = true;
  bool held_ = false;
};

}  // namespace vellumite
