#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/posix/single_instance.h"
#include "platform/qt/desktop_open.h"
#include "platform/qt/screen_pixels.h"
#include "tests/store/store_test_support.h"
#include "tests/support/ui_application.h"

namespace vellumite {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Red in the low byte of the source; the screen wants opaque 0xAARRGGBB.
uint32_t SourcePixel(int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) | 0x2040u << 8; }
QRgb ShownPixel(int x, int y) {
  const uint32_t c = SourcePixel(x, y);
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

TEST(ScreenPixels, EveryPixelLandsSwappedAndEnlargedWithBothSidesClipped) {
  constexpr int kWidth = 37, kHeight = 9;  // rows longer and shorter than the copy's blocks
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y * kWidth + x)] = SourcePixel(x, y);
  struct Case {
    const char* name;
    QRect source;
    QPoint at;
    int scale;
  };
  const Case cases[] = {
      {"whole, one to one", QRect(0, 0, kWidth, kHeight), QPoint(0, 0), 1},
      {"inner part, shorter than a block", QRect(3, 2, 5, 4), QPoint(10, 1), 1},
      {"source past its edge", QRect(30, 5, 20, 20), QPoint(0, 0), 1},
      {"target past its edge", QRect(0, 0, kWidth, kHeight), QPoint(20, 4), 1},
      {"doubled", QRect(1, 1, 17, 6), QPoint(2, 1), 2},
      {"tripled past the target's edge", QRect(0, 0, kWidth, kHeight), QPoint(5, 2), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage target(40 * c.scale, 10 * c.scale, QImage::Format_RGB32);
    target.fill(Qt::black);
    CopyPixelsScaled(pixels.data(), kWidth, kHeight, c.source, target, c.at, c.scale);
    const QRect copied = c.source & QRect(0, 0, kWidth, kHeight);
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) {
        const int sx = x / c.scale - c.at.x() + copied.x(), sy = y / c.scale - c.at.y() + copied.y();
        const QRgb expected = copied.contains(sx, sy) ? ShownPixel(sx, sy) : qRgb(0, 0, 0);
        ASSERT_EQ(target.pixel(x, y), expected) << "at " << x << "," << y;
      }
  }
}

