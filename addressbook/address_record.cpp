/*
 * Reaches a contact's fields by group and index and passes each edit on to the owning book. Reads
 * and writes by index share Slot, which checks the index first. Removing only flags the record and
 * lowers the book's count, and saving writes the whole book. The book must outlive its records,
 * which hold a plain pointer to it.
 */
#include "addressbook/address_record.h"

#include <algorithm>
#include <stdexcept>

#include "addressbook/address_book.h"

namespace vellumite {
namespace {

// The position in each table is the field index, which is also its place in the stored file, so
// reordering a table would put captions on the wrong values.
constexpr std::u16string_view kUserKeys[kUserFieldCount] = {u"UserLastName", u"UserFirstName",
                                                            u"UserMiddleName", u"UserView", u"UserEmail"};
constexpr std::u16string_view kPersonKeys[kPersonFieldCount] = {
    u"PersonAddress", u"PersonCity", u"PersonState", u"PersonZip", u"PersonCountry",  u"PersonPhone",
    u"PersonMobile",  u"PersonIcq",  u"PersonWeb",   u"PersonSex", u"PersonBirthday", u"PersonHobbies"};
// Some captions are shared with the person group; the values are still separate fields.
constexpr std::u16string_view kWorkKeys[kWorkFieldCount] = {
    u"PersonAddress", u"PersonCity", u"PersonState", u"PersonZip", u"PersonCountry",
    u"WorkCompany",   u"WorkPost",   u"WorkDep",     u"WorkRoom",  u"PersonPhone",
    u"WorkFax",       u"WorkPager",  u"PersonIcq",   u"PersonWeb", u"WorkDuties"};

void CheckIndex(FieldGroup group, size_t index) {
  if (index >= FieldCount(group)) throw std::out_of_range("contact field index");
}

}  // namespace

size_t FieldCount(FieldGroup group) {
  switch (group) {
    case FieldGroup::User:
      return kUserFieldCount;
    case FieldGroup::Person:
      return kPersonFieldCount;
    case FieldGroup::Work:
      return kWorkFieldCount;
  }
  // Reached only by a value outside the enum; 0 then makes CheckIndex refuse every index.
  return 0;
}

std::u16string_view FieldKey(FieldGroup group, size_t index) {
  CheckIndex(group, index);
  switch (group) {
    case FieldGroup::User:
      return kUserKeys[index];
    case FieldGroup::Person:
      return kPersonKeys[index];
    case FieldGroup::Work:
      return kWorkKeys[index];
  }
  return {};
}

const OptionalText& AddressRecord::DisplayName() const {
  const OptionalText& view = user_[kUserViewField];
  return view && !view->empty() ? view : Email();
}

OptionalText& AddressRecord::Slot(FieldGroup group, size_t index) {
  CheckIndex(group, index);
  switch (group) {
    case FieldGroup::User:
      return user_[index];
    case FieldGroup::Person:
      return person_[index];
    case FieldGroup::Work:
      break;
  }
  return work_[index];
}

const OptionalText& AddressRecord::Field(FieldGroup group, size_t index) const {
  // Slot itself alters nothing, and the result is const again on return.
  return const_cast<AddressRecord*>(this)->Slot(group, index);
}

void AddressRecord::SetField(FieldGroup group, size_t index, std::optional<std::u16string_view> text) {
  OptionalText& slot = Slot(group, index);
  if (text) {
    // The text is copied before the slot is replaced, so it may be a view of this same field.
    std::u16string value(*text);
    value.erase(std::remove(value.begin(), value.end(), u'\0'), value.end());
    slot = std::move(value);
  } else {
    slot.reset();
  }
  // The old value is not compared, so setting an equal text also counts as a change.
  changed_ = true;
  book_->MarkChanged();
}

void AddressRecord::Remove() {
  // Counted once only; a second Remove would lower the live count again.
  if (!deleted_) book_->RecordRemoved();
  deleted_ = true;
  book_->MarkChanged();
}

void AddressRecord::SaveIfChanged() {
  if (!changed_) return;
  book_->Save();
  // Reached only when Save did not raise, so a failed write can be repeated.
  changed_ = false;
}

}  // namespace vellumite
