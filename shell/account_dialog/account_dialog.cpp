/*
 * Builds the account dialog and edits copies of the accounts' settings, so that nothing reaches an
 * account before OK. Each account is a Row with its own AccountForm, and the controls show one row
 * at a time, the one at shown_. Typed text travels from the controls into that row's form by
 * TakeForm and back by ShowForm, so TakeForm must run before shown_ moves to another row if the
 * edits are to be kept. On OK, TakeAll creates the added accounts, applies and saves the forms and
 * fills change_ for the caller.
 */
#include "shell/account_dialog/account_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

#include "store/stored_file.h"
#include "text/plain_name.h"

namespace vellumite {
namespace {

constexpr std::u16string_view kSection = u"AccountDlg";

// One text of an account: its control id, its field in the form and its place in the dialog.
// CreateControls, ShowForm, TakeForm and ApplyForm loop over the table of these, so one more entry
// creates, shows, reads and writes back one more text.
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

struct BoxPlace {
  int id;
  const char16_t* key;
  QRect place;
  AccountFlag flag;
};

constexpr BoxPlace kBoxes[] = {
    {AccountDialog::kIncomingOption, u"Text12", {283, 178, 140, 22}, AccountFlag::IncomingOption},
    {AccountDialog::kOutgoingOption, u"Text12", {283, 274, 140, 22}, AccountFlag::OutgoingOption},
    {AccountDialog::kOutgoingAuthentication,
     u"Text13",
     {17, 295, 260, 22},
     AccountFlag::OutgoingAuthentication},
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

// Switches both halves together: nextCheckState reads automatic_, and tristate lets a box that
// clicks do not change show the undecided state.
void AccountCheckBox::SetAutomatic(bool automatic) {
  automatic_ = automatic;
  setTristate(!automatic);
}

void AccountCheckBox::nextCheckState() {
  // A three-state box that is not automatic keeps its state when clicked;
  // the click is still reported.
  if (automatic_) QCheckBox::nextCheckState();
}

// Copies each account's name and settings into a row of its own. The accounts stay with the caller
// and must outlive the dialog, since TakeAll writes through these pointers.
AccountDialog::AccountDialog(std::vector<Account*> accounts, Account& chosen, std::string directory)
    : directory_(std::move(directory)) {
  for (Account* account : accounts) {
    Row row;
    row.account = account;
    row.name = account->Name();
    row.form = FormOf(*account);
    if (account == &chosen) shown_ = static_cast<int>(rows_.size());
    rows_.push_back(std::move(row));
  }
  // A chosen account missing from the list still gets a row, at the end: with two accounts listed
  // it becomes row 2.
  if (shown_ < 0) {
    shown_ = static_cast<int>(rows_.size());
    rows_.push_back({&chosen, nullptr, chosen.Name(), FormOf(chosen), false});
  }
}

// The controls are looked up by object name rather than kept in members; before the dialog exists
// the result is null.
QListWidget* AccountDialog::List() const {
  return Dialog() == nullptr ? nullptr : Dialog()->findChild<QListWidget*>(ControlName(kAccountList));
}

QLabel* AccountDialog::ListStatus() const {
  return Dialog() == nullptr ? nullptr : Dialog()->findChild<QLabel*>(ControlName(kListStatus));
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

// Builds the same security and certificate pair for both servers, each placed from its column's
// top: 136 puts the combo box at 134 and the certificate edit at 158, 232 puts them at 230 and
// 254.
void AccountDialog::CreateServerControls() {
  QDialog& dialog = *Dialog();
  struct Column {
    int security, certificate, top;
  };
  for (const Column& column : {Column{kIncomingSecurity, kIncomingCertificate, 136},
                               Column{kOutgoingSecurity, kOutgoingCertificate, 232}}) {
    AddLabel(dialog, LangQt(kSection, u"Text15"), {440, column.top + 2, 80, 22});
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(ControlName(column.security));
    choice->setFont(DialogFont());
    choice->setGeometry(525, column.top - 2, 160, 21);
    // The enum value travels as item data, so ShowForm and TakeForm find a choice by value, not by
    // position. The first one, Automatic, doubles as the fallback for a value that is not found.
    for (const auto& [security, key] : kSecurityChoices)
      choice->addItem(LangQt(kSection, key), static_cast<int>(security));
    AddLabel(dialog, LangQt(kSection, u"Text16"), {440, column.top + 24, 80, 22});
    AddEdit(dialog, column.certificate, {525, column.top + 22, 160, 17});
  }
  // How the incoming server is spoken to: POP3, or IMAP with the mailbox
  // kept on the server.
  AddLabel(dialog, LangQt(kSection, u"Text32"), {440, 114, 80, 22});
  auto* kind = new QComboBox(&dialog);
  kind->setObjectName(ControlName(kIncomingKind));
  kind->setFont(DialogFont());
  kind->setGeometry(525, 110, 160, 21);
  kind->addItem(QStringLiteral("POP3"), static_cast<int>(IncomingKind::Pop3));
  kind->addItem(QStringLiteral("IMAP"), static_cast<int>(IncomingKind::Imap));
  AddLabel(dialog, LangQt(kSection, u"Text17"), {440, 184, 140, 22});
  QLineEdit* days = AddEdit(dialog, kDeleteAfterDays, {585, 180, 40, 17});
  days->setMaxLength(5);
  days->setToolTip(LangQt(kSection, u"Text23"));
  AddLabel(dialog, LangQt(kSection, u"Text18"), {630, 184, 60, 22});
}

AccountCheckBox* AccountDialog::Box(int id) const {
  return Dialog() == nullptr ? nullptr : Dialog()->findChild<AccountCheckBox*>(ControlName(id));
}

// The order matters: CreateListControls connects to the display name edit, FillList needs the list
// and the Remove button, and ShowRow writes into the edits, the boxes and the server controls, so
// it comes after them.
void AccountDialog::CreateControls() {
  QDialog& dialog = *Dialog();
  dialog.setWindowTitle(LangQt(kSection, u"Title"));
  for (const LabelPlace& label : kLabels) AddLabel(dialog, LangQt(kSection, label.key), label.place);
  for (const EditPlace& edit : kEdits) {
    QLineEdit* line = AddEdit(dialog, edit.id, edit.place);
    if (edit.id == kIncomingPassword || edit.id == kOutgoingPassword) line->setEchoMode(QLineEdit::Password);
  }
  for (const BoxPlace& place : kBoxes) {
    auto* box = new AccountCheckBox(LangQt(kSection, place.key), &dialog);
    box->setObjectName(ControlName(place.id));
    box->setFont(DialogFont());
    box->setGeometry(place.place);
    QDialog* target = &dialog;
    const int id = place.id;
    // Only clicks reach the dialog; state changes made by the dialog itself
    // are not reported.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [target, id] { SendDialogMessage(*target, DialogMessage::Command, id); });
  }
  CreateServerControls();
  CreateListControls();
  AddButton(dialog, kOk, LangQt(u"Button", u"OK"), {257, 325, 80, 22});
  AddButton(dialog, kCancel, LangQt(u"Button", u"Cancel"), {345, 325, 80, 22});
  FillList();
  ShowRow(shown_);
  CentreDialog(dialog, kWidth, kHeight);
  Edit(kDisplayName)->setFocus();
}

void AccountDialog::CreateListControls() {
  QDialog& dialog = *Dialog();
  AddLabel(dialog, LangQt(kSection, u"Text24"), {698, 14, 150, 22});
  auto* list = new QListWidget(&dialog);
  list->setObjectName(ControlName(kAccountList));
  list->setFont(DialogFont());
  list->setGeometry(698, 36, 154, 160);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QDialog* target = &dialog;
  QObject::connect(list, &QListWidget::currentRowChanged, list,
                   [target] { SendDialogMessage(*target, DialogMessage::Command, kAccountList); });
  QLineEdit* name = AddEdit(dialog, kNewAccountName, {698, 204, 154, 17});
  name->setToolTip(LangQt(kSection, u"Text27"));
  name->setPlaceholderText(LangQt(kSection, u"Text31"));
  // The list names an account as the tree does, by the name typed above.
  QObject::connect(Edit(kDisplayName), &QLineEdit::textEdited, list, [this](const QString&) {
    // textEdited reports typing only, not the setText of ShowForm, so showing another account does
    // not come through here. TakeForm goes first because the caption is made from the form.
    Row* shown = ShownRow();
    QListWidgetItem* item = List()->currentItem();
    if (shown == nullptr || item == nullptr) return;
    TakeForm(shown->form);
    item->setText(ListCaption(shown->name, shown->form));
  });
  AddButton(dialog, kAddAccount, LangQt(kSection, u"Text25"), {698, 227, 75, 22});
  // Named so that FillList can find it among the drawn buttons and switch it on and off.
  AddButton(dialog, kRemoveAccount, LangQt(kSection, u"Text26"), {777, 227, 75, 22})
      ->setObjectName(ControlName(kRemoveAccount));
  QLabel* status = AddLabel(dialog, QString(), {698, 253, 154, 92});
  status->setObjectName(ControlName(kListStatus));
  status->setWordWrap(true);
  status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString AccountListCaption(std::u16string_view name, std::u16string_view displayName) {
  return QString::fromStdU16String(std::u16string(displayName.empty() ? name : displayName));
}

QString AccountDialog::ListCaption(const std::u16string& name, const AccountForm& form) {
  return AccountListCaption(name, form.texts[static_cast<size_t>(AccountText::DisplayName)]);
}

// Null when no row is shown or shown_ is out of range. The pointer goes into rows_, so it must not
// be kept across a push_back.
AccountDialog::Row* AccountDialog::ShownRow() {
  return shown_ >= 0 && static_cast<size_t>(shown_) < rows_.size() ? &rows_[static_cast<size_t>(shown_)]
                                                                   : nullptr;
}

void AccountDialog::FillList() {
  QListWidget* list = List();
  // clear and setCurrentItem would otherwise report a new current row. AddRow and RemoveShownRow
  // have moved shown_ by then while the controls still hold the former account, so the handler's
  // TakeForm would write one account's settings over another's.
  const QSignalBlocker blocker(list);
  list->clear();
  int live = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].removed) continue;
    auto* item = new QListWidgetItem(ListCaption(rows_[i].name, rows_[i].form), list);
    // Removed rows are skipped, so the position in the list is not the index in rows_: with rows
    // 0, 1 and 2 and row 1 removed, the second item carries 2.
    item->setData(Qt::UserRole, static_cast<int>(i));
    if (static_cast<int>(i) == shown_) list->setCurrentItem(item);
    ++live;
  }
  // The last account stays: the client works with one at least.
  for (DrawnButton* button : Dialog()->findChildren<DrawnButton*>())
    if (button->objectName() == ControlName(kRemoveAccount)) button->setEnabled(live > 1);
}

void AccountDialog::ShowRow(int row) {
  shown_ = row;
  if (Row* shown = ShownRow()) ShowForm(shown->form);
}

// Adds the typed name as a new row, brings back a row removed in this dialog, or opens an account
// whose file is still there. No account is created here, so Cancel just drops the row; TakeAll
// creates it on OK.
void AccountDialog::AddRow() {
  QLineEdit* edit = Edit(kNewAccountName);
  const std::u16string name = edit->text().trimmed().toStdU16String();
  if (!IsPlainName(name)) {
    ListStatus()->setText(LangQt(kSection, u"Text28"));
    return;
  }
  // Names are compared exactly, letter case included, and only with rows still in the list; a
  // removed row of that name goes on to be brought back below.
  for (const Row& row : rows_) {
    if (row.name == name && !row.removed) {
      ListStatus()->setText(LangQt(kSection, u"Text29"));
      return;
    }
  }
  // Saved while shown_ still points at the row the controls belong to.
  if (Row* shown = ShownRow()) TakeForm(shown->form);
  // One removed here comes back as it was.
  const auto removed =
      std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.name == name; });
  if (removed != rows_.end()) {
    removed->removed = false;
    shown_ = static_cast<int>(removed - rows_.begin());
  } else {
    Row row;
    row.name = name;
    row.form = NewAccountForm();
    // An account of that name removed before left its files: it comes back
    // with its settings and its mail.
    std::unique_ptr<Account> existing = Account::OpenAccount(name, directory_);
    // The account object is made first to learn the file's path; without that file it is dropped
    // and the row keeps the settings of a new account.
    if (StoredFileExists(existing->FilePath())) {
      existing->LoadAccount();
      row.form = FormOf(*existing);
      row.existing = std::move(existing);
    }
    shown_ = static_cast<int>(rows_.size());
    rows_.push_back(std::move(row));
  }
  edit->clear();
  ListStatus()->clear();
  FillList();
  ShowRow(shown_);
}