TEST(InstanceLock, TheSecondTakerIsToldAndNothingChanges) {
  test::TempDirectory dir;
  const std::string lockDir = dir.File("run");
  EXPECT_EQ(AcquireInstanceLock(lockDir), InstanceLock::Acquired);
  const std::string file = lockDir + "/Vellumite-5D3C1B72.lock";
  ASSERT_TRUE(std::filesystem::exists(file));
  // The directory did not exist before the call, which makes it for its owner alone. The mask
  // drops the special mode bits from the comparison.
  EXPECT_EQ(std::filesystem::status(lockDir).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  const auto before = std::filesystem::last_write_time(file);
  // A lock is held per open file: a second taker in this process is refused
  // as another process would be.
  EXPECT_EQ(AcquireInstanceLock(lockDir), InstanceLock::HeldByOther);
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
  // Another directory is another lock (parallel tests never meet).
  EXPECT_EQ(AcquireInstanceLock(dir.File("other")), InstanceLock::Acquired);
}

TEST(InstanceLock, AnUnusableOrSharedDirectoryIsRefusedWithTheReason) {
  test::TempDirectory dir;
  test::WriteBytes(dir.File("plain"), "x");
  std::filesystem::create_directories(dir.File("shared"));
  std::filesystem::permissions(dir.File("shared"), std::filesystem::perms::all);
  std::filesystem::create_directories(dir.File("taken/Vellumite-5D3C1B72.lock"));
  std::filesystem::permissions(dir.File("taken"), std::filesystem::perms::owner_all);
  struct Case {
    std::string directory;
    const char* reason;
  };
  const Case cases[] = {
      {dir.File("plain") + "/below", "cannot be made: Not a directory"},
      {dir.File("shared"), "only this user owns and may enter"},
      {dir.File("taken"), "Vellumite-5D3C1B72.lock cannot be opened: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    std::string reason;
    EXPECT_EQ(AcquireInstanceLock(c.directory, &reason), InstanceLock::Unavailable);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("shared/Vellumite-5D3C1B72.lock")));
}

TEST(InstanceActivation, TheHolderConfirmsEachRequestAndAStaleSocketIsReplaced) {
  test::TempDirectory dir;
  const std::string run = dir.File("run");
  ASSERT_EQ(AcquireInstanceLock(run), InstanceLock::Acquired);
  // Nobody listens: the request fails once its time is up.
  EXPECT_FALSE(RequestActivation(run, std::chrono::milliseconds(200)));
  // A socket a copy that ended left behind is replaced.
  const int old = ListenForActivation(run);
  ASSERT_GE(old, 0);
  ::close(old);
  const int listener = ListenForActivation(run);
  ASSERT_GE(listener, 0);
  EXPECT_FALSE(AcceptActivation(listener));  // none waiting
  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> confirmed = false;
    std::thread asker([&] { confirmed = RequestActivation(run, std::chrono::milliseconds(3000)); });
    bool accepted = false;
    for (int i = 0; i < 300 && !accepted; ++i) {
      accepted = AcceptActivation(listener);
      if (!accepted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    asker.join();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(confirmed);
  }
  // A holder that takes the request but never confirms it: refused in time.
  std::thread silent([&] {
    for (int i = 0; i < 100; ++i) {
      if (const int fd = ::accept(listener, nullptr, nullptr); fd >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  EXPECT_FALSE(RequestActivation(run, std::chrono::milliseconds(300)));
  silent.join();
  ::close(listener);
  // Something other than a socket under that name is left alone.
  test::TempDirectory other;
  test::WriteBytes(other.File("Vellumite-5D3C1B72.socket"), "mine");
  EXPECT_EQ(ListenForActivation(other.Dir()), -1);
  EXPECT_TRUE(std::filesystem::is_regular_file(other.File("Vellumite-5D3C1B72.socket")));
  EXPECT_EQ(std::filesystem::file_size(other.File("Vellumite-5D3C1B72.socket")), 4u);
}

// A static list, because the recording function captures nothing and needs somewhere to put the
// addresses. It lasts as long as the process, hence the clear at the start of the test.
std::vector<QUrl>& Opened() {
  static std::vector<QUrl> urls;
  return urls;
}

TEST(DesktopOpen, FilesAsFileUrlsAndOnlyWebAddresses) {
  TestApplication();
  Opened().clear();
  const DesktopOpener previous = SetDesktopOpener([](const QUrl& url) {
    Opened().push_back(url);
    return true;
  });
  EXPECT_TRUE(OpenFileWithDesktop("/opt/Vellumite/Help/index.html"));
  EXPECT_TRUE(OpenFileWithDesktop("/tmp/a file; rm -rf ~.pdf"));
  EXPECT_FALSE(OpenFileWithDesktop(""));
  EXPECT_TRUE(OpenWebPage(QStringLiteral("https://example.org/page")));
  EXPECT_TRUE(OpenWebPage(QStringLiteral("  www.example.org ")));
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "", "ftp://x.org/"})
    EXPECT_FALSE(OpenWebPage(QString::fromUtf8(refused))) << refused;
  // Set back before the assertion below, which leaves the test when it fails.
  SetDesktopOpener(previous);
  // Two files and two pages. The empty path and the refused addresses never reached the opener.
  ASSERT_EQ(Opened().size(), 4u);
  EXPECT_EQ(Opened()[0], QUrl::fromLocalFile(QStringLiteral("/opt/Vellumite/Help/index.html")));
  EXPECT_EQ(Opened()[1].toLocalFile(), QStringLiteral("/tmp/a file; rm -rf ~.pdf"));
  // Outer spaces are trimmed, and an address without a scheme gets http in front.
  EXPECT_EQ(Opened()[3], QUrl(QStringLiteral("http://www.example.org")));
}

// The desktop's opener is run as a program with the address as its one
// argument, and its failure reaches the caller: a browser that does not
// start (as root, say) no longer leaves F1 silent. Each row is an opener
// found first on PATH (none: no opener at all).
TEST(DesktopOpen, TheOpenersFailureIsReported) {
  TestApplication();
  test::TempDirectory dir;
  const QByteArray path = qgetenv("PATH");
  struct Case {
    const char* name;
    const char* script;  // nullptr: no xdg-open on PATH
    bool failed;
  };
  const std::vector<Case> cases = {
      {"the browser took it", "exit 0", false},
      {"no browser", "exit 3", true},
      {"the browser refused to run", "exit 4", true},
      {"killed", "kill -9 $$", true},
      {"no opener at all", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bin = dir.Dir() + c.name + "/";
    std::filesystem::create_directories(bin);
    if (c.script != nullptr) {
      // It writes down how it was called: the count of its arguments, then
      // the first.
      test::WriteBytes(
          bin + "xdg-open",
          std::string("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"${0%/*}/args\"\n") + c.script + "\n");
      std::filesystem::permissions(bin + "xdg-open", std::filesystem::perms::owner_all);
    }
    // Only the test's folder: without an opener there, none is found.
    qputenv("PATH", QByteArray::fromStdString(bin));
    bool failed = false;
    const bool handed = OpenFileWithDesktop("/opt/Vellumite/Help/a page;$(x).html", [&] { failed = true; });
    if (c.script == nullptr) {
      EXPECT_FALSE(handed);  // the desktop services of the test's platform take nothing
    } else {
      EXPECT_TRUE(handed);
      QTRY_VERIFY(std::filesystem::exists(bin + "args"));
      QTest::qWait(200);
      const std::string args = ReadText(bin + "args");
      EXPECT_EQ(args, "1\nfile:///opt/Vellumite/Help/a%20page;$(x).html\n");
      if (c.failed) QTRY_VERIFY(failed);
    }
    QTest::qWait(100);
    EXPECT_EQ(failed, c.failed && c.script != nullptr);
  }
  qputenv("PATH", path);
}

}  // namespace
}  // namespace vellumite
