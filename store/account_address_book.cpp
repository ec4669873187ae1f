/*
 * Keeps one replaceable creator function for the whole program and forwards the making of each
 * account's book to it.
 */
#include "store/account_address_book.h"

#include <stdexcept>

namespace vellumite {
namespace {
AddressBookCreator& Creator() {
  // Made on the first call, so static initialisers elsewhere may already install a creator.
  static AddressBookCreator creator;
  return creator;
}
}  // namespace

void SetAddressBookCreator(AddressBookCreator creator) { Creator() = std::move(creator); }

void CreateAccountAddressBook(std::u16string_view accountName, const std::string& directory) {
  if (!Creator()) throw std::logic_error("no address book creator installed");
  Creator()(accountName, directory);
}

}  // namespace vellumite
