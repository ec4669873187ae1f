/*
 * Shows a modal question for a user name and a password and hands both texts back to the caller.
 * DialogProc builds the controls on Init and copies the edits' texts into the object on OK;
 * AskUserAndPassword moves them out once the dialog has ended with 1.
 */
#include "transport/ui/password_dialog.h"

#include <QLineEdit>

#include "widgets/dialog_host.h"

namespace vellumite {

namespace {

class PasswordDialog : public DialogObject {
 public:
  PasswordDialog(std::u16string user) : user_(std::move(user)) {}

  bool DialogProc(DialogMessage message, int id) override {
    constexpr std::u16string_view section = u"PasswordDlg";
    switch (message) {
      case DialogMessage::Init: {
        QDialog& dialog = *Dialog();
        dialog.setWindowTitle(LangQt(section, u"Title"));
        AddLabel(dialog, LangQt(section, u"Text01"), {7, 9, 58, 22});
        AddLabel(dialog, LangQt(section, u"Text02"), {7, 32, 58, 22});
        QLineEdit* user = AddEdit(dialog, 102, {67, 9, 150, 17});
        user->setText(QString::fromStdU16String(user_));
        QLineEdit* password = AddEdit(dialog, 103, {67, 32, 150, 17});
        password->setEchoMode(QLineEdit::Password);
        AddButton(dialog, 100, LangQt(u"Button", u"OK"), {32, 59, 80, 22});
        AddButton(dialog, 101, LangQt(u"Button", u"Cancel"), {118, 59, 80, 22});
        CentreDialog(dialog, 224, 87);
        (user_.empty() ? user : password)->setFocus();
        return true;
      }
      case DialogMessage::Command:
        if (id == 100) {
          // The texts are copied into the object now, because the edits are destroyed with their
          // window before RunModalDialog returns.
          user_ = Dialog()->findChild<QLineEdit*>(ControlName(102))->text().toStdU16String();
          password_ = Dialog()->findChild<QLineEdit*>(ControlName(103))->text().toStdU16String();
          EndDialog(1);
          return true;
        }
        if (id == 101) {
          EndDialog(0);
          return true;
        }
        return false;
      default:
        // An unhandled Close makes the host window end the dialog with 0, the same result as
        // Cancel.
        return false;
    }
  }

  std::u16string user_;
  std::u16string password_;
};

}  // namespace

int AskUserAndPassword(QWidget* owner, std::u16string& user, std::u16string& password) {
  PasswordDialog dialog(user);
  // The dialog worked on its own copy of the name, so leaving here changes neither of the caller's
  // strings.
  if (RunModalDialog(owner, dialog) != 1) return 0;
  user = std::move(dialog.user_);
  password = std::move(dialog.password_);
  return 1;
}

}  // namespace vellumite
