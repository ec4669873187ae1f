#include "shell/mail_watch.h"

#include <QTimer>
#include <filesystem>

#include "platform/api/code_pages.h"
#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "shell/transport_commands.h"
#include "store/account.h"
#include "store/folder.h"
#include "store/server_settings.h"
#include "transport/imap/imap_state.h"
#include "transport/imap/imap_sync.h"
#include "transport/imap/imap_watch.h"
#include "transport/transport_run.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

bool SameAccess(const ServerAccess& a, const ServerAccess& b) {
  return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password &&
         a.security == b.security && a.certificateFile == b.certificateFile;
}

}  // namespace

MailWatch::MailWatch(MainWindow& window) : window_(window) {
  timer_ = new QTimer(&relay_);
  timer_->setInterval(1000);
  QObject::connect(timer_, &QTimer::timeout, &relay_, [this] {
    // Quiet as the sync: what cannot be read now is tried again next time.
    try {
      Follow();
    } catch (...) {
      lastError_ = ErrorMessageText(std::current_exception());
      Stop();
    }
  });
  timer_->start();
}

MailWatch::~MailWatch() { Stop(); }

void MailWatch::Stop() {
  watch_.reset();
  account_ = nullptr;
  folder_.clear();
}

std::string MailWatch::ServerFolderShown(Account& account) {
  const Folder* shown = window_.CurrentFolder();
  if (shown == nullptr || &shown->GetStore() != &account.AccountStore()) return {};
  // The state is read again only when a sync has written it since.
  const std::string path = ImapSync::StatePath(account);
  std::error_code ignored;
  const auto written = std::filesystem::last_write_time(path, ignored);
  if (path != mapped_.path || written != mapped_.written || shown->Name() != mapped_.storeFolder) {
    ImapSyncState state = ReadImapState(path);
    const SyncedFolder* synced = state.ByStoreFolder(shown->Name());
    mapped_ = {path, written, shown->Name(), synced != nullptr ? synced->server : std::string()};
  }
  return mapped_.server;
}

void MailWatch::Follow() {
  Account* account = window_.App().currentAccount;
  if (account == nullptr || MailRunGoing() || syncing_ ||
      account->ServerSettings().incomingKind != IncomingKind::Imap) {
    Stop();
    return;
  }
  bool remembered = false;
  ServerAccess access = StoredAccess(*account, false, true, remembered);
  if (std::optional<std::string> ascii = AsciiDomain(access.host)) access.host = *ascii;
  std::error_code ignored;
  if (!remembered || access.password.empty() || !IsPlainHostName(access.host) || access.port == 0 ||
      !std::filesystem::exists(ImapSync::StatePath(*account), ignored)) {
    Stop();
    return;
  }
  const std::string folder = ServerFolderShown(*account);
  if (watch_ != nullptr && account == account_ && SameAccess(access, access_)) {
    if (folder != folder_) watch_->Watch(folder);
    folder_ = folder;
    return;
  }
  Stop();
  account_ = account;
  access_ = access;
  folder_ = folder;
  watch_ = std::make_unique<ImapWatch>(access, ConnectionSettings(), folder, [this] {
    // Many changes before the window gets to it make one sync.
    if (posted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        &relay_,
        [this] {
          posted_ = false;
          SyncQuietly();
        },
        Qt::QueuedConnection);
  });
}

void MailWatch::SyncQuietly() {
  // A mail run syncs the account itself; a change of account stopped the
  // watch that asked.
  if (account_ == nullptr || syncing_ || MailRunGoing() || account_ != window_.App().currentAccount) return;
  syncing_ = true;
  const std::atomic<bool> cancel{false};
  // The window waits for it: a server that stops answering gives up sooner
  // than in a mail run.
  ConnectionSettings settings;
  settings.connectTimeoutSeconds = 10;
  settings.stallSeconds = 10;
  try {
    ImapSync sync(*account_, access_, settings, cancel, CurrentCodePages());
    sync.Sync();
    lastError_.clear();
  } catch (...) {
    lastError_ = ErrorMessageText(std::current_exception());
  }
  syncing_ = false;
  ++quietSyncs_;
  window_.MailRunEnded();
  Follow();
}

}  // namespace vellumite
