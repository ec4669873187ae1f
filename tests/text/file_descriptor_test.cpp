/*
 * Exercises the descriptor wrapper and the read, write and lock helpers on real files, a pipe and
 * a FIFO, because their promises concern kernel behaviour: one close per descriptor, transfers
 * that run to the end, retries after a signal and no waiting on a FIFO. The fixture gives each
 * test a temporary directory and removes it afterwards. The last test needs no files and checks
 * how WithMemoryError translates exceptions.
 */
#include "text/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/fifo_watch.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/memory_error.h"

namespace vellumite {
namespace {

class FileDescriptorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vellumite-fd-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

// F_GETFD changes nothing and fails on a closed number, which makes it a harmless probe.
bool IsOpenDescriptor(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST_F(FileDescriptorTest, OwnsOneDescriptorAndClosesItOnce) {
  std::ofstream(Path("a")) << "abc";
  int raw = -1;
  {
    FileDescriptor file = FileDescriptor::Open(Path("a"), O_RDONLY);
    ASSERT_TRUE(file.IsOpen());
    raw = file.Get();
    // Only O_RDONLY was passed, so the close-on-exec flag must come from Open itself.
    EXPECT_NE(::fcntl(raw, F_GETFD) & FD_CLOEXEC, 0);
    FileDescriptor moved = std::move(file);
    // A moved-from object has to give up the number; otherwise two destructors would close it, and
    // the second could hit an unrelated file that had been given the same number.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(moved.Get(), raw);
    FileDescriptor assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(IsOpenDescriptor(raw));
  }
  EXPECT_FALSE(IsOpenDescriptor(raw));

  FileDescriptor missing = FileDescriptor::Open(Path("missing"), O_RDONLY);
  EXPECT_FALSE(missing.IsOpen());
  // The caller learns the cause from errno, so Open must leave it intact on failure.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_TRUE(missing.Close());
}

TEST_F(FileDescriptorTest, ReadFullAndWriteAllGoToTheEnd) {
  const std::string bytes(200'000, 'x');
  {
    FileDescriptor out = FileDescriptor::Open(Path("b"), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_TRUE(WriteAll(out.Get(), bytes.data(), bytes.size()));
    EXPECT_TRUE(out.Close());
  }
  FileDescriptor in = FileDescriptor::Open(Path("b"), O_RDONLY);
  // The ten spare bytes make ReadFull run into the end of the file, where it returns the 200000
  // bytes it got instead of failing.
  std::string back(bytes.size() + 10, '\0');
  EXPECT_EQ(ReadFull(in.Get(), back.data(), back.size()), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(back.substr(0, bytes.size()), bytes);
  // Zero means the end of the file and -1 an error, so callers can tell them apart.
  EXPECT_EQ(ReadSome(in.Get(), back.data(), 1), 0);
  EXPECT_EQ(ReadSome(-1, back.data(), 1), -1);
  EXPECT_FALSE(WriteAll(in.Get(), "x", 1));  // opened for reading only
}

// A signal that arrives while a read waits on a pipe interrupts it (the
// handler is installed without SA_RESTART); the read is retried and still
// delivers what the writer sends afterwards.
TEST_F(FileDescriptorTest, InterruptedReadIsRetried) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  FileDescriptor readEnd(pipeEnds[0]), writeEnd(pipeEnds[1]);
  struct sigaction action {
  }, previous{};
  // The handler does nothing, but it has to exist: by default SIGALRM ends the process.
  action.sa_handler = [](int) {};
  ::sigaction(SIGALRM, &action, &previous);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  // The child first sleeps so that the parent is likely to be waiting in its read when the signal
  // comes, then sleeps again before it writes. It leaves through _exit, which skips the exit
  // handlers and buffered output inherited from the parent.
  if (writer == 0) {
    ::usleep(50'000);
    ::kill(::getppid(), SIGALRM);
    ::usleep(50'000);
    const char text[] = "late";
    ::_exit(WriteAll(writeEnd.Get(), text, 4) ? 0 : 1);
  }
  // Exactly four bytes are requested because the parent still holds a write end itself; a longer
  // read would never see the end of the pipe.
  char got[4];
  EXPECT_EQ(ReadFull(readEnd.Get(), got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), "late");
  int status = 0;
  ::waitpid(writer, &status, 0);
  ::sigaction(SIGALRM, &previous, nullptr);
}

// Readers of files must not wait on a FIFO that no one writes to: it is
// refused as "cannot be opened" at once, as any other file that is not a
// regular one.
TEST_F(FileDescriptorTest, WriteAllAtPatchesInPlaceAndLeavesThePosition) {
  std::ofstream(Path("p")) << "abcdef";
  FileDescriptor fd = FileDescriptor::Open(Path("p"), O_RDWR);
  ASSERT_TRUE(fd.IsOpen());
  // Writes two bytes at offset 2, so "cd" becomes "XY". The position stays at 0, which is why the
  // read below starts at "a".
  ASSERT_TRUE(WriteAllAt(fd.Get(), "XY", 2, 2));
  EXPECT_EQ(::lseek(fd.Get(), 0, SEEK_CUR), 0);
  // The seventh byte stays zero and ends the string for the comparison.
  char got[7] = {};
  EXPECT_EQ(ReadFull(fd.Get(), got, 6), 6);
  EXPECT_STREQ(got, "abXYef");
  FileDescriptor readOnly = FileDescriptor::Open(Path("p"), O_RDONLY);
  EXPECT_FALSE(WriteAllAt(readOnly.Get(), "Z", 1, 0));
  EXPECT_EQ(errno, EBADF);
}

// Two open file descriptions of one file: the second cannot take the lock
// while the first holds it, and can once it is released.
TEST_F(FileDescriptorTest, LockExclusiveNoWaitTellsAHeldLock) {
  std::ofstream(Path("l")) << "";
  // Two separate opens are needed, because a duplicated descriptor would share its flock lock with
  // the first.
  FileDescriptor first = FileDescriptor::Open(Path("l"), O_RDONLY);
  FileDescriptor second = FileDescriptor::Open(Path("l"), O_RDONLY);
  ASSERT_TRUE(LockExclusiveNoWait(first.Get()));
  EXPECT_FALSE(LockExclusiveNoWait(second.Get()));
  EXPECT_EQ(errno, EWOULDBLOCK);
  ASSERT_TRUE(first.Close());
  EXPECT_TRUE(LockExclusiveNoWait(second.Get()));
}

TEST_F(FileDescriptorTest, FifoIsRefusedWithoutWaiting) {
  FifoWatch fifo(Path("fifo"));
  ASSERT_TRUE(fifo.Made());
  try {
    ReadFileBytes(Path("fifo"));
    ADD_FAILURE() << "a FIFO was read";
  } catch (const SExceptionIO& e) {
    EXPECT_EQ(e.Code(), kErrorFileOpen);
    EXPECT_EQ(e.FileName(), Path("fifo"));
  }
  // The error alone would not show that the refusal came without a wait, so the watcher is asked
  // as well.
  EXPECT_FALSE(fifo.ReaderWaited());
  EXPECT_THROW(OpenRegularFile(dir_.string()), SExceptionIO);
  EXPECT_THROW(OpenRegularFile("/dev/null"), SExceptionIO);
  std::ofstream(Path("plain")) << "plain";
  EXPECT_EQ(ReadFileBytes(Path("plain")), "plain");
  // The descriptor of a regular file reads as a blocking one again.
  EXPECT_EQ(::fcntl(OpenRegularFile(Path("plain")).Get(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(MemoryErrorTest, AllocationFailuresBecomeTheMemoryError) {
  EXPECT_THROW(WithMemoryError([] { throw std::bad_alloc(); }), SExceptionMemory);
  EXPECT_THROW(WithMemoryError([] {
                 std::vector<int> v;
                 // Asking for more than max_size throws std::length_error rather than
                 // std::bad_alloc, and this must become the memory error too.
                 v.reserve(v.max_size() + 1);
               }),
               SExceptionMemory);
  EXPECT_THROW(WithMemoryError([] { throw std::runtime_error("other"); }), std::runtime_error);
  EXPECT_THROW(WithMemoryError([] { RaiseFileError(kErrorFileRead, "f"); }), SExceptionIO);
  EXPECT_EQ(WithMemoryError([] { return 7; }), 7);
  int value = 1;
  // The lambda names its return type to yield a reference; equal addresses show that the wrapper
  // passes it on without copying.
  int& ref = WithMemoryError([&]() -> int& { return value; });
  EXPECT_EQ(&ref, &value);
}

}  // namespace
}  // namespace vellumite
