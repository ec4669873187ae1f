#pragma once
// The address book that every account has: created with the account, under
// the account's name, in the program directory.
//
// The book builds on the stored-file conventions of this library, so the
// library cannot call it directly; the program installs the creator at
// start-up (the shell passes one that runs AddressBook::Create).

#include <functional>
#include <string>
#include <string_view>

namespace vellumite {

using AddressBookCreator = std::function<void(std::u16string_view accountName, const std::string& directory)>;

// Installs the creator; an empty function removes it.
void SetAddressBookCreator(AddressBookCreator creator);

// Creates the account's book (the creator writes its file only where none
// exists). Raises std::logic_error when no creator is installed: an account
// made without its book would be a program fault, not a user's.
void CreateAccountAddressBook(std::u16string_view accountName, const std::string& directory);

}  // namespace vellumite
