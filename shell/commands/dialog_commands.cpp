/*
 * Builds the folder dialogs and the about box and runs them modally for the commands. Each dialog
 * makes its controls on Init, then gets a Command with the id of the button pressed, and ends with
 * a number that the function running it reads as the result: 1 for done, 0 for cancelled. Both
 * folder dialogs show the store's folders through the same tree helper, and the copy/move dialog
 * can open the new-folder dialog over itself and then build its tree again.
 */
#include "shell/commands/dialog_commands.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <map>
#include <vector>

#include "shell/commands/message_commands.h"
#include "shell/main_window/folder_tree_model.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "widgets/dialog_host.h"
#include "widgets/help_page.h"

namespace vellumite {

namespace {

constexpr std::u16string_view kFolderSection = u"FolderDlg";
// The help page that tells how to copy and move messages.
constexpr char kCopyMoveHelpPage[] = "main-window-other.html";

// The folder tree of the two folder dialogs: every live folder under its
// parent by name, as the main window shows them, all expanded.
class FolderPicker {
 public:
  // Model and tree are children of the dialog, which deletes them; the picker only points at them
  // and must not be used once the dialog is gone. The store is held by reference and must outlive
  // the picker.
  FolderPicker(QDialog& dialog, Store& store, int id, const QRect& place) : store_(store) {
    model_ = new FolderTreeModel({}, &dialog);
    tree_ = new QTreeView(&dialog);
    tree_->setObjectName(QString::number(id));
    tree_->setFont(DialogFont());
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setUniformRowHeights(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setGeometry(place);
    // The model goes in before Rebuild, whose expanding and selecting work on the view's model.
    tree_->setModel(model_);
    Rebuild();
  }

  // Built again after a folder was made here, keeping the selected folder.
  void Rebuild() {
    // The selection is kept as a folder, not as a row index, because Build makes the rows anew and
    // an old index would no longer fit. On the first call nothing is selected yet. A folder just
    // made is not selected by this; the user still has to pick it.
    Folder* selected = Selected();
    model_->Build(&store_);
    tree_->expandAll();
    if (selected != nullptr) tree_->setCurrentIndex(model_->IndexOf(*selected));
  }

  Folder* Selected() const {
    const QModelIndex current = tree_->currentIndex();
    // A view can have a current row that is not selected, for example after it merely got the
    // keyboard focus. Such a row counts as no choice, so that nothing is copied, moved or created
    // under a folder the user did not pick.
    if (!current.isValid() || !tree_->selectionModel()->isSelected(current)) return nullptr;
    return model_->FolderOf(current);
  }

  QTreeView* Tree() const { return tree_; }

 private:
  Store& store_;
  FolderTreeModel* model_ = nullptr;
  QTreeView* tree_ = nullptr;
};

// Turns Enter in the controls it watches into the command `id` of their
// dialog (the dialog's buttons are never default buttons).
class EnterPresses : public QObject {
 public:
  EnterPresses(QDialog& dialog, int id) : dialog_(dialog), id_(id) {}

  // Return is the main key and Enter the one on the number pad. Answering true ends the key press
  // here, so the control and the dialog do not handle it a second time; other keys pass through.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    SendDialogMessage(dialog_, DialogMessage::Command, id_);
    return true;
  }

 private:
  QDialog& dialog_;
  int id_;
};

// Ends with 1 only after the store has made the folder, so `made_` is set whenever the answer is 1
// and stays null after Cancel.
class NewFolderDialog : public DialogObject {
 public:
  explicit NewFolderDialog(Store& store) : store_(store) {}

