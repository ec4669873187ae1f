#pragma once
// Address book steps for a crash test: a child process calls AddContactAndSave
// in a loop and reports every n that returned; after the child is killed at
// a random moment, CheckAddressBookAfterCrash tells whether the book on disk
// is whole and holds every contact whose save had returned.

#include <cstdint>
#include <string>

#include "addressbook/address_book.h"
#include "store/stored_file.h"
#include "text/errors.h"
#include "text/utf.h"

namespace vellumite::crash_steps {

inline std::u16string ContactEmail(uint32_t n) {
  return Utf8ToUtf16("contact" + std::to_string(n) + "@example.org");
}

// Opens the book `name` in `directory` (creating it when missing) as the
// address book dialog does, appends contact n and saves. When this returns,
// the contact is on disk.
inline void AddContactAndSave(const std::string& directory, const std::string& name, uint32_t n) {
  AddressBook book(directory);
  book.Create(name);
  AddressRecord& record = book.NewRecord();
  record.SetDisplayName(Utf8ToUtf16("Contact " + std::to_string(n)));
  record.SetEmail(ContactEmail(n));
  record.SetField(FieldGroup::Work, 14,
                  std::u16string(200, u'x'));  // longer files widen the window for a kill
  record.SaveIfChanged();
}

// "" when the book reads and holds contacts 1 .. at least `completed`, in
// order and nothing else (one more than `completed` is fine: its save may have
// finished just before the kill); else what is wrong.
inline std::string CheckAddressBookAfterCrash(const std::string& directory, const std::string& name,
                                              uint32_t completed) {
  AddressBook book(directory);
  try {
    book.Open(name);
  } catch (const SException& e) {
    // Before the first save returned, having no book at all is fine.
    if (completed == 0 && !StoredFileExists(book.Path())) return "";
    return std::string("the address book does not read: ") + e.what();
  }
  const auto& records = book.Records();
  if (records.size() < completed || records.size() > completed + 1)
    return "the address book holds " + std::to_string(records.size()) + " contacts, expected " +
           std::to_string(completed);
  for (uint32_t i = 0; i < records.size(); ++i)
    if (records[i]->Email() != ContactEmail(i + 1)) return "contact " + std::to_string(i + 1) + " is wrong";
  return "";
}

}  // namespace vellumite::crash_steps
