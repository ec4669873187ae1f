#include "store/account.h"

#include "platform/api/secrets.h"
#include "store/account_address_book.h"
#include "store/names.h"
#include "store/stored_file.h"
#include "text/errors.h"

namespace vellumite {
namespace {

constexpr size_t Slot(AccountText field) { return static_cast<size_t>(field); }

// The password fields and their slot in the table of protected forms.
std::optional<size_t> PasswordSlot(size_t field) {
  if (field == Slot(AccountText::OutgoingPassword)) return 0;
  if (field == Slot(AccountText::IncomingPassword)) return 1;
  return std::nullopt;
}

}  // namespace

std::unique_ptr<Account> Account::OpenAccount(std::u16string_view name, const std::string& directory) {
  if (!IsPlainName(name)) RaiseFileError(kErrorFileFormat, directory + PathName(name));
  std::unique_ptr<Account> account(new Account());
  account->name_ = name;
  account->directory_ = directory;
  account->path_ = directory + PathName(name) + ".aci";
  account->pathsSet_ = true;
  return account;
}

std::unique_ptr<Account> Account::CreateAccount(std::u16string_view name, const std::string& directory) {
  std::unique_ptr<Account> account = OpenAccount(name, directory);
  // An account file already there holds the user's settings and names the
  // store: it is kept, and the account it describes is opened.
  if (StoredFileExists(account->path_)) {
    account->LoadAccount();
    return account;
  }
  account->store_ = std::make_unique<Store>();
  account->store_->CreateStore(directory, name, u"<Untitled>");
  account->texts_[Slot(AccountText::StoreName)] = name;
  account->texts_[Slot(AccountText::OutgoingPort)] = kNewOutgoingPort;
  account->texts_[Slot(AccountText::IncomingPort)] = kNewIncomingPort;
  account->storedAccountName_ = name;
  CreateAccountAddressBook(name, directory);
  account->loaded_ = true;
  account->dirty_ = true;
  if (!account->SaveAccount()) RaiseFileError(kErrorFileWrite, account->path_);
  return account;
}

Account::~Account() = default;

void Account::EnsureLoaded() const {
  // Records are never made const: the texts read are the account's own cache
  // of its file.
  if (!loaded_ && pathsSet_) const_cast<Account*>(this)->LoadAccount();
}

void Account::LoadAccount() {
  if (loaded_) return;
  ReadUnits(ReadStoredFile(path_, kMaxAccountFileUnits));
  servers_ = ReadServerSettings(ServerSettingsFile());
  // A password found in the clear is replaced by its protected form now, not
  // at some later change, and a lost one is dropped from the file now.
  if (dirty_) SaveAccount();
}

void Account::ReadUnits(std::u16string_view units) {
  UnitReader reader(units, path_);
  std::array<std::u16string, kAccountTextCount> texts;
  for (std::u16string& text : texts) text = reader.Text();
  std::array<bool, kAccountFlagCount> flags;
  for (bool& flag : flags) flag = reader.Flag();
  std::u16string storedName = reader.Text();
  size_t count = reader.Unit();
  // The open-letter records are only skipped past; a record cut short by the
  // end of the file ends them.
  std::vector<std::u16string> openLetters;
  openLetters.reserve(std::min(count, reader.Remaining() / 10));
  for (size_t i = 0; i < count; ++i) {
    std::u16string letter;
    if (!reader.TryText(letter) || reader.Remaining() < 9) break;
    reader.Skip(9);
    openLetters.push_back(std::move(letter));
  }

  // The store name becomes the store's directory: the account file is
  // refused when it would lead anywhere else.
  if (!IsPlainName(texts[Slot(AccountText::StoreName)])) reader.Fail();

  std::array<std::optional<std::u16string>, 2> forms;
  bool plainPassword = false;
  bool lostPassword = false;
  for (size_t field = 0; field < kAccountTextCount; ++field) {
    std::optional<size_t> slot = PasswordSlot(field);
    if (!slot || texts[field].empty()) continue;
    if (!IsProtectedForm(texts[field])) {
      plainPassword = true;
      continue;
    }
    std::optional<std::u16string> password = CurrentSecrets().Unprotect(texts[field]);
    if (!password && CurrentSecrets().Lost(texts[field])) {
      // Damaged, or made with a key that is gone: it opens nowhere, so it
      // is dropped (the file is written without it at once) and the user is
      // told once; the password is asked for again.
      lostPassword = true;
      texts[field].clear();
      continue;
    }
    forms[*slot] = texts[field];
    // A form that does not open here (another user's or machine's) gives
    // no password but is kept as it was.
    texts[field] = password.value_or(std::u16string());
  }

  // The store is opened before anything is taken over, so a store that
  // cannot be read leaves the account unloaded.
  auto store = std::make_unique<Store>();
  store->OpenStore(directory_, texts[Slot(AccountText::StoreName)]);

  texts_ = std::move(texts);
  flags_ = flags;
  storedAccountName_ = std::move(storedName);
  storedOpenLetters_ = std::move(openLetters);
  protectedForms_ = std::move(forms);
  store_ = std::move(store);
  loaded_ = true;
  dirty_ = plainPassword || lostPassword;
  passwordLost_ = lostPassword;
}

std::u16string Account::StoredPassword(size_t slot) {
  const std::u16string& password =
      texts_[slot == 0 ? Slot(AccountText::OutgoingPassword) : Slot(AccountText::IncomingPassword)];
  if (password.empty() && !protectedForms_[slot]) return {};
  if (!protectedForms_[slot]) protectedForms_[slot] = CurrentSecrets().Protect(password);
  return *protectedForms_[slot];
}

std::u16string Account::BuildUnits() {
  size_t length = 23 + storedAccountName_.size();
  std::array<std::u16string, 2> passwords = {StoredPassword(0), StoredPassword(1)};
  for (size_t field = 0; field < kAccountTextCount; ++field) {
    std::optional<size_t> slot = PasswordSlot(field);
    length += slot ? passwords[*slot].size() : texts_[field].size();
  }
  UnitWriter writer(length);
  writer.Header();
  for (size_t field = 0; field < kAccountTextCount; ++field) {
    std::optional<size_t> slot = PasswordSlot(field);
    writer.Text(std::u16string_view(slot ? passwords[*slot] : texts_[field]));
  }
  for (bool flag : flags_) writer.Flag(flag);
  writer.Text(std::u16string_view(storedAccountName_));
  writer.Unit(0);  // open letters are not reopened, so none are recorded
  return writer.Take();
}

bool Account::SaveAccount() {
  if (serversDirty_) {
    if (!WriteServerSettings(ServerSettingsFile(), servers_)) return false;
    serversDirty_ = false;
  }
  if (!dirty_) return true;
  if (!SafeWrite(path_, BuildUnits())) return false;
  dirty_ = false;
  return true;
}

std::string Account::ServerSettingsFile() const { return path_.substr(0, path_.size() - 4) + ".acs"; }

const AccountServerSettings& Account::ServerSettings() const {
  EnsureLoaded();
  return servers_;
}

void Account::SetServerSettings(const AccountServerSettings& settings) {
  EnsureLoaded();
  AccountServerSettings clean = settings;
  clean.deleteAfterDays = std::min(clean.deleteAfterDays, kMaxDeleteAfterDays);
  for (ServerSecurity* server : {&clean.incoming, &clean.outgoing})
    std::erase_if(server->certificateFile, [](char16_t unit) { return unit < 0x20 || unit == 0x7F; });
  if (clean == servers_) return;
  servers_ = std::move(clean);
  serversDirty_ = true;
}

const std::u16string& Account::Text(AccountText field) const {
  EnsureLoaded();
  return texts_.at(Slot(field));
}

void Account::SetText(AccountText field, std::u16string_view text) {
  EnsureLoaded();
  std::u16string clean;
  clean.reserve(text.size());
  for (char16_t unit : text) {
    if (unit != u'\0' && unit != u'\r' && unit != u'\n') clean.push_back(unit);
  }
  std::u16string& current = texts_.at(Slot(field));
  if (clean == current) return;
  current = std::move(clean);
  if (std::optional<size_t> slot = PasswordSlot(Slot(field))) protectedForms_[*slot].reset();
  dirty_ = true;
}

bool Account::Flag(AccountFlag flag) const {
  EnsureLoaded();
  return flags_.at(static_cast<size_t>(flag));
}

void Account::SetFlag(AccountFlag flag, bool set) {
  EnsureLoaded();
  bool& current = flags_.at(static_cast<size_t>(flag));
  if (current == set) return;
  current = set;
  dirty_ = true;
}

const std::u16string& Account::StoredAccountName() const {
  EnsureLoaded();
  return storedAccountName_;
}

Store& Account::AccountStore() {
  EnsureLoaded();
  return *store_;
}

const std::vector<std::u16string>& Account::StoredOpenLetters() const {
  EnsureLoaded();
  return storedOpenLetters_;
}

}  // namespace vellumite