  bool DialogProc(DialogMessage message, int id) override {
    switch (message) {
      case DialogMessage::Init: {
        QDialog& dialog = *Dialog();
        dialog.setWindowTitle(LangQt(kFolderSection, u"Title02"));
        edit_ = new QLineEdit(&dialog);
        edit_->setObjectName(QStringLiteral("102"));
        edit_->setFont(DialogFont());
        edit_->setGeometry(6, 8, 261, 18);
        AddButton(dialog, 100, LangQt(kFolderSection, u"ButtonCreateFolder"), {274, 8, 95, 22});
        AddButton(dialog, 101, LangQt(u"Button", u"Cancel"), {274, 34, 95, 22});
        picker_ = std::make_unique<FolderPicker>(dialog, store_, 103, QRect(6, 34, 261, 265));
        // Enter in the name or in the tree creates, as the button does.
        enter_ = std::make_unique<EnterPresses>(dialog, 100);
        edit_->installEventFilter(enter_.get());
        picker_->Tree()->installEventFilter(enter_.get());
        CentreDialog(dialog, 375, 306);
        edit_->setFocus();
        return true;
      }
      case DialogMessage::Command:
        if (id == 100) {
          // The name goes to the store as typed; trimming serves only the test for blanks. " Work
          // " therefore keeps its outer blanks, while "   " leaves the dialog open.
          const std::u16string caption = edit_->text().toStdU16String();
          // Without a name (blanks are none) the dialog stays.
          if (edit_->text().trimmed().isEmpty()) return true;
          // With no row selected the parent handed over is null.
          made_ = &store_.NewFolder(caption, picker_->Selected());
          EndDialog(1);
          return true;
        }
        if (id == 101) {
          EndDialog(0);
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  Folder* Made() const { return made_; }

 private:
  Store& store_;
  QLineEdit* edit_ = nullptr;
  std::unique_ptr<FolderPicker> picker_;
  std::unique_ptr<EnterPresses> enter_;
  Folder* made_ = nullptr;
};

// Copies or moves the messages that were selected when the command started. Without a selected
// folder both buttons leave the dialog open, so the user can pick one and press again.
class CopyMoveDialog : public DialogObject {
 public:
  explicit CopyMoveDialog(const CommandTarget& target) : target_(target) {}

  bool DialogProc(DialogMessage message, int id) override {
    switch (message) {
      case DialogMessage::Init: {
        QDialog& dialog = *Dialog();
        dialog.setWindowTitle(LangQt(kFolderSection, u"Title01"));
        AddButton(dialog, 100, LangQt(kFolderSection, u"ButtonCopy"), {274, 8, 95, 22});
        AddButton(dialog, 101, LangQt(kFolderSection, u"ButtonMove"), {274, 34, 95, 22});
        AddButton(dialog, 102, LangQt(kFolderSection, u"ButtonCreateFolder"), {274, 60, 95, 22});
        AddButton(dialog, 103, LangQt(u"Button", u"Help"), {274, 86, 95, 22});
        AddButton(dialog, 104, LangQt(u"Button", u"Cancel"), {274, 112, 95, 22});
        picker_ = std::make_unique<FolderPicker>(dialog, *target_.store, 105, QRect(6, 8, 261, 291));
        CentreDialog(dialog, 375, 306);
        return true;
      }
      case DialogMessage::Command:
        switch (id) {
          case 100:
            if (Copy()) EndDialog(1);
            return true;
          case 101:
            if (Move()) EndDialog(1);
            return true;
          case 102:
            // The new-folder dialog gets this dialog as its owner. The tree is built again only
            // when a folder was made; after a cancel it is left as it was.
            if (RunNewFolderDialog(Dialog(), *target_.store) != nullptr) picker_->Rebuild();
            return true;
          case 103:
            OpenHelpPage(kCopyMoveHelpPage);
            return true;
          case 104:
            EndDialog(0);
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

 private:
  bool Copy() {
    // The dialog closes after Copy also when nothing was copied.
    Folder* target = picker_->Selected();
    if (target == nullptr) return false;
    CopySelectedMessages(target_, *target);
    return true;
  }

  bool Move() {
    // Moving into the folder the messages are in does nothing.
    Folder* target = picker_->Selected();
    // The null test comes first, so MoveSelectedMessages always gets a real folder. Its answer
    // decides whether the dialog closes: false keeps it open, unlike Copy, which does not look at
    // what was copied.
    return target != nullptr && MoveSelectedMessages(target_, *target);
  }

  // A reference, not a copy: the target must live until the modal run is over, which holds because
  // RunCopyMoveDialog returns only then.
  const CommandTarget& target_;
  std::unique_ptr<FolderPicker> picker_;
};

class AboutBox : public DialogObject {
 public:
  bool DialogProc(DialogMessage message, int id) override {
    constexpr std::u16string_view section = u"AboutDlg";
    switch (message) {
      case DialogMessage::Init: {
        QDialog& dialog = *Dialog();
        dialog.setWindowTitle(LangQt(section, u"Title"));
        auto* frame = new QFrame(&dialog);
        frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        frame->setGeometry(5, 7, 272, 146);
        auto label = [&](const QString& text, const QRect& place) {
          auto* line = new QLabel(text, &dialog);
          line->setFont(DialogFont());
          line->setGeometry(place);
          return line;
        };
        // The product line is fixed in the code, while the other texts come from the language
        // file.
        label(ProductLine(), {12, 17, 263, 22})->setObjectName(QStringLiteral("product"));
        label(LangQt(section, u"Text01"), {12, 42, 263, 22});
        AddButton(dialog, 100, LangQt(u"Button", u"Close"), {144, 122, 72, 22});
        CentreDialog(dialog, 281, 157);
        return true;
      }
      case DialogMessage::Command:
        if (id == 100) {
          EndDialog(1);
          return true;
        }
        return false;
      default:
        return false;
    }
  }
};

}  // namespace

QString ProductLine() { return QStringLiteral("Vellumite, Linux Edition"); }

Folder* RunNewFolderDialog(QWidget* owner, Store& store) {
  NewFolderDialog dialog(store);
  // An answer other than 1 counts as cancelled.
  if (RunModalDialog(owner, dialog) != 1) return nullptr;
  // The main tree is built again from the store when it hears of the new
  // folder.
  return dialog.Made();
}

int RunCopyMoveDialog(const CommandTarget& target) {
  CopyMoveDialog dialog(target);
  return RunModalDialog(target.owner, dialog);
}

void RunAboutBox(QWidget* owner) {
  AboutBox box;
  RunModalDialog(owner, box);
}

bool NewFolderCommand(const CommandTarget& target) {
  return RunNewFolderDialog(target.owner, *target.store) != nullptr;
}

// Serves both the move and the copy id: the dialog has a button for each, so the function need not
// know which id was sent.
bool CopyMoveCommand(const CommandTarget& target) { return RunCopyMoveDialog(target) == 1; }

QString HelpIndexPath() { return QString::fromStdString(HelpPagePath()); }

bool HelpCommand(const CommandTarget&) {
  // Handed to the desktop's program for web pages as a file address, never
  // as a command; without one a warning says so.
  OpenHelpPage();
  return true;
}

bool AboutCommand(const CommandTarget& target) {
  RunAboutBox(target.owner);
  return true;
}

}  // namespace vellumite
