#pragma once
// A relay on the loopback address between a client and a server, which cuts
// every connection once the server has sent `cutAfter` bytes over it (0:
// never): a network that fails in the middle of a session.

#include <atomic>
#include <thread>

namespace vellumite::test {

class LoopbackProxy {
 public:
  LoopbackProxy(int serverPort, size_t cutAfter);
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;
  int Port() const { return port_; }
  // Connections cut so far.
  int Cuts() const { return cuts_.load(); }

 private:
  void Run();
  int serverPort_;
  size_t cutAfter_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> cuts_{0};
  std::thread thread_;
};

}  // namespace vellumite::test
