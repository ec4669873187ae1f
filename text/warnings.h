#pragma once
// Warnings the user can act on (a contact or a letter that cannot be saved or
// sent as it stands): a text and a title from "warnings.lng" beside the
// program, shown in a message box with an OK button. The box itself belongs to
// the user interface, which installs it with SetWarningPresenter.

#include <functional>
#include <string>
#include <string_view>

namespace vellumite {

enum WarningKind : int {
  kWarningContactEmpty = 1,    // Warning01: neither display name nor e-mail
  kWarningContactAddress = 2,  // Warning02: the contact's e-mail is not valid
  kWarningNoRecipient = 3,     // Warning03: a letter to be sent has no recipient
  kWarningBadRecipient = 4,    // Warning04: a recipient address is not valid
  kWarningText5 = 5,           // Warning05
  kWarningLetterNotSaved = 6,  // Warning06: a letter window stays open because its letter could not be saved
  kWarningEditRefused = 7,     // Warning07: an edit the letter cannot take was refused
  kWarningHelpNotOpened = 8,   // Warning08: no program for web pages took the help page
};

enum WarningTitleKind : int {
  kTitleAddressBook = 1,   // AddressBook
  kTitleDeliveryMail = 2,  // DeliveryMail
  kTitleSaveLetter = 3,    // SaveLetter
  kTitleEditLetter = 4,    // EditLetter
  kTitleHelp = 5,          // Help
};

// The keys (without "Eng") in the sections "Warnings" and "Titles".
std::u16string WarningKey(int kind);
std::u16string WarningTitleKey(int kind);

// The texts from the program directory's "warnings.lng". A key that is
// missing gives "Undefined Application Error" (texts) or "Warning" (titles);
// a key present with an empty value gives "".
std::u16string WarningText(int kind);
std::u16string WarningTitle(int kind);

using WarningPresenter = std::function<void(const std::u16string& title, const std::u16string& text)>;
// Installs the message box (an empty function removes it); returns the
// previous one.
WarningPresenter SetWarningPresenter(WarningPresenter presenter);

// Looks up the text, then the title, and hands both to the presenter. Without
// a presenter the warning goes to the standard error stream.
void ShowWarning(int titleKind, int warningKind);
// The same with the text of what went wrong (an error's text) before the
// warning's own text.
void ShowWarning(int titleKind, int warningKind, std::u16string_view cause);

}  // namespace vellumite