// Only marks the row, which keeps the indexes in shown_ and the list items valid and lets AddRow
// bring it back. The account leaves the client after OK, when the caller works through
// change_.removed.
void AccountDialog::RemoveShownRow() {
  Row* shown = ShownRow();
  if (shown == nullptr) return;
  const auto live = std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return !row.removed; });
  // At least two must be in the list, so that one is left to show and the search below cannot come
  // back empty.
  if (live < 2) return;
  shown->removed = true;
  ListStatus()->clear();
  // The next account still in the list is shown, else the one before.
  int next = -1;
  // With rows 0 to 3, row 3 removed before and row 2 removed now, this loop finds nothing and the
  // next one stops at 1.
  for (int i = shown_ + 1; i < static_cast<int>(rows_.size()) && next < 0; ++i)
    if (!rows_[static_cast<size_t>(i)].removed) next = i;
  for (int i = shown_ - 1; i >= 0 && next < 0; --i)
    if (!rows_[static_cast<size_t>(i)].removed) next = i;
  shown_ = next;
  FillList();
  ShowRow(shown_);
}

// Carries out OK. The controls are read first, as the shown row's last edits are still only there.
// A row both added and removed in this dialog has no account pointer, so it is neither created nor
// reported.
void AccountDialog::TakeAll() {
  if (Row* shown = ShownRow()) TakeForm(shown->form);
  for (Row& row : rows_) {
    if (row.removed) {
      if (row.account != nullptr) change_.removed.push_back(row.account);
      continue;
    }
    Account* account = row.account;
    if (account == nullptr) {
      try {
        std::unique_ptr<Account> made =
            row.existing ? std::move(row.existing) : Account::CreateAccount(row.name, directory_);
        account = made.get();
        change_.added.push_back(std::move(made));
      } catch (const SException&) {
        // The row is left out and the rest go on; when several fail, the last error is the one
        // reported.
        change_.error = std::current_exception();
        continue;
      }
    }
    ApplyForm(*account, row.form);
    // Writes only when a field or flag changed; a write that could not be
    // put in place keeps the change pending for the next save.
    account->SaveAccount();
    // The loop does not change rows_, so the addresses can be compared. If the shown account could
    // not be made, chosen stays null.
    if (&row == ShownRow()) change_.chosen = account;
  }
}

