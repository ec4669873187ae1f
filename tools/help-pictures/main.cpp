// Draws the account settings dialog, filled with an example account, into a
// PNG file for the help pages.

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "shell/account_dialog/account_dialog.h"
#include "store/account_address_book.h"
#include "text/language_file.h"
#include "text/program_directory.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vellumite-help-pictures OUT.png\n";
    return 2;
  }
  const std::string out = argv[1];
  QApplication app(argc, argv);
  namespace fs = std::filesystem;
  // The example account lives in a directory of its own, beside a copy of the
  // language file, and is never written with a password.
  const fs::path work = fs::temp_directory_path() / ("vellumite-help-pictures-" + std::to_string(::getpid()));
  fs::create_directories(work);
  fs::copy_file(fs::path(QCoreApplication::applicationDirPath().toStdString()) / "vellumite.lng",
                work / "vellumite.lng", fs::copy_options::overwrite_existing);
  int status = 1;
  try {
    vellumite::SetProgramDirectory(work.string() + "/");
    vellumite::FakeSecrets secrets;
    vellumite::SetSecrets(&secrets);
    vellumite::SetAddressBookCreator([](std::u16string_view, const std::string&) {});
    auto account = vellumite::Account::CreateAccount(u"main", work.string() + "/");
    account->SetDisplayName(u"Main");
    account->SetFullName(u"Ada Lovelace");
    account->SetOwnAddress(u"ada@example.org");
    account->SetIncomingServer(u"pop.example.org");
    account->SetIncomingUser(u"ada");
    account->SetIncomingPassword(u"example");
    account->SetIncomingOption(true);
    account->SetOutgoingServer(u"smtp.example.org");
    account->SetOutgoingPort(u"587");
    account->SetOutgoingAuthentication(true);
    account->SetOutgoingUser(u"ada");
    account->SetOutgoingPassword(u"example");
    account->SetOutgoingOption(true);
    vellumite::AccountDialog dialog(*account);
    QTimer::singleShot(0, [&] {
      // Focus and the text cursor would show in the picture.
      dialog.Edit(vellumite::AccountDialog::kDisplayName)->deselect();
      dialog.Dialog()->setFocus();
      status = dialog.Dialog()->grab().save(QString::fromStdString(out), "PNG") ? 0 : 1;
      dialog.EndDialog(0);
    });
    vellumite::RunModalDialog(nullptr, dialog);
    vellumite::SetSecrets(nullptr);
  } catch (const std::exception& error) {
    std::cerr << "vellumite-help-pictures: " << error.what() << "\n";
    status = 1;
  }
  fs::remove_all(work);
  if (status != 0) std::cerr << "vellumite-help-pictures: cannot write " << out << "\n";
  return status;
}
