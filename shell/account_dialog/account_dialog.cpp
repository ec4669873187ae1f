#include "shell/account_dialog/account_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace vellumite {
namespace {

constexpr std::u16string_view kSection = u"AccountDlg";

struct EditPlace {
  int id;
  AccountText field;
  QRect place;
};

// The eleven edits, in the order OK reads them.
constexpr EditPlace kEdits[] = {
    {AccountDialog::kDisplayName, AccountText::DisplayName, {129, 12, 296, 17}},
    {AccountDialog::kFullName, AccountText::FullName, {129, 62, 296, 17}},
    {AccountDialog::kOwnAddress, AccountText::OwnAddress, {129, 84, 296, 17}},
    {AccountDialog::kIncomingServer, AccountText::IncomingServer, {129, 136, 200, 17}},
    {AccountDialog::kIncomingPort, AccountText::IncomingPort, {385, 136, 40, 17}},
    {AccountDialog::kIncomingUser, AccountText::IncomingUser, {129, 158, 296, 17}},
    {AccountDialog::kIncomingPassword, AccountText::IncomingPassword, {129, 180, 140, 17}},
    {AccountDialog::kOutgoingServer, AccountText::OutgoingServer, {129, 232, 200, 17}},
    {AccountDialog::kOutgoingPort, AccountText::OutgoingPort, {385, 232, 40, 17}},
    {AccountDialog::kOutgoingUser, AccountText::OutgoingUser, {129, 254, 296, 17}},
    {AccountDialog::kOutgoingPassword, AccountText::OutgoingPassword, {129, 276, 140, 17}},
};

struct LabelPlace {
  const char16_t* key;
  QRect place;
};

constexpr LabelPlace kLabels[] = {
    {u"Text01", {17, 14, 140, 22}},  {u"Text03", {7, 41, 140, 22}},   {u"Text04", {17, 64, 140, 22}},
    {u"Text05", {17, 86, 140, 22}},  {u"Text06", {7, 115, 180, 22}},  {u"Text07", {17, 138, 110, 22}},
    {u"Text10", {347, 137, 35, 22}}, {u"Text08", {17, 160, 110, 22}}, {u"Text09", {17, 182, 110, 22}},
    {u"Text11", {7, 211, 180, 22}},  {u"Text07", {17, 234, 110, 22}}, {u"Text10", {347, 234, 35, 22}},
    {u"Text08", {17, 256, 110, 22}}, {u"Text09", {17, 278, 110, 22}},
};

}  // namespace

void AccountCheckBox::SetAutomatic(bool automatic) {
  automatic_ = automatic;
  setTristate(!automatic);
}

void AccountCheckBox::nextCheckState() {
  // A three-state box that is not automatic keeps its state when clicked;
  // the click is still reported.
  if (automatic_) QCheckBox::nextCheckState();
}

QLineEdit* AccountDialog::Edit(int id) const {
  return Dialog() == nullptr ? nullptr : Dialog()->findChild<QLineEdit*>(ControlName(id));
}

QComboBox* AccountDialog::Choice(int id) const {
  return Dialog() == nullptr ? nullptr : Dialog()->findChild<QComboBox*>(ControlName(id));
}

namespace {

// The choices of the security boxes, in their order, with their captions.
constexpr std::pair<ConnectionSecurity, const char16_t*> kSecurityChoices[] = {
    {ConnectionSecurity::Automatic, u"Text19"},
    {ConnectionSecurity::StartTls, u"Text20"},
    {ConnectionSecurity::ImplicitTls, u"Text21"},
    {ConnectionSecurity::None, u"Text22"},
};

}  // namespace

void AccountDialog::CreateServerControls() {
  QDialog& dialog = *Dialog();
  const AccountServerSettings& settings = account_.ServerSettings();
  struct Column {
    int security, certificate, top;
    const ServerSecurity& server;
  };
  for (const Column& column : {Column{kIncomingSecurity, kIncomingCertificate, 136, settings.incoming},
                               Column{kOutgoingSecurity, kOutgoingCertificate, 232, settings.outgoing}}) {
    AddLabel(dialog, LangQt(kSection, u"Text15"), {440, column.top + 2, 80, 22});
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(ControlName(column.security));
    choice->setFont(DialogFont());
    choice->setGeometry(525, column.top - 2, 160, 21);
    for (const auto& [security, key] : kSecurityChoices) {
      choice->addItem(LangQt(kSection, key), static_cast<int>(security));
      if (security == column.server.security) choice->setCurrentIndex(choice->count() - 1);
    }
    AddLabel(dialog, LangQt(kSection, u"Text16"), {440, column.top + 24, 80, 22});
    AddEdit(dialog, column.certificate, {525, column.top + 22, 160, 17})
        ->setText(QString::fromStdU16String(column.server.certificateFile));
  }
  AddLabel(dialog, LangQt(kSection, u"Text17"), {440, 184, 140, 22});
  QLineEdit* days = AddEdit(dialog, kDeleteAfterDays, {585, 180, 40, 17});
  days->setText(QString::number(settings.deleteAfterDays));
  days->setMaxLength(5);
  days->setToolTip(LangQt(kSection, u"Text23"));
  AddLabel(dialog, LangQt(kSection, u"Text18"), {630, 184, 60, 22});
}

