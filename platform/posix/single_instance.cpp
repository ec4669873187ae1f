#include "platform/posix/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "text/file_descriptor.h"

namespace vellumite {

namespace {

bool PrivateDirectory(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & 077) == 0;
}

std::string InDirectory(const std::string& directory, const char* name) {
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path + name;
}

constexpr char kLockName[] = "Vellumite-5D3C1B72.lock";
constexpr char kSocketName[] = "Vellumite-5D3C1B72.socket";
constexpr char kRequest[] = "show\n";
constexpr char kConfirmation[] = "shown\n";

InstanceLock Refused(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
  return InstanceLock::Unavailable;
}

// The socket's address; false when the path does not fit in one.
bool SocketAddress(const std::string& directory, sockaddr_un& address) {
  const std::string path = InDirectory(directory, kSocketName);
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Waits until `fd` can be read or `wait` has passed.
bool Readable(int fd, std::chrono::milliseconds wait) {
  pollfd one{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&one, 1, static_cast<int>(wait.count()));
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Reads up to the first line end (or `limit` bytes), waiting at most `wait`.
std::string ReadLine(int fd, std::chrono::milliseconds wait, size_t limit = 16) {
  std::string line;
  const auto end = std::chrono::steady_clock::now() + wait;
  while (line.size() < limit && (line.empty() || line.back() != '\n')) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Readable(fd, left)) break;
    char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.push_back(byte);
  }
  return line;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

}  // namespace

InstanceLock AcquireInstanceLock(const std::string& directory, std::string* reason) {
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
    return Refused(reason,
                   "The folder " + directory + " for the lock cannot be made: " + std::strerror(errno) + ".");
  // A directory someone else made (in /tmp, say) could hold a lock taken by
  // another user and keep this user's client from ever starting.
  if (!PrivateDirectory(directory))
    return Refused(reason,
                   "The folder " + directory +
                       " for the lock is not a folder that only this user owns and may enter, so another "
                       "user could hold the lock.");
  const std::string path = InDirectory(directory, kLockName);
  // Opening an existing file this way changes nothing in it, not even its
  // times, so a second copy touches no file.
  const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return Refused(reason, "The lock file " + path + " cannot be opened: " + std::strerror(errno) + ".");
  if (!LockExclusiveNoWait(fd)) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return InstanceLock::HeldByOther;
    return Refused(reason, "The lock file " + path + " cannot be locked: " + std::strerror(error) + ".");
  }
  // The descriptor stays open for the life of the process: that is the lock.
  return InstanceLock::Acquired;
}

std::string UserRuntimeDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    if (PrivateDirectory(runtime)) return runtime;
  }
  return "/tmp/vellumite-" + std::to_string(geteuid());
}

int ListenForActivation(const std::string& directory) {
  sockaddr_un address{};
  if (!SocketAddress(directory, address)) return -1;
  // Only the lock holder comes here: a socket of that name is one a copy
  // that ended left behind. Anything else of that name stays as it is.
  struct stat info {};
  if (lstat(address.sun_path, &info) == 0) {
    if (!S_ISSOCK(info.st_mode) || unlink(address.sun_path) != 0) return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool AcceptActivation(int listener) {
  const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // The asker writes at once; one that does not is not waited for long.
  const bool asked = ReadLine(fd, std::chrono::milliseconds(500)) == kRequest;
  if (asked) WriteAll(fd, kConfirmation);
  close(fd);
  return asked;
}

bool RequestActivation(const std::string& directory, std::chrono::milliseconds wait) {
  sockaddr_un address{};
  if (!SocketAddress(directory, address)) return false;
  const auto end = std::chrono::steady_clock::now() + wait;
  while (true) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      bool shown = false;
      if (WriteAll(fd, kRequest)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        shown = ReadLine(fd, std::max(left, std::chrono::milliseconds(0))) == kConfirmation;
      }
      close(fd);
      return shown;
    }
    const int error = errno;
    close(fd);
    // The holder may still be starting: not listening yet, or listening on
    // a socket made a moment ago.
    if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) ||
        std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace vellumite
