#include "store/account_address_book.h"

namespace vellumite {

void CreateAccountAddressBook(std::u16string_view, const std::string&) {
  // The address book's own Create goes here once the book is part of the
  // tree; until then a new account starts without a book file.
}

}  // namespace vellumite
