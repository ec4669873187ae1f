/*
 * Carries out the letter window's Send, Remove and Save As. Sending checks the recipients first
 * and changes the message only once they all pass, then gives it an ID, saves it and moves it to
 * the outbox. Saving asks the current file question for a path, builds the complete bytes in
 * memory and hands them to the safe write. That question is one shared function object, by default
 * a Qt dialog, which can be swapped at run time.
 */
#include "editor/letter_commands.h"

#include <QFileDialog>

#include "addressbook/address_list.h"
#include "document/model/code_string.h"
#include "export/letter_files.h"
#include "export/tex_output.h"
#include "store/message.h"
#include "store/message_id.h"
#include "store/safe_write.h"
#include "store/store.h"
#include "text/errors.h"
#include "text/warnings.h"
#include "widgets/file_dialog_folder.h"

namespace vellumite {
namespace {

// An absent text stays absent here instead of turning into an empty one.
OptionalTextView View(const OptionalText& text) {
  return text ? OptionalTextView(*text) : OptionalTextView(std::nullopt);
}

std::optional<std::string> AskWithDialog(QWidget* owner) {
  static const QString kTex = QStringLiteral("TeX (*.tex)");
  static const QString kLetter = QStringLiteral("Vellumite (*.fp)");
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters({kTex, kLetter});
  dialog.selectNameFilter(kTex);
  // Qt reports filterSelected only when the user picks a filter, so the suffix for the preselected
  // one has to be set here.
  dialog.setDefaultSuffix(QStringLiteral("tex"));
  // A name typed without an extension takes the chosen filter's.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter == kLetter ? QStringLiteral("fp") : QStringLiteral("tex"));
  });
  dialog.setWindowModality(Qt::WindowModal);
  OpenInFileDialogFolder(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  RememberFileDialogFolder(dialog.selectedFiles().front());
  return dialog.selectedFiles().front().toStdString();
}

// Built on the first call and returned by reference, so that SetSaveFileQuestion can replace what
// SaveLetterAs calls.
SaveFileQuestion& Question() {
  static SaveFileQuestion question = AskWithDialog;
  return question;
}

}  // namespace

bool SendLetter(Message& message, std::u16string_view ownAddress) {
  message.LoadMessage();
  AddressList recipients;
  ParseAddressList(recipients, View(message.To()));
  AppendAddressList(recipients, View(message.Cc()));
  AppendAddressList(recipients, View(message.Bcc()));
  if (recipients.Size() == 0) {
    ShowWarning(kTitleDeliveryMail, kWarningNoRecipient);
    return false;
  }
  // One bad address stops the whole letter, before the ID, the save or the move.
  for (const Address& address : recipients.Entries()) {
    if (!IsValidAddress(address)) {
      ShowWarning(kTitleDeliveryMail, kWarningBadRecipient);
      return false;
    }
  }
  // Its Message-ID is made once, here: every sending of the letter, also
  // after a lost reply, carries the same one.
  // (A save that fails here leaves it to the sending run, which makes and
  // stores one before the letter first goes out.)
  if (!message.MessageId()) message.SetMessageId(NewMessageId(ownAddress));
  message.SaveMessage();
  message.MoveMessage(message.GetStore().Outbox(), true);
  return true;
}

void RemoveLetter(Message& message) { message.DeleteMessage(true); }

void WriteLetterAs(const std::string& path, const Document& letter) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // The dot must stand after the last slash to belong to the file name: "/tmp/x.fp" (dot 6, slash
  // 4) gives the letter file, while "/a.fp/x" (dot 2, slash 5) gives TeX. The comparison is
  // case-sensitive, so "x.FP" gives TeX too.
  const bool letterFile = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                          path.compare(dot + 1, std::string::npos, "fp") == 0;
  std::string bytes;
  if (letterFile) {
    const std::u16string units = StoredLetterUnits(CodeString(letter));
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
      // Low byte first on every machine: the unit 0x0041 is written as 41 00.
      bytes.push_back(static_cast<char>(unit & 0xFF));
      bytes.push_back(static_cast<char>(unit >> 8));
    }
  } else {
    std::optional<std::string> tex = LetterTeXDocument(letter);
    // Thrown before the write starts, so the file at this path is not touched.
    if (!tex) throw SExceptionIO(3004, path);
    bytes = std::move(*tex);
  }
  SafeWriteFile(path, bytes);
}

void SaveLetterAs(QWidget* owner, const Document& letter) {
  const std::optional<std::string> path = Question()(owner);
  if (!path || path->empty()) return;
  WriteLetterAs(*path, letter);
}

SaveFileQuestion SetSaveFileQuestion(SaveFileQuestion question) {
  SaveFileQuestion previous = std::move(Question());
  // An empty function brings the dialog back, so Question() always holds something callable.
  Question() = question ? std::move(question) : SaveFileQuestion(AskWithDialog);
  return previous;
}

}  // namespace vellumite
