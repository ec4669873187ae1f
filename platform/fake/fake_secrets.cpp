/*
 * Turns passwords into a marked, reversible form and back, with keyLost making every form
 * unopenable.
 */
#include "platform/fake/fake_secrets.h"

namespace vellumite {

// The form is the prefix, "fake:" and the password reversed.
std::u16string FakeSecrets::Protect(std::u16string_view password) {
  ++protectCalls;
  std::u16string form(kProtectedPrefix);
  form += u"fake:";
  form.append(password.rbegin(), password.rend());
  return form;
}

std::optional<std::u16string> FakeSecrets::Unprotect(std::u16string_view protectedForm) {
  if (!IsProtectedForm(protectedForm) || keyLost) return std::nullopt;
  std::u16string_view rest = protectedForm.substr(kProtectedPrefix.size());
  if (!rest.starts_with(u"fake:")) return std::nullopt;
  // Drops the five characters of "fake:", so "fake:cba" leaves "cba", which reverses to "abc".
  rest.remove_prefix(5);
  return std::u16string(rest.rbegin(), rest.rend());
}

bool FakeSecrets::Lost(std::u16string_view protectedForm) {
  // Plain text is not lost even with keyLost set, as it needs no opening.
  if (!IsProtectedForm(protectedForm)) return false;
  return keyLost || protectedForm.size() == kProtectedPrefix.size();
}

}  // namespace vellumite
