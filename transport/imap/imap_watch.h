#pragma once
// Watches an IMAP mailbox for changes made elsewhere, on a thread of its own
// with a session of its own: IDLE on one server folder (the one shown), and
// every `pollMilliseconds` a call as well, so the other folders are looked at
// by the sync that follows. It never touches a store or an account; what it
// finds it tells through `changed`, called on its thread, which hands the
// work to where the store lives.
//
// A lost or refused connection is tried again after `retryMilliseconds`.
// The destructor raises the session's cancel and returns within about
// 100 ms.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "transport/mail_servers.h"

namespace vellumite {

class ImapWatch {
 public:
  ImapWatch(ServerAccess access, ConnectionSettings settings, std::string folder,
            std::function<void()> changed, int pollMilliseconds = 60000, int retryMilliseconds = 30000);
  ~ImapWatch();
  ImapWatch(const ImapWatch&) = delete;
  ImapWatch& operator=(const ImapWatch&) = delete;

  // IDLE on `folder` (as the server spells it; empty: only the poll) from now.
  void Watch(const std::string& folder);
  // Times `changed` was called (for whoever wants to know it is alive).
  size_t Calls() const { return calls_.load(); }

 private:
  void Loop();
  // Waits up to `milliseconds` (or until another folder is chosen);
  // false when cancelled.
  bool Pause(int milliseconds, bool untilRefolder) const;

  const ServerAccess access_;
  const ConnectionSettings settings_;
  const std::function<void()> changed_;
  const int pollMilliseconds_, retryMilliseconds_;
  std::mutex mutex_;
  std::string folder_;
  std::atomic<bool> refolder_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<size_t> calls_{0};
  std::thread thread_;
};

}  // namespace vellumite
