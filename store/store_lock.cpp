#include "store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "text/utf.h"

namespace vellumite {
namespace {

// The locks this process holds, by the directory's device and inode. The
// process id is kept with them: a child made by fork inherits the table but
// not the right to the store.
struct HeldLocks {
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, std::weak_ptr<const FileDescriptor>> locks;
  pid_t owner = 0;
};

HeldLocks& LocksOfThisProcess() {
  static HeldLocks held;
  return held;
}

}  // namespace

std::u16string SExceptionStoreInUse::MakeText() const {
  return FormatWithOneString(u"The mail store %s is in use by another running program.",
                             Utf8ToUtf16(FileName()));
}

void StoreLock::Take(const std::string& directory) {
  if (Held() && directory == directory_) return;
  Release();
  FileDescriptor file = FileDescriptor::Open(directory, O_RDONLY | O_DIRECTORY);
  if (!file.IsOpen()) RaiseFileError(kErrorFileOpen, directory);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) RaiseFileError(kErrorFileOpen, directory);
  const std::pair<dev_t, ino_t> key(info.st_dev, info.st_ino);

  HeldLocks& held = LocksOfThisProcess();
  const std::lock_guard guard(held.mutex);
  if (held.owner != ::getpid()) {
    held.locks.clear();
    held.owner = ::getpid();
  }
  if (std::shared_ptr<const FileDescriptor> shared = held.locks[key].lock()) {
    lock_ = std::move(shared);
    directory_ = directory;
    return;
  }
  if (!LockExclusiveNoWait(file.Get())) {
    if (errno == EWOULDBLOCK) throw SExceptionStoreInUse(directory);
    RaiseFileError(kErrorFileOpen, directory);
  }
  auto lock = std::make_shared<const FileDescriptor>(std::move(file));
  held.locks[key] = lock;
  lock_ = std::move(lock);
  directory_ = directory;
}

void StoreLock::Release() {
  lock_.reset();
  directory_.clear();
}

}  // namespace vellumite
