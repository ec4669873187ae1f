/*
 * Runs a loop on its own thread that opens a session, waits in IDLE or a plain pause, and calls
 * `changed_` after a server notice or a full poll interval. Watch hands over a new folder name
 * under the mutex and raises `refolder_` to cut the wait short. An error drops the session and a
 * new one is opened after the retry pause.
 */
#include "transport/imap/imap_watch.h"

#include <chrono>

#include "transport/imap/imap_session.h"

namespace vellumite {

ImapWatch::ImapWatch(ServerAccess access, ConnectionSettings settings, std::string folder,
                     std::function<void()> changed, int pollMilliseconds, int retryMilliseconds)
    : access_(std::move(access)),
      settings_(std::move(settings)),
      changed_(std::move(changed)),
      pollMilliseconds_(pollMilliseconds),
      retryMilliseconds_(retryMilliseconds),
      folder_(std::move(folder)) {
  thread_ = std::thread([this] { Loop(); });
}

ImapWatch::~ImapWatch() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

void ImapWatch::Watch(const std::string& folder) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (folder == folder_) return;
    folder_ = folder;
  }
  // Raised after the name is stored: raised earlier, Loop could clear it and still copy the old
  // name. If Loop already has the new name, this costs one extra turn.
  refolder_ = true;
}

bool ImapWatch::Pause(int milliseconds, bool untilRefolder) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // Sleeping in 20 ms slices lets a raised flag end even a 60000 ms wait promptly.
  while (!cancel_.load() && !(untilRefolder && refolder_.load()) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !cancel_.load();
}

void ImapWatch::Loop() {
  while (!cancel_.load()) {
    try {
      ImapSession session(access_, settings_, cancel_);
      while (!cancel_.load()) {
        std::string folder;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          folder = folder_;
          refolder_ = false;
        }
        bool told = false;
        if (folder.empty()) {
          if (!Pause(pollMilliseconds_, true)) return;
          if (refolder_.load()) continue;
        } else {
          // Read-only: the watch never changes what it looks at.
          if (session.SelectedFolder() != folder) session.Select(folder, true);
          told = session.Idle(pollMilliseconds_, &refolder_);
          // Another folder was chosen: IDLE there instead.
          if (!told && refolder_.load()) continue;
        }
        if (cancel_.load()) return;
        ++calls_;
        changed_();
      }
    } catch (const TransportCancelled&) {
      return;
    } catch (const std::exception&) {
      // The sync that follows a change tells the user what is wrong, if the
      // server stays away; the watch only tries again later.
      if (!Pause(retryMilliseconds_, false)) return;
    }
  }
}

}  // namespace vellumite
