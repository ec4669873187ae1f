#pragma once
// An account's address book: its contacts and the file name + ".fab" in the
// program directory, which holds them in the stored-file form ("FP", 1, 0,
// the count of live contacts, the title, then 32 texts per contact). The file
// is written through the safe write, so it is complete or unchanged, and only
// its owner may read it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_record.h"

namespace vellumite {

// The most contacts the file's 16-bit count can hold.
inline constexpr size_t kMaxLiveContacts = 0xFFFF;
// The largest address book file read: every contact of the count with long
// fields.
inline constexpr size_t kMaxAddressBookUnits = size_t{1} << 27;

class AddressBook {
 public:
  static constexpr const char* kClassName = "SAddressBookFormpost";
  static constexpr std::u16string_view kUntitled = u"<Untitled>";

  // The book's file lies in `directory` (the program directory by default).
  explicit AddressBook(std::string directory = {});
  AddressBook(const AddressBook&) = delete;
  AddressBook& operator=(const AddressBook&) = delete;

  const char* ClassName() const { return kClassName; }

  // Makes a new empty book and writes its file; a book file that already
  // exists is opened and kept as it is, never overwritten. Nothing when the
  // book is already opened.
  void Create(std::string_view name);
  // Sets the name and the path and reads the file (unless the book is marked
  // changed). Nothing for an empty name or a book already opened. A missing,
  // short, cut or foreign file raises 3005 with the path; a name that is no
  // plain file name raises 3001.
  void Open(std::string_view name);
  // Open, except that a book whose file is missing (an account made before
  // its book, a file removed by hand) opens empty; its file is written when
  // it is first saved.
  void OpenOrStartEmpty(std::string_view name);

  // Every record in file order, then in order of creation; deleted records
  // stay in the list (Deleted()).
  const std::vector<std::unique_ptr<AddressRecord>>& Records() const { return records_; }
  const OptionalText& Title() const { return title_; }
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }
  bool Changed() const { return changed_; }
  bool Opened() const { return opened_; }
  bool Loaded() const { return loaded_; }
  size_t LiveCount() const { return liveCount_; }

  // A new record with all 32 fields absent, appended; the book is changed.
  // Raises 3004 with the path when the file could hold no more contacts.
  AddressRecord& NewRecord();
  void MarkChanged() { changed_ = true; }
  // Writes the file when the book is changed. A write that fails raises
  // (3001/3004 with the path) and leaves the book changed and the old file in
  // place.
  void Save();

  // The first live record whose display name and e-mail equal the given ones
  // without regard to case; an absent value matches only an absent value.
  AddressRecord* FindByNameAndEmail(std::optional<std::u16string_view> name,
                                    std::optional<std::u16string_view> email) const;
  // The index in Records() of the first live record whose display name starts
  // with `prefix` without regard to case.
  std::optional<size_t> FindByPrefix(std::u16string_view prefix) const;

  // The units of the file for the live records (for Save, and for tests).
  std::u16string FileUnitsForSave() const;

 private:
  friend class AddressRecord;
  void RecordRemoved() { --liveCount_; }
  void SetPaths(std::string_view name);
  void Read();

  std::string directory_;
  std::string name_;
  std::string path_;
  bool changed_ = false;
  bool opened_ = false;
  bool loaded_ = false;
  OptionalText title_;
  std::vector<std::unique_ptr<AddressRecord>> records_;
  size_t liveCount_ = 0;
};

}  // namespace vellumite
