#pragma once
// A FIFO for tests of readers that must refuse it at once. Opening a FIFO
// for reading waits for a writer; if a reader is still waiting after a few
// seconds, the watch opens the FIFO itself, which lets the reader go on, and
// remembers that it had to, so the test fails instead of hanging.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vellumite {

class FifoWatch {
 public:
  explicit FifoWatch(std::string path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    thread_ = std::thread([this] { Watch(); });
  }
  ~FifoWatch() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
  FifoWatch(const FifoWatch&) = delete;
  FifoWatch& operator=(const FifoWatch&) = delete;

  bool Made() const { return made_; }
  // True when a reader had to be let go by the watch.
  bool ReaderWaited() {
    std::lock_guard lock(mutex_);
    return waited_;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; })) return;
    // Opened for reading and writing, a FIFO never waits, and counts as the
    // writer the stuck reader waits for.
    fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    waited_ = true;
  }

  std::string path_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool waited_ = false;
  int fd_ = -1;
  std::thread thread_;
};

}  // namespace vellumite
