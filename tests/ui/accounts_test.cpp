// Several accounts in the main window, through the real widgets: each
// account's folders under a node of its own, the account of the folder
// chosen made current (and named by setup.inf at the next start), and the
// account dialog's list adding, removing and choosing accounts, with Cancel
// changing nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "editor/letter_window.h"
#include "shell/account_dialog/account_dialog.h"
#include "shell/commands/command_ids.h"
#include "shell/main_window/folder_tree_model.h"
#include "shell/main_window/message_list_model.h"
#include "shell/settings.h"
#include "store/account_list.h"
#include "tests/ui/shell_fixture.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

using namespace test;
using Names = std::vector<std::u16string>;

class AccountsTest : public ShellFixture {
 protected:
  // A first run, then the account "work" with a message in its inbox, listed
  // after "main".
  void MakeTwoAccounts() {
    Load();
    auto work = Account::CreateAccount(u"work", dir.Dir());
    work->SetDisplayName(u"Work mail");
    ASSERT_TRUE(work->SaveAccount());
    AddMessage(work->AccountStore().FolderAt(Store::kInbox), u"from work", true);
    SaveAccountList(dir.Dir(), {u"main", u"work"});
  }

  QModelIndex Node(int row) { return window->Folders().index(row, 0); }
  QModelIndex FolderNode(int account, std::u16string_view name) {
    Store& store = app->accounts.at(static_cast<size_t>(account))->AccountStore();
    return window->Folders().IndexOf(name, &store);
  }
  void ClickTree(const QModelIndex& index) {
    QTreeView* tree = window->FolderTree();
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
  }
  Settings StoredSettings() {
    Settings settings;
    LoadSettingsFile(dir.File("setup.inf"), settings);
    return settings;
  }

  // Runs the account command while `script` works on its dialog.
  void WithAccountDialog(const std::function<void(QDialog&)>& script) {
    WithDialog(script, [this] { window->Dispatch(kCmdAccount); });
  }
  static QListWidget* List(QDialog& d) {
    return d.findChild<QListWidget*>(ControlName(AccountDialog::kAccountList));
  }
  static QLineEdit* Edit(QDialog& d, int id) { return d.findChild<QLineEdit*>(ControlName(id)); }
  static void Click(QDialog& d, QRect place) {
    for (DrawnButton* button : d.findChildren<DrawnButton*>())
      if (button->geometry() == place && button->isEnabled())
        return QTest::mouseClick(button, Qt::LeftButton);
    ADD_FAILURE() << "no enabled button there";
  }
  static void Add(QDialog& d, const char* name) {
    QLineEdit* edit = Edit(d, AccountDialog::kNewAccountName);
    edit->clear();
    QTest::keyClicks(edit, name);
    Click(d, {698, 227, 75, 22});
  }
  static void Remove(QDialog& d) { Click(d, {777, 227, 75, 22}); }
  static void Ok(QDialog& d) { Click(d, {257, 325, 80, 22}); }
  static void Cancel(QDialog& d) { Click(d, {345, 325, 80, 22}); }
  static void Choose(QDialog& d, const QString& name) {
    QListWidget* list = List(d);
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    ASSERT_EQ(list->currentItem(), found[0]);
  }
  static std::vector<QString> Listed(QDialog& d) {
    std::vector<QString> names;
    for (int i = 0; i < List(d)->count(); ++i) names.push_back(List(d)->item(i)->text());
    return names;
  }
  Names AccountList() { return LoadAccountList(dir.Dir(), u"main").names; }
};

TEST_F(AccountsTest, EachAccountsFoldersStandUnderItsNode) {
  MakeTwoAccounts();
  Load();
  Open();
  FolderTreeModel& tree = window->Folders();
  ASSERT_EQ(tree.rowCount(), 2);
  EXPECT_EQ(Node(0).data().toString(), "main");  // no display name: the account's name
  EXPECT_EQ(Node(1).data().toString(), "Work mail");
  for (int account = 0; account < 2; ++account) {
    ASSERT_EQ(tree.rowCount(Node(account)), 5) << account;
    EXPECT_EQ(tree.index(1, 0, Node(account)).data().toString(), "Inbox");
    EXPECT_EQ(FolderNode(account, u"inbox").parent(), Node(account));
    // An account's node is no folder: it cannot be renamed.
    EXPECT_FALSE(tree.flags(Node(account)) & Qt::ItemIsEditable);
    EXPECT_EQ(tree.FolderOf(Node(account)), nullptr);
  }
  // The unread message makes work's inbox bold, not main's.
  EXPECT_TRUE(FolderNode(1, u"inbox").data(kFolderUnreadRole).toBool());
  EXPECT_FALSE(FolderNode(0, u"inbox").data(kFolderUnreadRole).toBool());
}

