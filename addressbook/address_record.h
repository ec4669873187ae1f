#pragma once
// The recipients an address book deals in: a contact of the book
// (AddressRecord, 32 text fields in three groups) and a recipient that is not
// a contact (BlankAddress, a display name and an e-mail only). Both answer the
// same questions, so the recipient lists of a letter hold either.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/optional_text.h"

namespace vellumite {

class AddressBook;

class Recipient {
 public:
  virtual ~Recipient() = default;
  virtual const char* ClassName() const = 0;
  // Absent when there is neither a name nor an e-mail.
  virtual const OptionalText& DisplayName() const = 0;
  virtual const OptionalText& Email() const = 0;
};

enum class FieldGroup { User, Person, Work };

inline constexpr size_t kUserFieldCount = 5;
inline constexpr size_t kPersonFieldCount = 12;
inline constexpr size_t kWorkFieldCount = 15;
inline constexpr size_t kContactFieldCount = kUserFieldCount + kPersonFieldCount + kWorkFieldCount;
inline constexpr size_t kUserViewField = 3;   // the display name
inline constexpr size_t kUserEmailField = 4;  // the e-mail

size_t FieldCount(FieldGroup group);
// The language-file key (section "ContactDlg") of a field's caption.
std::u16string_view FieldKey(FieldGroup group, size_t index);

class AddressRecord : public Recipient {
 public:
  static constexpr const char* kClassName = "SAddressRecordFormpost";

  explicit AddressRecord(AddressBook& book) : book_(&book) {}

  const char* ClassName() const override { return kClassName; }
  // "UserView" when present and not empty, otherwise the e-mail.
  const OptionalText& DisplayName() const override;
  const OptionalText& Email() const override { return user_[kUserEmailField]; }

  const OptionalText& Field(FieldGroup group, size_t index) const;
  // Every setter removes U+0000 from the text (it would end the stored text)
  // and marks the record and its book changed.
  void SetField(FieldGroup group, size_t index, std::optional<std::u16string_view> text);
  void SetDisplayName(std::optional<std::u16string_view> text) {
    SetField(FieldGroup::User, kUserViewField, text);
  }
  void SetEmail(std::optional<std::u16string_view> text) {
    SetField(FieldGroup::User, kUserEmailField, text);
  }

  AddressBook& Book() const { return *book_; }
  bool Changed() const { return changed_; }
  bool Deleted() const { return deleted_; }
  // Marks the record deleted (never shown, found or written again) and the
  // book changed.
  void Remove();
  // Writes the book when this record changed since it was last saved.
  void SaveIfChanged();

 private:
  friend class AddressBook;
  OptionalText& Slot(FieldGroup group, size_t index);

  AddressBook* book_;
  bool changed_ = false;
  bool deleted_ = false;
  std::array<OptionalText, kUserFieldCount> user_;
  std::array<OptionalText, kPersonFieldCount> person_;
  std::array<OptionalText, kWorkFieldCount> work_;
};

class BlankAddress : public Recipient {
 public:
  static constexpr const char* kClassName = "SAddressRecordBlank";

  BlankAddress(OptionalText name, OptionalText email) : name_(std::move(name)), email_(std::move(email)) {}
  const char* ClassName() const override { return kClassName; }
  const OptionalText& DisplayName() const override { return name_; }
  const OptionalText& Email() const override { return email_; }

 private:
  OptionalText name_;
  OptionalText email_;
};

}  // namespace vellumite
