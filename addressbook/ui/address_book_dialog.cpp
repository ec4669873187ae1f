/*
 * Lets the user pick a letter's recipients from the address book and edit the book's contacts on
 * the way. The form splits the To, Cc and Bcc texts into entries when it is constructed, and
 * creates its widgets later, on the Init message. Buttons, the Delete key, searching and
 * activating a contact all come back as dialog messages, which DialogProc hands to one handler
 * each. The letter is changed only after OK, while removed contacts are saved to the book at once.
 * Entries point at records of the book, so the book must outlive the form.
 */
#include "addressbook/ui/address_book_dialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <array>
#include <memory>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/address_list.h"
#include "addressbook/address_record.h"
#include "store/message.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

// The To, Cc and Bcc ids of a group are consecutive, because Command subtracts the first to get
// the list index: 105 - 103 = 2 is Bcc.
enum Id {
  kSearch = 101,
  kContacts = 102,
  kToButton = 103,
  kCcButton = 104,
  kBccButton = 105,
  kCreate = 106,
  kEdit = 107,
  kRemoveContact = 108,
  kOk = 109,
  kCancel = 110,
  kToList = 111,    // Cc 112, Bcc 113
  kRemoveTo = 114,  // Cc 115, Bcc 116
};

// A recipient of a list: a contact of the book, or a blank address the
// list owns.
struct Entry {
  // Not owned: the record belongs to the book. Either this or `blank` must be set before Get is
  // called, as Get does not test `blank`.
  AddressRecord* contact = nullptr;
  std::unique_ptr<BlankAddress> blank;
  const Recipient& Get() const {
    return contact != nullptr ? static_cast<const Recipient&>(*contact) : *blank;
  }
};

QString TextOf(const OptionalText& text) { return text ? QString::fromStdU16String(*text) : QString(); }
// The view borrows the characters, so the text must outlive it.
std::optional<std::u16string_view> ViewOf(const OptionalText& text) {
  return text ? std::optional<std::u16string_view>(*text) : std::nullopt;
}

// The contact list: Delete removes the selected contacts.
class ContactView : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  QDialog* owner = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Delete && owner != nullptr) {
      // Sent as the Remove button's command, so key and button take the same path through
      // DialogProc.
      SendDialogMessage(*owner, DialogMessage::Command, kRemoveContact);
      return;
    }
    QTreeWidget::keyPressEvent(event);
  }
};

class AddressBookForm : public DialogObject {
 public:
  AddressBookForm(Message& message, AddressBook& book) : book_(book) {
    message.LoadMessage();
    const OptionalText* fields[] = {&message.To(), &message.Cc(), &message.Bcc()};
    for (int i = 0; i < 3; ++i) {
      AddressList parsed;
      ParseAddressList(parsed, fields[i]->has_value() ? OptionalTextView(**fields[i]) : std::nullopt);
      // Done before the lookup, so a recipient repeated within one header text becomes one entry;
      // the same recipient in To and Cc stays in both.
      DeduplicateByNameAndAddress(parsed);
      for (const Address& address : parsed.Entries()) {
        Entry entry;
        // Name and e-mail must both match. A recipient with a contact's e-mail but another name
        // becomes a blank address, and so keeps the name it has in the letter.
        entry.contact = book_.FindByNameAndEmail(ViewOf(address.Name()), ViewOf(address.Mailbox()));
        if (entry.contact == nullptr)
          entry.blank = std::make_unique<BlankAddress>(address.Name(), address.Mailbox());
        lists_[i].push_back(std::move(entry));
      }
    }
  }

  bool DialogProc(DialogMessage message, int id) override {
    switch (message) {
      case DialogMessage::Init:
        Build();
        return true;
      case DialogMessage::Command:
        Command(id);
        return true;
      case DialogMessage::Notify:
        if (id == kSearch) Search();
        // Activating a row works like the To button: every selected contact goes to list 0.
        if (id == kContacts) AddSelected(0);
        return true;
      default:
        return false;
    }
  }

  // The three lists as header texts.
  RecipientTexts Texts() const {
    std::array<std::u16string, 3> texts;
    for (int i = 0; i < 3; ++i) {
      AddressList list;
      for (const Entry& entry : lists_[i]) {
        const Recipient& recipient = entry.Get();
        // Names are read from the contacts now, so edits made while the dialog was open reach the
        // letter. A contact without a name gives its e-mail as both name and mailbox, the same
        // pair FindByNameAndEmail compares when the letter is opened again.
        AppendNameAndAddress(list, ViewOf(recipient.DisplayName()), ViewOf(recipient.Email()));
      }
      texts[i] = AddressListText(list);
    }
    return {texts[0], texts[1], texts[2]};
  }