// Leaves the option unticked when authentication is required, so ShowForm must set the stored tick
// after calling this; otherwise the option becomes undecided, which TakeForm reads as false.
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

void AccountDialog::ShowForm(const AccountForm& form) {
  for (const EditPlace& edit : kEdits)
    Edit(edit.id)->setText(QString::fromStdU16String(form.texts[static_cast<size_t>(edit.field)]));
  for (const BoxPlace& place : kBoxes) {
    Box(place.id)->SetAutomatic(true);
    Box(place.id)->setChecked(form.flags[static_cast<size_t>(place.flag)]);
  }
  ShowAuthentication(form.flags[static_cast<size_t>(AccountFlag::OutgoingAuthentication)]);
  // ShowAuthentication has just cleared the tick the loop set, so it is set again. Without
  // authentication the undecided state must stay, hence the condition.
  if (form.flags[static_cast<size_t>(AccountFlag::OutgoingAuthentication)])
    Box(kOutgoingOption)->setChecked(form.flags[static_cast<size_t>(AccountFlag::OutgoingOption)]);
  for (const auto& [id, server] : {std::pair{kIncomingSecurity, &form.servers.incoming},
                                   std::pair{kOutgoingSecurity, &form.servers.outgoing}}) {
    QComboBox* choice = Choice(id);
    // findData returns -1 for a value not among the choices; index 0 is taken then, so that a
    // choice is selected for TakeForm to read.
    choice->setCurrentIndex(std::max(0, choice->findData(static_cast<int>(server->security))));
  }
  Choice(kIncomingKind)
      ->setCurrentIndex(
          std::max(0, Choice(kIncomingKind)->findData(static_cast<int>(form.servers.incomingKind))));
  Edit(kIncomingCertificate)->setText(QString::fromStdU16String(form.servers.incoming.certificateFile));
  Edit(kOutgoingCertificate)->setText(QString::fromStdU16String(form.servers.outgoing.certificateFile));
  Edit(kDeleteAfterDays)->setText(QString::number(form.servers.deleteAfterDays));
}

