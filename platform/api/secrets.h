#pragma once
// Protection of the account's passwords: a stored password is a protected
// form that only the same user on the same machine can turn back into the
// password. A protected form starts with kProtectedPrefix, which no password
// typed into a dialog can start with (it begins with a control character), so
// a plain password of an old file is told apart.

#include <optional>
#include <string>
#include <string_view>

namespace vellumite {

inline constexpr std::u16string_view kProtectedPrefix = u"\u0001pw1:";

inline bool IsProtectedForm(std::u16string_view text) { return text.starts_with(kProtectedPrefix); }

class Secrets {
 public:
  virtual ~Secrets() = default;
  // The protected form of `password` (which is not empty).
  virtual std::u16string Protect(std::u16string_view password) = 0;
  // The password of a protected form; none when it cannot be opened here
  // (another user or machine, or a damaged text).
  virtual std::optional<std::u16string> Unprotect(std::u16string_view protectedForm) = 0;
  // True when a protected form that Unprotect does not open can open
  // nowhere: it is damaged, or the key it was made with is gone (the user's
  // key was made anew). Such a password is lost and must be asked again; a
  // form that is only another user's or machine's is not lost.
  virtual bool Lost(std::u16string_view protectedForm) = 0;
};

// The process-wide protection, set once at start-up (tests set a fake). Not
// owned.
Secrets& CurrentSecrets();
void SetSecrets(Secrets* secrets);

}  // namespace vellumite
