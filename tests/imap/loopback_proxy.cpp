/*
 * Relays bytes between one client at a time and a server on the loopback address, and closes the
 * pair once the server has sent a set number of bytes. The constructor opens the listening socket
 * and starts a thread that accepts, connects and relays until the destructor sets the stop flag
 * and joins it. The polls wait at most 50 ms, so the flag is seen soon even when nothing arrives.
 */
#include "tests/imap/loopback_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vellumite::test {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

LoopbackProxy::LoopbackProxy(int serverPort, size_t cutAfter) : serverPort_(serverPort), cutAfter_(cutAfter) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  sockaddr_in address = Loopback(0);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 4) != 0)
    throw std::runtime_error("proxy: no port");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

LoopbackProxy::~LoopbackProxy() {
  stop_.store(true);
  thread_.join();
  ::close(listener_);
}

void LoopbackProxy::Run() {
  while (!stop_.load()) {
    pollfd wait{listener_, POLLIN, 0};
    if (::poll(&wait, 1, 50) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(serverPort_);
    if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(client);
      ::close(server);
      continue;
    }
    size_t fromServer = 0;
    bool open = true;
    char buffer[4096];
    while (open && !stop_.load()) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (::poll(p, 2, 50) <= 0) continue;
      for (int i = 0; i < 2 && open; ++i) {
        if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        size_t room = sizeof buffer;
        // Never reads past the cut: with a limit of 20000 and 16384 bytes passed, at most 3616 are
        // taken. The difference is at least 1, since the connection is closed as soon as the limit
        // is reached.
        if (i == 1 && cutAfter_ > 0) room = std::min(room, cutAfter_ - fromServer);
        const ssize_t n = ::recv(p[i].fd, buffer, room, 0);
        if (n <= 0) {
          open = false;
          break;
        }
        ::send(i == 0 ? server : client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (i == 1) fromServer += static_cast<size_t>(n);
        if (i == 1 && cutAfter_ > 0 && fromServer >= cutAfter_) {
          ++cuts_;
          open = false;
        }
      }
    }
    ::close(client);
    ::close(server);
  }
}

}  // namespace vellumite::test