void AccountDialog::TakeForm(AccountForm& form) const {
  for (const EditPlace& edit : kEdits)
    form.texts[static_cast<size_t>(edit.field)] = Edit(edit.id)->text().toStdU16String();
  // The undecided state is not Checked, so with authentication off the outgoing option is stored
  // as false, even if it was true when shown.
  for (const BoxPlace& place : kBoxes)
    form.flags[static_cast<size_t>(place.flag)] = Box(place.id)->checkState() == Qt::Checked;
  AccountServerSettings& servers = form.servers;
  servers.incoming.security =
      static_cast<ConnectionSecurity>(Choice(kIncomingSecurity)->currentData().toInt());
  servers.outgoing.security =
      static_cast<ConnectionSecurity>(Choice(kOutgoingSecurity)->currentData().toInt());
  servers.incomingKind = static_cast<IncomingKind>(Choice(kIncomingKind)->currentData().toInt());
  // Spaces around a certificate path are dropped; the texts above, passwords included, are taken
  // as typed.
  servers.incoming.certificateFile = Edit(kIncomingCertificate)->text().trimmed().toStdU16String();
  servers.outgoing.certificateFile = Edit(kOutgoingCertificate)->text().trimmed().toStdU16String();
  // Days that are not a number keep what was set.
  bool number = false;
  // An empty edit, "abc" and "-1" all fail here; " 30 " gives 30. Numbers above
  // kMaxDeleteAfterDays are cut to it.
  const uint days = Edit(kDeleteAfterDays)->text().trimmed().toUInt(&number);
  if (number) servers.deleteAfterDays = std::min<uint32_t>(days, kMaxDeleteAfterDays);
}

