#pragma once
// The password question of a mail run: the user name and the password, the
// password masked, on the "PasswordDlg" captions.

#include <string>

class QWidget;

namespace vellumite {

// The password dialog. `user` is shown in the user-name edit; on OK (1) both
// texts are given back, on Cancel (0) neither changes.
int AskUserAndPassword(QWidget* owner, std::u16string& user, std::u16string& password);

}  // namespace vellumite