TEST_F(AccountsTest, TheFolderChosenMakesItsAccountCurrentAndTheNextStartComesBackToIt) {
  MakeTwoAccounts();
  Load();
  Open();
  EXPECT_EQ(app->currentAccount->Name(), u"main");
  ClickTree(FolderNode(1, u"inbox"));
  EXPECT_EQ(app->currentAccount->Name(), u"work");
  EXPECT_EQ(window->CurrentFolder(), &app->currentAccount->AccountStore().FolderAt(Store::kInbox));
  EXPECT_EQ(RowSubjects(), std::vector<QString>{"from work"});
  // What a command acts on is the current account's.
  EXPECT_EQ(window->Target().account, app->currentAccount);
  EXPECT_EQ(window->Target().store, &app->currentAccount->AccountStore());
  EXPECT_EQ(StoredSettings().accountName, u"work");
  EXPECT_EQ(StoredSettings().selectedFolder, u"inbox");

  // The next start opens on work's inbox, with both accounts in the tree.
  window.reset();
  Load();
  Open();
  EXPECT_EQ(app->currentAccount->Name(), u"work");
  EXPECT_EQ(window->CurrentFolder(), &app->currentAccount->AccountStore().FolderAt(Store::kInbox));
  EXPECT_EQ(window->Folders().rowCount(), 2);
  EXPECT_EQ(RowSubjects(), std::vector<QString>{"from work"});

  // Back to main's sent folder: main is current again.
  ClickTree(FolderNode(0, u"sent"));
  EXPECT_EQ(app->currentAccount->Name(), u"main");
  EXPECT_EQ(RowSubjects(), std::vector<QString>{});
  EXPECT_EQ(StoredSettings().accountName, u"main");
}

TEST_F(AccountsTest, AnAccountThatCannotBeOpenedIsLeftOutWithANotice) {
  MakeTwoAccounts();
  SaveAccountList(dir.Dir(), {u"main", u"gone", u"work"});
  Load();
  ASSERT_EQ(app->accounts.size(), 2u);
  EXPECT_EQ(app->accounts[1]->Name(), u"work");
  EXPECT_EQ(app->accountNames, (Names{u"main", u"gone", u"work"}));
  ASSERT_EQ(app->notices.size(), 1u);
  EXPECT_NE(app->notices[0].find(u"\"gone\""), std::u16string::npos);
  // The list still names it, for the next start.
  EXPECT_EQ(AccountList(), (Names{u"main", u"gone", u"work"}));
}

TEST_F(AccountsTest, AddChooseAndRemoveThroughTheDialog) {
  Load();
  Open();
  ASSERT_EQ(window->Folders().rowCount(), 5);  // one account: its folders alone
  WithAccountDialog([](QDialog& d) {
    EXPECT_EQ(Listed(d), std::vector<QString>{"main"});
    // The last account cannot be removed.
    for (DrawnButton* button : d.findChildren<DrawnButton*>()) {
      if (button->geometry() == QRect(777, 227, 75, 22)) {
        EXPECT_FALSE(button->isEnabled());
      }
    }
    Add(d, "work");
    EXPECT_EQ(Listed(d), (std::vector<QString>{"main", "work"}));
    EXPECT_EQ(List(d)->currentItem()->text(), "work");
    // A new account's form: the ports of a new account, nothing else.
    EXPECT_EQ(Edit(d, AccountDialog::kIncomingPort)->text(), "110");
    EXPECT_EQ(Edit(d, AccountDialog::kOutgoingPort)->text(), "25");
    EXPECT_EQ(Edit(d, AccountDialog::kFullName)->text(), "");
    QTest::keyClicks(Edit(d, AccountDialog::kDisplayName), "Work mail");
    // The list names it by the name typed, as the tree will.
    EXPECT_EQ(Listed(d), (std::vector<QString>{"main", "Work mail"}));
    QTest::keyClicks(Edit(d, AccountDialog::kIncomingServer), "pop.example.org");
    // What was typed for main stays when another account is shown.
    Choose(d, "main");
    QTest::keyClicks(Edit(d, AccountDialog::kFullName), "Ada");
    Choose(d, "Work mail");
    EXPECT_EQ(Edit(d, AccountDialog::kDisplayName)->text(), "Work mail");
    Choose(d, "main");
    EXPECT_EQ(Edit(d, AccountDialog::kFullName)->text(), "Ada");
    Choose(d, "Work mail");
    Ok(d);
  });
  // Made, listed, written, and chosen: work is current with its inbox shown.
  EXPECT_EQ(AccountList(), (Names{u"main", u"work"}));
  auto work = Account::OpenAccount(u"work", dir.Dir());
  EXPECT_EQ(work->DisplayName(), u"Work mail");
  EXPECT_EQ(work->IncomingServer(), u"pop.example.org");
  EXPECT_EQ(work->AccountStore().FolderCount(), 5u);
  EXPECT_EQ(Account::OpenAccount(u"main", dir.Dir())->FullName(), u"Ada");
  ASSERT_EQ(app->accounts.size(), 2u);
  EXPECT_EQ(app->currentAccount->Name(), u"work");
  EXPECT_EQ(StoredSettings().accountName, u"work");
  ASSERT_EQ(window->Folders().rowCount(), 2);
  EXPECT_EQ(Node(1).data().toString(), "Work mail");
  EXPECT_EQ(window->CurrentFolder(), &app->currentAccount->AccountStore().FolderAt(Store::kInbox));

  // A message in work's inbox, then work removed: its files stay.
  AddMessage(app->currentAccount->AccountStore().FolderAt(Store::kInbox), u"kept", false);
  WithAccountDialog([](QDialog& d) {
    EXPECT_EQ(List(d)->currentItem()->text(), "Work mail");  // the current account shown first
    Remove(d);
    EXPECT_EQ(Listed(d), std::vector<QString>{"main"});
    EXPECT_EQ(List(d)->currentItem()->text(), "main");
    EXPECT_EQ(Edit(d, AccountDialog::kFullName)->text(), "Ada");
    Ok(d);
  });
  EXPECT_EQ(AccountList(), Names{u"main"});
  ASSERT_EQ(app->accounts.size(), 1u);
  EXPECT_EQ(app->currentAccount->Name(), u"main");
  EXPECT_EQ(window->Folders().rowCount(), 5);
  EXPECT_EQ(window->CurrentFolder(), &app->currentAccount->AccountStore().FolderAt(Store::kInbox));
  EXPECT_TRUE(Exists(dir.File("work.aci")));
  EXPECT_EQ(Account::OpenAccount(u"work", dir.Dir())->AccountStore().FolderAt(Store::kInbox).EntryCount(),
            1u);

  // Added again under its name, it comes back with its settings and mail.
  WithAccountDialog([](QDialog& d) {
    Add(d, "work");
    EXPECT_EQ(Edit(d, AccountDialog::kDisplayName)->text(), "Work mail");
    EXPECT_EQ(Listed(d), (std::vector<QString>{"main", "Work mail"}));
    Ok(d);
  });
  ASSERT_EQ(app->accounts.size(), 2u);
  EXPECT_EQ(app->currentAccount->Name(), u"work");
  EXPECT_EQ(RowSubjects(), std::vector<QString>{"kept"});
}

