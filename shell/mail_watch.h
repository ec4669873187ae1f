#pragma once
// Keeps the current account's store in step with its IMAP mailbox while the
// window is open: a watch (transport/imap/imap_watch.h) on a thread of its
// own IDLEs on the server folder of the folder shown and looks at the others
// every minute; when it tells of a change, a quiet sync runs here, on the
// window's thread (no panel, no question; its error is kept in LastError
// for whoever asks, the next Receive shows what is still wrong).
//
// Only for an IMAP account that remembers its password and was synced by
// a Receive once (no password is ever asked for, and no first download runs
// unasked). The watch is stopped while a mail run goes, and started again
// for what is current once a second: another account, changed server
// settings or another folder are followed within that time.

#include <QObject>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "transport/mail_servers.h"

class QTimer;

namespace vellumite {

class Account;
class ImapWatch;
class MainWindow;

class MailWatch {
 public:
  explicit MailWatch(MainWindow& window);
  ~MailWatch();  // stops the watch within about 100 ms
  MailWatch(const MailWatch&) = delete;
  MailWatch& operator=(const MailWatch&) = delete;

  // Starts, moves or stops the watch for what the window shows now.
  void Follow();
  void Stop();
  bool Watching() const { return watch_ != nullptr; }
  // The error of the last quiet sync; empty after one that went well.
  const QString& LastError() const { return lastError_; }
  size_t QuietSyncs() const { return quietSyncs_; }

 private:
  void SyncQuietly();
  // The server folder of the folder shown, from the synced state; empty
  // when it has none.
  std::string ServerFolderShown(Account& account);

  MainWindow& window_;
  QObject relay_;  // the watch's calls arrive through it, on the window's thread
  QTimer* timer_ = nullptr;
  std::unique_ptr<ImapWatch> watch_;
  Account* account_ = nullptr;
  ServerAccess access_;
  std::string folder_;
  struct Mapped {
    std::string path;
    std::filesystem::file_time_type written;
    std::u16string storeFolder;
    std::string server;
  } mapped_;
  std::atomic<bool> posted_{false};
  bool syncing_ = false;
  QString lastError_;
  size_t quietSyncs_ = 0;
};

}  // namespace vellumite
