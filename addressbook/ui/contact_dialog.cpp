/*
 * Shows one address record as a form of labelled edit fields and writes the edited texts back.
 * Build creates the fields from the record and notes which record field each one stands for;
 * Confirm checks the input, then uses those notes to store the texts and save. The record is not
 * touched before the checks pass, so cancelling needs no undo.
 */
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <vector>

#include "addressbook/address.h"
#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "addressbook/ui/address_book_dialog.h"
#include "addressbook/ui/contact_captions.h"
#include "text/warnings.h"
#include "widgets/dialog_host.h"

namespace vellumite {
namespace {

constexpr int kOk = 108;
constexpr int kCancel = 109;

struct FieldRef {
  FieldGroup group;
  size_t index;
};

class ContactForm : public DialogObject {
 public:
  explicit ContactForm(AddressRecord& record) : record_(record) {}

  bool DialogProc(DialogMessage message, int id) override {
    switch (message) {
      case DialogMessage::Init:
        Build();
        return true;
      case DialogMessage::Command:
        if (id == kOk) Confirm();
        if (id == kCancel) EndDialog(0);
        return true;
      default:
        return false;
    }
  }

 private:
  void Build() {
    QDialog& dialog = *Dialog();
    const ContactCaptions& captions = ContactCaptionTable();
    dialog.setWindowTitle(QString::fromStdU16String(captions.title));
    // Plain text format keeps Qt from reading a caption as rich text.
    const auto label = [&](const std::u16string& text, const QRect& place) {
      auto* caption = new QLabel(QString::fromStdU16String(text), &dialog);
      caption->setTextFormat(Qt::PlainText);
      caption->setFont(DialogFont());
      caption->setGeometry(place);
    };
    label(captions.headers[0], {10, 7, 100, 18});
    label(captions.headers[1], {10, 137, 100, 18});
    label(captions.headers[2], {270, 7, 120, 18});
    const auto field = [&](FieldGroup group, size_t i, const std::u16string& caption, int x, int y) {
      label(caption, {x, y, 95, 18});
      auto* edit = new QLineEdit(&dialog);
      edit->setFont(DialogFont());
      edit->setGeometry(x + 100, y, 130, 18);
      // An absent text and an empty one look the same in the edit field; Confirm asks the record
      // again to tell them apart.
      const OptionalText& text = record_.Field(group, i);
      if (text) edit->setText(QString::fromStdU16String(*text));
      // fields_[k] and refs_[k] describe the same field, so the two vectors must grow together.
      fields_.push_back(edit);
      refs_.push_back({group, i});
    };
    // The loops run to the record's field counts but index the caption arrays, so both sets of
    // counts must agree. Rows are 20 apart: user field 4 is at y 30 + 80 = 110.
    for (size_t i = 0; i < kUserFieldCount; ++i)
      field(FieldGroup::User, i, captions.user[i], 10, 30 + 20 * static_cast<int>(i));
    for (size_t i = 0; i < kPersonFieldCount; ++i)
      field(FieldGroup::Person, i, captions.person[i], 10, 160 + 20 * static_cast<int>(i));
    for (size_t i = 0; i < kWorkFieldCount; ++i)
      field(FieldGroup::Work, i, captions.work[i], 270, 30 + 20 * static_cast<int>(i));
    AddButton(dialog, kOk, LangQt(u"Button", u"OK"), {332, 402, 80, 22});
    AddButton(dialog, kCancel, LangQt(u"Button", u"Cancel"), {420, 402, 80, 22});
    CentreDialog(dialog, 511, 434);
  }

  // Null when Build made no such field. Confirm uses the result unchecked, so Build has to run
  // first and cover both fields it asks for.
  QLineEdit* FieldOf(FieldGroup group, size_t index) const {
    for (size_t k = 0; k < refs_.size(); ++k) {
      if (refs_[k].group == group && refs_[k].index == index) return fields_[k];
    }
    return nullptr;
  }

  // Each failed check warns, puts the focus on the field to correct and returns without EndDialog,
  // so the form stays open with the typed texts.
  void Confirm() {
    QLineEdit* view = FieldOf(FieldGroup::User, kUserViewField);
    QLineEdit* email = FieldOf(FieldGroup::User, kUserEmailField);
    if (view->text().isEmpty() && email->text().isEmpty()) {
      ShowWarning(kTitleAddressBook, kWarningContactEmpty);
      view->setFocus();
      return;
    }
    // An empty address is accepted here, because the check above has then made sure that the view
    // field has text.
    if (!email->text().isEmpty()) {
      Address address;
      const std::u16string text = email->text().toStdU16String();
      SetAddressText(address, OptionalTextView(text));
      if (!IsValidAddress(address)) {
        ShowWarning(kTitleAddressBook, kWarningContactAddress);
        email->setFocus();
        return;
      }
    }
    for (size_t k = 0; k < fields_.size(); ++k) {
      const std::u16string text = fields_[k]->text().toStdU16String();
      // A field left empty stays absent, as a new record has it.
      const bool wasAbsent = !record_.Field(refs_[k].group, refs_[k].index).has_value();
      if (text.empty() && wasAbsent) continue;
      // A text that was present and is now cleared is stored as an empty text, not made absent.
      record_.SetField(refs_[k].group, refs_[k].index, std::u16string_view(text));
    }
    record_.SaveIfChanged();
    EndDialog(1);
  }

  AddressRecord& record_;
  std::vector<QLineEdit*> fields_;
  std::vector<FieldRef> refs_;
};

}  // namespace

// Only Confirm ends the dialog with 1; the Cancel button gives 0.
bool ContactDialog(QWidget* owner, AddressRecord& record) {
  ContactForm form(record);
  return RunModalDialog(owner, form) == 1;
}

}  // namespace vellumite