AccountForm FormOf(const Account& account) {
  AccountForm form;
  // Relies on the enum values running from 0 to the count minus one without gaps, as they index
  // the arrays.
  for (size_t i = 0; i < kAccountTextCount; ++i) form.texts[i] = account.Text(static_cast<AccountText>(i));
  for (size_t i = 0; i < kAccountFlagCount; ++i) form.flags[i] = account.Flag(static_cast<AccountFlag>(i));
  form.servers = account.ServerSettings();
  return form;
}

AccountForm NewAccountForm() {
  AccountForm form;
  form.texts[static_cast<size_t>(AccountText::OutgoingPort)] = kNewOutgoingPort;
  form.texts[static_cast<size_t>(AccountText::IncomingPort)] = kNewIncomingPort;
  return form;
}

void ApplyForm(Account& account, const AccountForm& form) {
  for (const EditPlace& edit : kEdits)
    account.SetText(edit.field, form.texts[static_cast<size_t>(edit.field)]);
  for (const BoxPlace& place : kBoxes)
    account.SetFlag(place.flag, form.flags[static_cast<size_t>(place.flag)]);
  account.SetServerSettings(form.servers);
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
        case kAccountList: {
          const QListWidgetItem* item = List()->currentItem();
          if (item == nullptr) return true;
          // Runs before ShowRow, while shown_ is still the row being left.
          if (Row* shown = ShownRow()) TakeForm(shown->form);
          ShowRow(item->data(Qt::UserRole).toInt());
          return true;
        }
        case kAddAccount:
          AddRow();
          return true;
        case kRemoveAccount:
          RemoveShownRow();
          return true;
        case kOk:
          // Comes before EndDialog, so that change_ is filled by the time the caller sees the
          // result 1.
          TakeAll();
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
