#pragma once
// The address book that every account has: created with the account, under
// the account's name, in the program directory.

#include <string>
#include <string_view>

namespace vellumite {

// Creates the book's file where none exists yet.
void CreateAccountAddressBook(std::u16string_view accountName, const std::string& directory);

}  // namespace vellumite