// A letter of the account removed is saved and its window closed first: no
// window is left on a store that is gone.
TEST_F(AccountsTest, RemovingAnAccountClosesItsLetterWindows) {
  MakeTwoAccounts();
  Load();
  Open();
  ClickTree(FolderNode(1, u"drafts"));
  window->Dispatch(kCmdNewLetter);
  ASSERT_EQ(app->letterWindows.size(), 1u);
  LetterWindow& letter = *app->letterWindows[0];
  ASSERT_NE(letter.ShownMessage(), nullptr);
  EXPECT_EQ(&letter.ShownMessage()->GetStore(), &app->accounts[1]->AccountStore());
  const std::u16string draft = letter.ShownMessage()->Name();
  WithAccountDialog([](QDialog& d) {
    Choose(d, "Work mail");
    Remove(d);
    Ok(d);
  });
  EXPECT_EQ(letter.Frame(), nullptr);
  ASSERT_EQ(app->accounts.size(), 1u);
  EXPECT_EQ(app->currentAccount->Name(), u"main");
  // Its draft stays in its store on disk.
  EXPECT_NE(Account::OpenAccount(u"work", dir.Dir())->AccountStore().Drafts().FindMessage(draft), nullptr);
}

TEST_F(AccountsTest, CancelLeavesTheAccountsAndTheirFilesAsTheyWere) {
  MakeTwoAccounts();
  Load();
  Open();
  const std::u16string mainFile = ReadUnits(dir.File("main.aci")), workFile = ReadUnits(dir.File("work.aci"));
  WithAccountDialog([](QDialog& d) {
    Add(d, "home");
    QTest::keyClicks(Edit(d, AccountDialog::kFullName), "x");
    Choose(d, "Work mail");
    Remove(d);
    QTest::keyClicks(Edit(d, AccountDialog::kFullName), "y");
    Cancel(d);
  });
  EXPECT_FALSE(Exists(dir.File("home.aci")));
  EXPECT_FALSE(Exists(dir.File("home")));
  EXPECT_EQ(ReadUnits(dir.File("main.aci")), mainFile);
  EXPECT_EQ(ReadUnits(dir.File("work.aci")), workFile);
  EXPECT_EQ(AccountList(), (Names{u"main", u"work"}));
  EXPECT_EQ(app->accounts.size(), 2u);
  EXPECT_EQ(app->currentAccount->Name(), u"main");
  EXPECT_EQ(app->accounts[0]->FullName(), u"");
}

TEST_F(AccountsTest, ANameThatCannotBeAnAccountIsRefusedInTheDialog) {
  Load();
  Open();
  WithAccountDialog([](QDialog& d) {
    QLabel* status = d.findChild<QLabel*>(ControlName(AccountDialog::kListStatus));
    for (const char* name : {"", "  ", "../x", "a/b", "..", "."}) {
      Add(d, name);
      EXPECT_EQ(Listed(d), std::vector<QString>{"main"}) << name;
      EXPECT_TRUE(status->text().contains("cannot be an account name")) << name;
    }
    Add(d, "main");
    EXPECT_TRUE(status->text().contains("already")) << status->text().toStdString();
    Add(d, "work");
    EXPECT_EQ(status->text(), "");
    Cancel(d);
  });
  EXPECT_FALSE(Exists(dir.File("work.aci")));
}

}  // namespace
}  // namespace vellumite
