/*
 * Shows a message's attachments as rows with buttons, name and size, and applies the edited list
 * afterwards. The form works on its own copy of the paths and sizes, so adding or removing a row
 * changes no file while it is open. For a composed message, OK passes the paths to ApplyList,
 * which drops and copies files, and the message is then saved. In other messages the rows can only
 * be opened or saved elsewhere. The file choosers and the opener are reached through one
 * replaceable set of functions.
 */
#include "attach/ui/attachments_dialog.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "attach/attachments.h"
#include "store/message.h"
#include "widgets/dialog_host.h"
#include "widgets/file_dialog_folder.h"

namespace vellumite {
namespace {

constexpr int kOk = 100;
constexpr int kCancel = 101;
constexpr int kAdd = 102;
// Row buttons: the id tells the button and the row.
constexpr int kRemoveBase = 1000;
constexpr int kRunBase = 2000;
constexpr int kDetachBase = 3000;
// A row index must stay below this step, so that id % kRowsPerKind gives it back: 2003 is row 3 of
// kRunBase.
constexpr int kRowsPerKind = 1000;

// Nothing when cancelled. Only an accepted choice is remembered as the folder, which both choosers
// start from.
std::optional<std::string> ChooseFileDialog(QWidget* owner) {
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setWindowModality(Qt::WindowModal);
  OpenInFileDialogFolder(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  RememberFileDialogFolder(dialog.selectedFiles().front());
  return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> ChooseTargetDialog(QWidget* owner, const std::string& proposed) {
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  OpenInFileDialogFolder(dialog);
  dialog.selectFile(QString::fromStdString(proposed));
  dialog.setWindowModality(Qt::WindowModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  RememberFileDialogFolder(dialog.selectedFiles().front());
  return dialog.selectedFiles().front().toStdString();
}

// fromLocalFile takes the text as a path, so a "#" or "%" in a file name is not read as URL
// syntax.
void OpenWithDesktop(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// Returned by reference, so that SetAttachmentDesktop can replace the functions for later calls.
AttachmentDesktop& Desktop() {
  static AttachmentDesktop desktop{ChooseFileDialog, ChooseTargetDialog, OpenWithDesktop};
  return desktop;
}

QString Lang(std::u16string_view key) { return LangQt(u"AttachDlg", key); }

QLineEdit* AddField(QDialog& dialog, const QRect& place, const QString& text, bool rightAligned) {
  auto* field = new QLineEdit(text, &dialog);
  field->setReadOnly(true);
  field->setFont(DialogFont());
  field->setGeometry(place);
  if (rightAligned) field->setAlignment(Qt::AlignRight);
  field->show();
  return field;
}

// For a chosen file, which has no attachment record to measure it yet; a failure gives 0 instead
// of an exception.
uint64_t FileSize(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<uint64_t>(size);
}

// Both forms: rows of buttons and two fields, laid out anew after a change.
class AttachmentsForm : public DialogObject {
 public:
  // paths_ and sizes_ share their index, the row, so each change must be made to both.
  AttachmentsForm(Message& message, bool composed) : message_(message), composed_(composed) {
    for (const std::unique_ptr<Attachment>& record : message.Attachments()) {
      paths_.push_back(record->Path());
      sizes_.push_back(AttachmentSize(*record));
    }
  }

  bool DialogProc(DialogMessage message, int id) override {
    switch (message) {
      case DialogMessage::Init:
        Dialog()->setWindowTitle(Lang(u"Title"));
        Layout();
        CentreDialog(*Dialog(), Width(), Height());
        return true;
      case DialogMessage::Command:
        Command(id);
        return true;
      default:
        return false;
    }
  }

  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  int Width() const { return composed_ ? 442 : 448; }
  // Follows Layout: with 2 rows of a composed message y ends at 59, the OK button spans 95 to 117,
  // and the height is 122.
  int Height() const { return 26 * static_cast<int>(paths_.size()) + (composed_ ? 70 : 42); }

  // The fixed ids are handled first, since id % kRowsPerKind would take kOk for row 100. The row
  // is then checked against the list, and id - row leaves the base that names the button.
  void Command(int id) {
    if (id == kOk) return EndDialog(1);
    if (id == kCancel) return EndDialog(0);
    if (id == kAdd) {
      const std::optional<std::string> path = Desktop().chooseFile(Dialog());
      if (!path || path->empty()) return;
      paths_.push_back(*path);
      sizes_.push_back(FileSize(*path));
      return Relayout();
    }
    const int row = id % kRowsPerKind;
    if (row < 0 || static_cast<size_t>(row) >= paths_.size()) return;
    switch (id - row) {
      case kRemoveBase:
        paths_.erase(paths_.begin() + row);
        sizes_.erase(sizes_.begin() + row);
        return Relayout();
      case kRunBase:
        Desktop().open(paths_[row]);
        return;
      case kDetachBase: {
        Attachment* record = RecordOf(paths_[row]);
        if (record == nullptr) return;
        const std::optional<std::string> target = Desktop().chooseTarget(Dialog(), FileNamePart(paths_[row]));
        if (target && !target->empty()) SaveCopyAs(*record, *target);
        return;
      }
      default:
        return;
    }
  }

  Attachment* RecordOf(const std::string& path) {
    for (const std::unique_ptr<Attachment>& record : message_.Attachments()) {
      if (record->Path() == path) return record.get();
    }
    return nullptr;
  }

  void Relayout() {
    Layout();
    ResizeDialog(*Dialog(), Width(), Height());
  }

  void Layout() {
    QDialog& dialog = *Dialog();
    // Add and Remove get here from a click on one of these controls, so they are deleted later,
    // from the event loop, not under their own handler. Until then they are hidden, or they would
    // show beneath the new ones.
    for (QWidget* control : controls_) control->deleteLater();
    for (QWidget* control : controls_) control->hide();
    controls_.clear();
    int y = 7;
    for (size_t i = 0; i < paths_.size(); ++i, y += 26) {
      const int row = static_cast<int>(i);
      if (composed_) {
        controls_.push_back(AddButton(dialog, kRemoveBase + row, Lang(u"ButtonRemove"), {5, y, 82, 22}));
      } else {
        controls_.push_back(AddButton(dialog, kDetachBase + row, Lang(u"ButtonDetach"), {5, y, 82, 22}));
      }
      controls_.push_back(AddButton(dialog, kRunBase + row, Lang(u"ButtonRun"), {93, y, 82, 22}));
      controls_.push_back(
          AddField(dialog, {181, y + 1, 200, 20}, QString::fromStdString(FileNamePart(paths_[i])), false));
      controls_.push_back(
          AddField(dialog, {387, y + 1, 50, 20}, QString::fromStdU16String(SizeText(sizes_[i])), true));
    }
    if (composed_) {
      controls_.push_back(AddButton(dialog, kAdd, Lang(u"ButtonAdd"), {5, y, 82, 22}));
      controls_.push_back(AddField(dialog, {181, y + 1, 200, 20}, {}, false));
      controls_.push_back(AddField(dialog, {387, y + 1, 50, 20}, {}, true));
      controls_.push_back(AddButton(dialog, kOk, LangQt(u"Button", u"OK"), {143, y + 36, 82, 22}));
      controls_.push_back(AddButton(dialog, kCancel, LangQt(u"Button", u"Cancel"), {231, y + 36, 82, 22}));
    } else {
      controls_.push_back(AddButton(dialog, kOk, LangQt(u"Button", u"Close"), {187, y + 10, 82, 22}));
    }
    // Qt does not show a child added to a dialog that is already visible, as after Relayout.
    for (QWidget* control : controls_) control->show();
  }

  Message& message_;
  bool composed_;
  std::vector<std::string> paths_;
  std::vector<uint64_t> sizes_;
  std::vector<QWidget*> controls_;
};

// The chosen list becomes the message's attachments: records no longer
// listed go with their files, chosen files are copied in.
void ApplyList(Message& message, const std::vector<std::string>& paths) {
  // Removal comes first: erasing a marked record deletes its file, which could otherwise be a new
  // copy of the same name. The loop runs backwards so that an erase does not shift the indices
  // still to visit.
  AttachmentList& list = message.Attachments();
  for (size_t i = list.size(); i-- > 0;) {
    if (std::find(paths.begin(), paths.end(), list[i]->Path()) != paths.end()) continue;
    MarkRemove(*list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
  const std::string directory = message.AttachmentDirectory();
  for (const std::string& path : paths) {
    // A path that a record already has was kept from the opening list; any other was chosen in the
    // dialog and still has to be copied.
    const bool held = std::any_of(list.begin(), list.end(), [&](const auto& r) { return r->Path() == path; });
    if (held) continue;
    // A file of the same name as an attachment replaces that attachment's
    // file; its record stays the one record of the name.
    const std::string target = JoinPath(directory, FileNamePart(path));
    auto same = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r->Path() == target; });
    if (same != list.end()) {
      AttachCopyOf(**same, path, directory);
      continue;
    }
    // The record gets its path from AttachCopyOf and joins the list only after that, so a copy
    // that throws adds no record.
    auto record = std::make_unique<Attachment>("");
    AttachCopyOf(*record, path, directory);
    list.push_back(std::move(record));
  }
}

}  // namespace

// Up to 1024 bytes the result is "0Kb" below 512 and "1Kb" from there on. Above that, whole
// kilobytes are rounded down and grouped in threes from the right: 1536000 bytes give 1500, shown
// as "1 500Kb".
std::u16string SizeText(uint64_t bytes) {
  std::u16string number;
  if (bytes <= 1024) {
    number = bytes >= 512 ? u"1" : u"0";
  } else {
    const std::string digits = std::to_string(bytes / 1024);
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) number += u' ';
      number += static_cast<char16_t>(digits[i]);
    }
  }
  return number + u"Kb";
}

// The message is loaded before its state and attachments are read. A message that is not composed
// returns false and is not saved. A composed one is saved and returns true after Cancel too, but
// only OK applies the list.
bool AttachmentsDialog(QWidget* owner, Message& message) {
  message.LoadMessage();
  const bool composed = message.Composed();
  AttachmentsForm form(message, composed);
  const int result = RunModalDialog(owner, form);
  if (!composed) return false;
  if (result == 1) ApplyList(message, form.Paths());
  message.SaveMessage();
  return true;
}

// An empty function falls back to the built-in one, so callers of Desktop() need no check. The
// returned set can be passed back to restore it.
AttachmentDesktop SetAttachmentDesktop(AttachmentDesktop desktop) {
  AttachmentDesktop previous = Desktop();
  if (!desktop.chooseFile) desktop.chooseFile = ChooseFileDialog;
  if (!desktop.chooseTarget) desktop.chooseTarget = ChooseTargetDialog;
  if (!desktop.open) desktop.open = OpenWithDesktop;
  Desktop() = std::move(desktop);
  return previous;
}

}  // namespace vellumite