void AccountDialog::TakeServerSettings() {
  AccountServerSettings settings = account_.ServerSettings();
  settings.incoming.security =
      static_cast<ConnectionSecurity>(Choice(kIncomingSecurity)->currentData().toInt());
  settings.outgoing.security =
      static_cast<ConnectionSecurity>(Choice(kOutgoingSecurity)->currentData().toInt());
  settings.incoming.certificateFile = Edit(kIncomingCertificate)->text().trimmed().toStdU16String();
  settings.outgoing.certificateFile = Edit(kOutgoingCertificate)->text().trimmed().toStdU16String();
  // Days that are not a number keep what was set.
  bool number = false;
  const uint days = Edit(kDeleteAfterDays)->text().trimmed().toUInt(&number);
  if (number) settings.deleteAfterDays = std::min<uint32_t>(days, kMaxDeleteAfterDays);
  account_.SetServerSettings(settings);
}

AccountCheckBox* AccountDialog::Box(int id) const {
  return Dialog() == nullptr ? nullptr : Dialog()->findChild<AccountCheckBox*>(ControlName(id));
}

void AccountDialog::CreateControls() {
  QDialog& dialog = *Dialog();
  dialog.setWindowTitle(LangQt(kSection, u"Title"));
  for (const LabelPlace& label : kLabels) AddLabel(dialog, LangQt(kSection, label.key), label.place);
  for (const EditPlace& edit : kEdits) {
    QLineEdit* line = AddEdit(dialog, edit.id, edit.place);
    line->setText(QString::fromStdU16String(account_.Text(edit.field)));
    if (edit.id == kIncomingPassword || edit.id == kOutgoingPassword) line->setEchoMode(QLineEdit::Password);
  }
  struct BoxPlace {
    int id;
    const char16_t* key;
    QRect place;
    AccountFlag flag;
  };
  const BoxPlace boxes[] = {
      {kIncomingOption, u"Text12", {283, 178, 140, 22}, AccountFlag::IncomingOption},
      {kOutgoingOption, u"Text12", {283, 274, 140, 22}, AccountFlag::OutgoingOption},
      {kOutgoingAuthentication, u"Text13", {17, 295, 260, 22}, AccountFlag::OutgoingAuthentication},
  };
  for (const BoxPlace& place : boxes) {
    auto* box = new AccountCheckBox(LangQt(kSection, place.key), &dialog);
    box->setObjectName(ControlName(place.id));
    box->setFont(DialogFont());
    box->setGeometry(place.place);
    box->setChecked(account_.Flag(place.flag));
    QDialog* target = &dialog;
    const int id = place.id;
    // Only clicks reach the dialog; state changes made by the dialog itself
    // are not reported.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [target, id] { SendDialogMessage(*target, DialogMessage::Command, id); });
  }
  CreateServerControls();
  AddButton(dialog, kOk, LangQt(u"Button", u"OK"), {257, 325, 80, 22});
  AddButton(dialog, kCancel, LangQt(u"Button", u"Cancel"), {345, 325, 80, 22});
  if (!account_.OutgoingAuthentication()) ShowAuthentication(false);
  CentreDialog(dialog, kWidth, kHeight);
  Edit(kDisplayName)->setFocus();
}

void AccountDialog::ShowAuthentication(bool required) {
  AccountCheckBox* box = Box(kOutgoingOption);
  box->SetAutomatic(required);
  box->setCheckState(required ? Qt::Unchecked : Qt::PartiallyChecked);
  for (QLineEdit* edit : {Edit(kOutgoingUser), Edit(kOutgoingPassword)}) {
    edit->setReadOnly(!required);
    // A read-only edit wears the dialog's face colour, so that it does not
    // look as if it took typing.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base,
                     required ? Dialog()->palette().color(QPalette::Base) : QColor::fromRgb(kButtonFace));
    edit->setPalette(palette);
  }
}

void AccountDialog::TakeEdits() {
  for (const EditPlace& edit : kEdits) account_.SetText(edit.field, Edit(edit.id)->text().toStdU16String());
  account_.SetFlag(AccountFlag::IncomingOption, Box(kIncomingOption)->checkState() == Qt::Checked);
  account_.SetFlag(AccountFlag::OutgoingOption, Box(kOutgoingOption)->checkState() == Qt::Checked);
  account_.SetFlag(AccountFlag::OutgoingAuthentication,
                   Box(kOutgoingAuthentication)->checkState() == Qt::Checked);
  TakeServerSettings();
}

bool AccountDialog::DialogProc(DialogMessage message, int id) {
  switch (message) {
    case DialogMessage::Init:
      CreateControls();
      return true;
    case DialogMessage::Command:
      switch (id) {
        // A tick box changes only the dialog; OK gives it to the account, so
        // Cancel leaves the account as it was.
        case kIncomingOption:
        case kOutgoingOption:
          return true;
        case kOutgoingAuthentication:
          ShowAuthentication(Box(id)->checkState() == Qt::Checked);
          return true;
        case kOk:
          TakeEdits();
          // Writes only when a field or flag changed; a write that could not
          // be put in place keeps the change pending for the next save.
          account_.SaveAccount();
          EndDialog(1);
          return true;
        case kCancel:
          EndDialog(0);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void RunAccountDialog(QWidget* owner, Account& account) {
  AccountDialog dialog(account);
  RunModalDialog(owner, dialog);
}

}  // namespace vellumite
