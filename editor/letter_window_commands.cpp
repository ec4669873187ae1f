// The letter window's side of the keyboard's panels and window commands:
// the layer panels, Send, Save As, Remove, the address book and the
// attachments.

#include "addressbook/ui/address_book_dialog.h"
#include "attach/ui/attachments_dialog.h"
#include "editor/letter_area.h"
#include "editor/letter_commands.h"
#include "editor/letter_frame.h"
#include "editor/letter_window_impl.h"
#include "editor/panel_window.h"
#include "store/account.h"
#include "store/message.h"
#include "text/utf.h"
#include "widgets/error_boundary.h"

namespace vellumite {

void LetterWindow::Impl::ShowPanel(int32_t layer) {
  if (!frame) return;
  // The panels are built at the first layer shown and kept for later ones. A clicked row comes
  // back through PanelCommand, so it runs under the same held saves as a key.
  if (!panels) {
    panels = std::make_unique<LayerPanels>(
        frame, [this](KeyCommand command, bool shift) { Guarded([&] { PanelCommand(command, shift); }); });
  }
  panels->ShowPanel(layer);
  // The letter's pixels are current before the panel stands beside them.
  if (area != nullptr && area->RepaintPending()) area->RefreshWindow();
}

void LetterWindow::Impl::ClosePanel() {
  if (panels) panels->ClosePanel();
}

// Answers whether the frame is closing, not whether the letter went out: when the closing save
// fails, Close gives false even after SendLetter gave true.
bool LetterWindow::Impl::Send() {
  if (message == nullptr || !SendLetter(*message, account != nullptr ? account->OwnAddress() : u""))
    return false;
  return Close();
}

// False because the window stays open whatever became of the copy.
bool LetterWindow::Impl::SaveAs() {
  if (frame) SaveLetterAs(frame, context.Doc());
  return false;
}

bool LetterWindow::Impl::Remove() {
  if (message == nullptr) return false;
  RemoveLetter(*message);
  return Close();
}

bool LetterWindow::Impl::EditAddresses() {
  if (message == nullptr || account == nullptr || !frame) return false;
  const std::string book = Utf16ToUtf8(account->StoredAccountName());
  const std::optional<RecipientTexts> texts = AddressBookDialog(frame, *message, book);
  // The frame and the message are tested again because the window may have closed while the dialog
  // ran: `frame` is then null once deleted, and FrameClosing clears `message`.
  if (texts && frame && message != nullptr) {
    const OptionalText& subject = message->Subject();
    // SetFieldTexts fills all four fields, so the subject is handed back as it stands, or it would
    // be blanked.
    frame->SetFieldTexts(QString::fromStdU16String(texts->to), QString::fromStdU16String(texts->cc),
                         QString::fromStdU16String(texts->bcc),
                         subject ? QString::fromStdU16String(*subject) : QString());
  }
  return false;
}

bool LetterWindow::Impl::EditAttachments() {
  if (message == nullptr || !frame) return false;
  AttachmentsDialog(frame, *message);
  return false;
}

}  // namespace vellumite
