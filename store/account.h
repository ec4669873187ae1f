#pragma once
// An account: the user's identity, the settings of the incoming and outgoing
// mail servers and the name of its mail store, kept in the account file
// (account name + ".aci") in the program directory. The two passwords are
// stored only in their protected form (platform/api/secrets.h).
//
// Loaded lazily: every accessor reads the file first, and may raise what
// LoadAccount raises. Once LoadAccount has succeeded (called where errors are
// handled) the const accessors answer from memory: they never raise and never
// touch the disk. Setters mark the account dirty; SaveAccount writes it by the
// safe write.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/server_settings.h"
#include "store/store.h"

namespace vellumite {

// The texts of the account, in the order of the file.
enum class AccountText : size_t {
  DisplayName,
  Extra2,
  OutgoingServer,
  OutgoingPort,
  OutgoingUser,
  OutgoingPassword,
  IncomingServer,
  IncomingPort,
  IncomingUser,
  IncomingPassword,
  OwnAddress,
  FullName,
  Extra1,
  StoreName,
};
inline constexpr size_t kAccountTextCount = 14;
// The largest account file read: its texts and many open-letter records.
inline constexpr size_t kMaxAccountFileUnits = size_t{1} << 22;

// The ports of a new account's servers.
inline constexpr std::u16string_view kNewOutgoingPort = u"25";
inline constexpr std::u16string_view kNewIncomingPort = u"110";

enum class AccountFlag : size_t { OutgoingOption, IncomingOption, OutgoingAuthentication };
inline constexpr size_t kAccountFlagCount = 3;

class Account {
 public:
  // A record with its paths set and nothing read. The name becomes a file
  // name: one with "/", "\", "..", NUL or a control character, or an empty
  // one, raises 3005.
  static std::unique_ptr<Account> OpenAccount(std::u16string_view name, const std::string& directory);
  // A new account with its store, address book and file. Where the account
  // file already exists, that account is opened instead: nothing is written
  // over.
  static std::unique_ptr<Account> CreateAccount(std::u16string_view name, const std::string& directory);

  ~Account();
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  // Reads the account file (3001 when it is missing, 3005 when it is short,
  // foreign or ends inside its fixed part) and opens the store. A password
  // still in the clear is written protected at once.
  void LoadAccount();
  // Writes the file when the account is dirty. True when nothing is pending.
  bool SaveAccount();

  bool Loaded() const { return loaded_; }
  // True when the file held a password that can never be opened again (its
  // protected form is damaged, or the user's key file was missing or empty
  // and a new key had to be made): the password was dropped from the file
  // when it was read, and stays empty until the user gives it again.
  bool PasswordLost() const { return passwordLost_; }
  bool Dirty() const { return dirty_ || serversDirty_; }
  const std::u16string& Name() const { return name_; }
  const std::string& FilePath() const { return path_; }
  const std::string& Directory() const { return directory_; }

  const std::u16string& Text(AccountText field) const;
  // Stores the text without NUL, CR and LF (single-line values that go into
  // the server dialogue); marks the account dirty when it changes.
  void SetText(AccountText field, std::u16string_view text);
  bool Flag(AccountFlag flag) const;
  void SetFlag(AccountFlag flag, bool set);
  const std::u16string& StoredAccountName() const;

  Store& AccountStore();
  // The message names of the open-letter records read from the file; kept,
  // never reopened, and not written back.
  const std::vector<std::u16string>& StoredOpenLetters() const;

  // One accessor and setter per field, as the dialogs use them.
  const std::u16string& DisplayName() const { return Text(AccountText::DisplayName); }
  const std::u16string& OwnAddress() const { return Text(AccountText::OwnAddress); }
  const std::u16string& FullName() const { return Text(AccountText::FullName); }
  const std::u16string& OutgoingServer() const { return Text(AccountText::OutgoingServer); }
  const std::u16string& OutgoingPort() const { return Text(AccountText::OutgoingPort); }
  const std::u16string& OutgoingUser() const { return Text(AccountText::OutgoingUser); }
  const std::u16string& OutgoingPassword() const { return Text(AccountText::OutgoingPassword); }
  const std::u16string& IncomingServer() const { return Text(AccountText::IncomingServer); }
  const std::u16string& IncomingPort() const { return Text(AccountText::IncomingPort); }
  const std::u16string& IncomingUser() const { return Text(AccountText::IncomingUser); }
  const std::u16string& IncomingPassword() const { return Text(AccountText::IncomingPassword); }
  const std::u16string& StoreName() const { return Text(AccountText::StoreName); }
  void SetDisplayName(std::u16string_view text) { SetText(AccountText::DisplayName, text); }
  void SetOwnAddress(std::u16string_view text) { SetText(AccountText::OwnAddress, text); }
  void SetFullName(std::u16string_view text) { SetText(AccountText::FullName, text); }
  void SetOutgoingServer(std::u16string_view text) { SetText(AccountText::OutgoingServer, text); }
  void SetOutgoingPort(std::u16string_view text) { SetText(AccountText::OutgoingPort, text); }
  void SetOutgoingUser(std::u16string_view text) { SetText(AccountText::OutgoingUser, text); }
  void SetOutgoingPassword(std::u16string_view text) { SetText(AccountText::OutgoingPassword, text); }
  void SetIncomingServer(std::u16string_view text) { SetText(AccountText::IncomingServer, text); }
  void SetIncomingPort(std::u16string_view text) { SetText(AccountText::IncomingPort, text); }
  void SetIncomingUser(std::u16string_view text) { SetText(AccountText::IncomingUser, text); }
  void SetIncomingPassword(std::u16string_view text) { SetText(AccountText::IncomingPassword, text); }
  // The settings of the servers kept beside the account file
  // (store/server_settings.h); read with the account, written by SaveAccount.
  const AccountServerSettings& ServerSettings() const;
  void SetServerSettings(const AccountServerSettings& settings);
  std::string ServerSettingsFile() const;

  bool OutgoingOption() const { return Flag(AccountFlag::OutgoingOption); }
  bool IncomingOption() const { return Flag(AccountFlag::IncomingOption); }
  bool OutgoingAuthentication() const { return Flag(AccountFlag::OutgoingAuthentication); }
  void SetOutgoingOption(bool set) { SetFlag(AccountFlag::OutgoingOption, set); }
  void SetIncomingOption(bool set) { SetFlag(AccountFlag::IncomingOption, set); }
  void SetOutgoingAuthentication(bool set) { SetFlag(AccountFlag::OutgoingAuthentication, set); }

 private:
  Account() = default;
  void EnsureLoaded() const;
  void ReadUnits(std::u16string_view units);
  std::u16string BuildUnits();
  // The stored form of a password field: protected, or empty.
  std::u16string StoredPassword(size_t slot);

  bool pathsSet_ = false;
  bool loaded_ = false;
  bool dirty_ = false;
  bool serversDirty_ = false;
  AccountServerSettings servers_;
  bool passwordLost_ = false;
  std::u16string name_;
  std::string directory_;
  std::string path_;
  std::array<std::u16string, kAccountTextCount> texts_;
  std::array<bool, kAccountFlagCount> flags_{};
  std::u16string storedAccountName_;
  std::vector<std::u16string> storedOpenLetters_;
  // The protected forms as read or last written, per password (outgoing,
  // incoming); kept while the password is unchanged, so a form that cannot
  // be opened here is written back as it was instead of being lost.
  std::array<std::optional<std::u16string>, 2> protectedForms_;
  std::unique_ptr<Store> store_;
};

}  // namespace vellumite
