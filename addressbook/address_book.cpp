/*
 * Keeps an account's contacts in memory and moves them to and from one file. Opening works out the
 * path, then reads the file or starts with an empty list; once that has succeeded, further opening
 * calls do nothing. Edits raise a changed mark, which decides both whether Save writes and whether
 * Open reads. Reading and writing walk the title and the three field groups in the same order, so
 * the two must be altered together.
 */
#include "addressbook/address_book.h"

#include "store/stored_file.h"
#include "text/case_fold.h"
#include "text/errors.h"
#include "text/plain_name.h"
#include "text/program_directory.h"

namespace vellumite {
namespace {

bool SameOptional(const OptionalText& value, std::optional<std::u16string_view> wanted) {
  // An absent value and an empty one are different here: absent against "" gives false.
  if (!value || !wanted) return !value && !wanted;
  return EqualIgnoringCase(*value, *wanted);
}

}  // namespace

AddressBook::AddressBook(std::string directory) : directory_(std::move(directory)) {}

void AddressBook::SetPaths(std::string_view name) {
  name_.assign(name);
  if (directory_.empty()) directory_ = ProgramDirectory();
  if (!directory_.empty() && directory_.back() != '/') directory_.push_back('/');
  // Built before the name is checked, so that the error can carry the path. Directory "/data" and
  // name "main" give "/data/main.fab".
  path_ = directory_ + name_ + ".fab";
  // The name comes from the account file; it must not lead out of the directory.
  if (!IsPlainName(name)) RaiseFileError(kErrorFileOpen, path_);
}

void AddressBook::Create(std::string_view name) {
  if (opened_ || name.empty()) return;
  SetPaths(name);
  if (StoredFileExists(path_)) {
    Open(name);
    return;
  }
  // Set before Open so that it skips Read, which would raise for the missing file, and so that
  // Save below writes. If Save raises, the mark stays and a later Save tries again.
  changed_ = true;
  Open(name);
  loaded_ = true;
  title_ = std::u16string(kUntitled);
  records_.clear();
  records_.reserve(10);
  liveCount_ = 0;
  Save();
  changed_ = false;
}

void AddressBook::Open(std::string_view name) {
  if (name.empty() || opened_) return;
  SetPaths(name);
  if (!changed_) Read();
  opened_ = true;
}

void AddressBook::OpenOrStartEmpty(std::string_view name) {
  if (name.empty() || opened_) return;
  SetPaths(name);
  if (changed_ || StoredFileExists(path_)) return Open(name);
  // The changed mark is left false, so Save writes no file until something in the book changes.
  loaded_ = true;
  title_ = std::u16string(kUntitled);
  records_.clear();
  liveCount_ = 0;
  opened_ = true;
}

void AddressBook::Read() {
  if (!StoredFileExists(path_)) RaiseFileError(kErrorFileFormat, path_);
  const std::u16string units =
      ReadStoredFile(path_, kMaxAddressBookUnits);  // 3005 for short, foreign or huge files
  UnitReader reader(units, path_);
  const size_t count = reader.Unit();
  OptionalText title = reader.Text();
  // Gathered in locals and moved into the book at the end, so a file that breaks off halfway
  // leaves the title and records as they were.
  std::vector<std::unique_ptr<AddressRecord>> records;
  // Every record takes at least one unit per field, so a count larger than
  // the file can hold reserves no more than the file can hold.
  records.reserve(std::min(count, reader.Remaining() / kContactFieldCount));
  for (size_t i = 0; i < count; ++i) {
    auto record = std::make_unique<AddressRecord>(*this);
    for (auto& field : record->user_) field = reader.Text();
    for (auto& field : record->person_) field = reader.Text();
    for (auto& field : record->work_) field = reader.Text();
    records.push_back(std::move(record));
  }
  title_ = std::move(title);
  records_ = std::move(records);
  liveCount_ = records_.size();
  changed_ = false;
  loaded_ = true;
}

AddressRecord& AddressBook::NewRecord() {
  if (LiveCount() >= kMaxLiveContacts) RaiseFileError(kErrorFileWrite, path_);
  // Each record has its own heap block, so the returned reference stays valid when the vector
  // grows.
  records_.push_back(std::make_unique<AddressRecord>(*this));
  ++liveCount_;
  changed_ = true;
  return *records_.back();
}

std::u16string AddressBook::FileUnitsForSave() const {
  size_t live = 0;
  // The six units are "FP", 1, 0, the count and the end mark of the title; each field adds its
  // length and an end mark. A title of four letters and one contact without any field set give 6 +
  // 4 + 32 = 42.
  size_t size = 6 + (title_ ? title_->size() : 0);
  for (const auto& record : records_) {
    if (record->Deleted()) continue;
    ++live;
    for (const auto& field : record->user_) size += (field ? field->size() : 0) + 1;
    for (const auto& field : record->person_) size += (field ? field->size() : 0) + 1;
    for (const auto& field : record->work_) size += (field ? field->size() : 0) + 1;
  }
  // Must come before the cast to 16 bits below, which would turn 65536 into 0.
  if (live > kMaxLiveContacts) RaiseFileError(kErrorFileWrite, path_);
  UnitWriter writer(size);
  writer.Header();
  writer.Unit(static_cast<char16_t>(live));
  writer.Text(title_);
  for (const auto& record : records_) {
    if (record->Deleted()) continue;
    for (const auto& field : record->user_) writer.Text(field);
    for (const auto& field : record->person_) writer.Text(field);
    for (const auto& field : record->work_) writer.Text(field);
  }
  return writer.Units();
}

void AddressBook::Save() {
  if (!changed_ || path_.empty()) return;
  // A failed write raises inside SafeWrite; a rename that did not happen is
  // reported here. Either way the book stays changed and the old file stays.
  if (!SafeWrite(path_, FileUnitsForSave())) RaiseFileError(kErrorFileWrite, path_);
  changed_ = false;
}

AddressRecord* AddressBook::FindByNameAndEmail(std::optional<std::u16string_view> name,
                                               std::optional<std::u16string_view> email) const {
  for (const auto& record : records_)
    if (!record->Deleted() && SameOptional(record->DisplayName(), name) &&
        SameOptional(record->Email(), email))
      return record.get();
  return nullptr;
}

std::optional<size_t> AddressBook::FindByPrefix(std::u16string_view prefix) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    const AddressRecord& record = *records_[i];
    if (record.Deleted()) continue;
    const OptionalText& display = record.DisplayName();
    if (StartsWithIgnoringCase(display ? std::u16string_view(*display) : std::u16string_view(), prefix))
      return i;
  }
  return std::nullopt;
}

}  // namespace vellumite