 private:
  void Build() {
    QDialog& dialog = *Dialog();
    dialog.setWindowTitle(LangQt(u"AddressBookDlg", u"Title"));
    // The widgets are children of the dialog, which deletes them; the pointers in the form do not
    // own them.
    search_ = new QLineEdit(&dialog);
    search_->setFont(DialogFont());
    search_->setGeometry(6, 8, 260, 17);
    QObject::connect(search_, &QLineEdit::textChanged, &dialog,
                     [&dialog] { SendDialogMessage(dialog, DialogMessage::Notify, kSearch); });
    auto* view = new ContactView(&dialog);
    view->owner = &dialog;
    contacts_ = view;
    contacts_->setGeometry(6, 32, 260, 300);
    contacts_->setFont(DialogFont());
    contacts_->setRootIsDecorated(false);
    contacts_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    contacts_->setSelectionBehavior(QAbstractItemView::SelectRows);
    contacts_->setHeaderLabels(
        {LangQt(u"AddressBookDlg", u"HeaderName"), LangQt(u"AddressBookDlg", u"HeaderEmail")});
    contacts_->setColumnWidth(0, 128);
    contacts_->setColumnWidth(1, 128);
    QObject::connect(contacts_, &QTreeWidget::itemActivated, &dialog,
                     [&dialog] { SendDialogMessage(dialog, DialogMessage::Notify, kContacts); });
    // Rows follow the order of Records() without the deleted ones; Create works out its row on
    // that basis.
    for (const auto& record : book_.Records()) {
      if (!record->Deleted()) contacts_->addTopLevelItem(RowOf(*record));
    }
    const QString remove = LangQt(u"AddressBookDlg", u"ButtonRemove");
    const std::u16string_view names[] = {u"ButtonTo", u"ButtonCc", u"ButtonBcc"};
    // Each list takes a band 101 pixels high: the boxes start at 32, 133 and 234, and the last
    // ends at 332, level with the contact list (32 + 300).
    for (int i = 0; i < 3; ++i) {
      AddButton(dialog, kToButton + i, LangQt(u"AddressBookDlg", names[i]), {274, 32 + 101 * i, 72, 22});
      AddButton(dialog, kRemoveTo + i, remove, {274, 56 + 101 * i, 72, 22});
      boxes_[i] = new QListWidget(&dialog);
      boxes_[i]->setFont(DialogFont());
      boxes_[i]->setGeometry(354, 32 + 101 * i, 184, 98);
      for (const Entry& entry : lists_[i]) boxes_[i]->addItem(ListText(entry.Get()));
    }
    AddButton(dialog, kCreate, LangQt(u"AddressBookDlg", u"ButtonCreate"), {7, 339, 82, 22});
    AddButton(dialog, kEdit, LangQt(u"AddressBookDlg", u"ButtonEdit"), {95, 339, 82, 22});
    AddButton(dialog, kRemoveContact, remove, {183, 339, 82, 22});
    AddButton(dialog, kOk, LangQt(u"Button", u"OK"), {187, 378, 82, 22});
    AddButton(dialog, kCancel, LangQt(u"Button", u"Cancel"), {278, 378, 82, 22});
    CentreDialog(dialog, 544, 410);
  }

  static AddressRecord* ContactOf(const QTreeWidgetItem* item) {
    return item != nullptr ? static_cast<AddressRecord*>(item->data(0, Qt::UserRole).value<void*>())
                           : nullptr;
  }

  // A recipient as its list shows it: the name, or the address when it has
  // none.
  template <typename Recipient>
  static QString ListText(const Recipient& recipient) {
    // The fallback matters for blank addresses: a mailbox that stood alone in the header is parsed
    // with a name that is present but empty.
    const QString name = TextOf(recipient.DisplayName());
    return name.isEmpty() ? TextOf(recipient.Email()) : name;
  }

  static QTreeWidgetItem* RowOf(AddressRecord& record) {
    auto* item = new QTreeWidgetItem({TextOf(record.DisplayName()), TextOf(record.Email())});
    // Stored as a plain AddressRecord pointer, since ContactOf casts back to exactly that type. It
    // stays valid after a removal because the book keeps deleted records in its list.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&record)));
    return item;
  }

  void Command(int id) {
    switch (id) {
      case kOk:
        // AddressBookDialog writes the letter for the result 1 and no other.
        return EndDialog(1);
      case kCancel:
        return EndDialog(0);
      case kToButton:
      case kCcButton:
      case kBccButton:
        return AddSelected(id - kToButton);
      case kRemoveTo:
      case kRemoveTo + 1:
      case kRemoveTo + 2:
        return RemoveRecipient(id - kRemoveTo);
      case kCreate:
        return Create();
      case kEdit:
        return Edit();
      case kRemoveContact:
        return RemoveContacts();
      default:
        return;
    }
  }

  void Search() {
    const std::u16string prefix = search_->text().toStdU16String();
    const std::optional<size_t> found = book_.FindByPrefix(prefix);
    if (!found) return;
    // The index counts deleted records, so it is not a row. With the first of three records
    // deleted, index 2 stands in row 1; hence the search by pointer below.
    AddressRecord* record = book_.Records()[*found].get();
    for (int row = 0; row < contacts_->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = contacts_->topLevelItem(row);
      if (ContactOf(item) != record) continue;
      contacts_->clearSelection();
      contacts_->setCurrentItem(item);
      item->setSelected(true);
      contacts_->scrollToItem(item);
      return;
    }
  }

