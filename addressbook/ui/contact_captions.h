#pragma once
// The captions of the contact form, read from the language section
// "ContactDlg" once at start-up and kept until exit.

#include <array>
#include <string>

namespace vellumite {

struct ContactCaptions {
  std::u16string title;
  std::array<std::u16string, 3> headers;  // user, person, work
  static constexpr size_t kUserCount = 5, kPersonCount = 12, kWorkCount = 15;
  std::array<std::u16string, kUserCount> user;
  std::array<std::u16string, kPersonCount> person;
  std::array<std::u16string, kWorkCount> work;
};

// Fills the process-wide table from the language file.
void FillContactCaptions();
// The table (empty texts until filled).
const ContactCaptions& ContactCaptionTable();

}  // namespace vellumite