  void AddSelected(int list) {
    // Contacts are added in row order, whatever order they were selected in, and one already in
    // the list is added again.
    for (int row = 0; row < contacts_->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = contacts_->topLevelItem(row);
      if (!item->isSelected()) continue;
      Entry entry;
      entry.contact = ContactOf(item);
      boxes_[list]->addItem(ListText(*entry.contact));
      lists_[list].push_back(std::move(entry));
    }
  }

  void RemoveRecipient(int list) {
    // The current row is -1 when the box has none. Box row and entry are removed together, or
    // later rows would point at the wrong entries.
    const int row = boxes_[list]->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= lists_[list].size()) return;
    delete boxes_[list]->takeItem(row);
    lists_[list].erase(lists_[list].begin() + row);
  }

  void Create() {
    // The contact dialog works on a record already in the book, so a cancelled one has to be
    // removed again; it stays in Records() as deleted and is never written.
    AddressRecord& record = book_.NewRecord();
    if (!ContactDialog(Dialog(), record)) {
      record.Remove();
      return;
    }
    // The row goes where the record stands among the live records.
    int position = 0;
    // Counts the live records before the new one: live, deleted, live, new gives row 2.
    for (const auto& other : book_.Records()) {
      if (other.get() == &record) break;
      if (!other->Deleted()) ++position;
    }
    QTreeWidgetItem* item = RowOf(record);
    contacts_->insertTopLevelItem(position, item);
    contacts_->clearSelection();
    contacts_->setCurrentItem(item);
    item->setSelected(true);
  }

  void Edit() {
    QTreeWidgetItem* item = contacts_->currentItem();
    // In Qt the current item need not be selected; then the first selected one is edited instead.
    if (item == nullptr || !item->isSelected()) item = nullptr;
    if (item == nullptr) {
      const QList<QTreeWidgetItem*> selected = contacts_->selectedItems();
      if (selected.isEmpty()) return;
      item = selected.front();
    }
    AddressRecord* record = ContactOf(item);
    if (record == nullptr || !ContactDialog(Dialog(), *record)) return;
    item->setText(0, TextOf(record->DisplayName()));
    item->setText(1, TextOf(record->Email()));
    // The recipient lists show the contact as it is now.
    for (int i = 0; i < 3; ++i) {
      for (size_t row = 0; row < lists_[i].size(); ++row) {
        QListWidgetItem* shown = boxes_[i]->item(static_cast<int>(row));
        if (lists_[i][row].contact == record && shown != nullptr) shown->setText(ListText(*record));
      }
    }
  }

  void RemoveContacts() {
    bool removed = false;
    // Runs from the last row up, because taking a row out shifts those below it. Taking row 1 of
    // four moves rows 2 and 3, which have been visited already.
    for (int row = contacts_->topLevelItemCount(); row-- > 0;) {
      QTreeWidgetItem* item = contacts_->topLevelItem(row);
      if (!item->isSelected()) continue;
      AddressRecord* record = ContactOf(item);
      // The letter's lists must not keep a contact that is gone.
      for (auto& list : lists_) {
        for (Entry& entry : list) {
          if (entry.contact != record) continue;
          // The copy holds the same name and e-mail the box already shows, so the boxes need no
          // update. Clearing `contact` then makes Get use the copy.
          entry.blank = std::make_unique<BlankAddress>(record->DisplayName(), record->Email());
          entry.contact = nullptr;
        }
      }
      record->Remove();
      delete contacts_->takeTopLevelItem(row);
      removed = true;
    }
    // One write for all the removed contacts. It happens here, so Cancel does not bring them back.
    if (removed) book_.Save();
  }

  AddressBook& book_;
  // Indexed 0 To, 1 Cc, 2 Bcc. Once Build has run, row r of boxes_[i] shows lists_[i][r], and
  // every handler must keep the two in step.
  std::array<std::vector<Entry>, 3> lists_;
  QLineEdit* search_ = nullptr;
  QTreeWidget* contacts_ = nullptr;
  std::array<QListWidget*, 3> boxes_{};
};

}  // namespace

std::optional<RecipientTexts> AddressBookDialog(QWidget* owner, Message& message, std::string_view bookName,
                                                const std::string& directory) {
  AddressBook book(directory);
  // Must precede the form, whose constructor looks up the letter's recipients among the loaded
  // contacts.
  book.OpenOrStartEmpty(bookName);
  AddressBookForm form(message, book);
  if (RunModalDialog(owner, form) != 1) return std::nullopt;
  RecipientTexts texts = form.Texts();
  message.SetTo(texts.to);
  message.SetCc(texts.cc);
  message.SetBcc(texts.bcc);
  message.SaveMessage();
  return texts;
}

}  // namespace vellumite
