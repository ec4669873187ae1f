// The main window on a real X server of its own (Xvfb on one of :50 to :59):
// "Copy to Clipboard" from the menu read back by another X client, and the
// help key opening the help page with the desktop's program for web pages,
// which for this test is a stub registered in a temporary XDG folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTreeView>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "addressbook/address_book.h"
#include "platform/api/clipboard.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "platform/fake/fixed_font_source.h"
#include "platform/qt/qt_clipboard.h"
#include "render/metrics.h"
#include "shell/application.h"
#include "shell/commands/command_ids.h"
#include "shell/commands/dialog_commands.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/folder.h"
#include "store/message.h"
#include "store/store.h"
#include "tests/store/store_test_support.h"
#include "tests/support/notation.h"
#include "tex/tex_export.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Set only once a started server has proved itself, so -1 means there is none to stop. StopProcess
// passes over such a value, which lets the suite's teardown run unchanged after a failed start.
pid_t g_xvfb = -1;
// Null also serves as the sign that no X server came up; SetUp tests it and skips.
QApplication* g_app = nullptr;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Asks politely first, polling up to 200 times 10 ms, about two seconds, then kills. The last wait
// blocks, so that the killed child is reaped and leaves no zombie behind.
void StopProcess(pid_t pid) {
  // To kill(), 0 means the caller's whole process group and -1 every process it may signal, so
  // neither may get past here.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

// An X server on the first free display of :50 to :59.
std::string StartXvfb() {
  for (int n = 50; n <= 59; ++n) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    // Either the socket or the lock file marks a number as taken, so both must be absent before it
    // is tried.
    if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
    const std::string display = ":" + std::to_string(n);
    const pid_t pid = ::fork();
    // In the child, execlp returns only on failure. _exit then leaves without running the exit
    // handlers or flushing the buffers copied from the test process.
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-noreset", "-screen", "0", "1024x768x24", nullptr);
      ::_exit(127);
    }
    // The socket shows that the server is listening; it is given 200 times 20 ms, about four
    // seconds.
    for (int i = 0; i < 200 && !fs::exists(socket); ++i) std::this_thread::sleep_for(20ms);
    int status = 0;
    // The socket alone is not proof, since another server may have taken the number after the
    // check above. A result of 0 from waitpid says that our own child is still running.
    if (fs::exists(socket) && ::waitpid(pid, &status, WNOHANG) == 0) {
      g_xvfb = pid;
      return display;
    }
    StopProcess(pid);
  }
  return {};
}

// Runs a program while this process goes on serving its X events (the
// clipboard's owner must answer the other client); its standard output.
QByteArray RunServing(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess process;
  process.start(program, arguments);
  QElapsedTimer timer;
  timer.start();
  // Waiting with waitForFinished from the start would stall the event loop: the other client would
  // wait for clipboard data that only this process can send. The 15 seconds bound a program that
  // hangs.
  while (process.state() != QProcess::NotRunning && timer.elapsed() < 15000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
  }
  // A program killed after the time limit did not exit normally and reports -1, so it can't be
  // taken for a success with code 0.
  if (exitCode != nullptr) *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return process.readAllStandardOutput();
}

// The X server and the QApplication are shared by the suite, while each test gets its own program
// folder, clipboard, Application and window. Much of that is installed through global setters, so
// TearDown has to withdraw it again.
class CommandsE2ETest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string display = StartXvfb();
    if (display.empty()) return;
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QApplication keeps referring to argc and argv for as long as it lives, hence the statics.
    // DISPLAY and the platform name are set beforehand because its constructor connects to the
    // display.
    static int argc = 1;
    static char name[] = "commands_e2e_tests";
    static char* argv[] = {name, nullptr};
    g_app = new QApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    // The application goes first, while the server can still answer it; an X client that loses its
    // connection is normally ended along with it.
    delete g_app;
    g_app = nullptr;
    StopProcess(g_xvfb);
    g_xvfb = -1;
  }

  void SetUp() override {
    if (g_app == nullptr) GTEST_SKIP() << "no X server could be started on :50 to :59";
    for (const char* file : {"vellumite.lng", "errors.lng", "warnings.lng"})
      fs::copy_file(std::string(VELLUMITE_RUNTIME_DIR) + file, dir.File(file));
    SetProgramDirectory(dir.Dir());
    UnloadLanguageFileForTesting();
    SetSecrets(&secrets);
    SetFontSource(&fonts);
    ResetWidthCaches();
    // The fixture owns the clipboard and SetClipboard gets a bare pointer, so TearDown sets that
    // to null before freeing the object.
    clipboard = std::make_unique<QtClipboard>();
    SetClipboard(clipboard.get());
    SetAddressBookCreator([](std::u16string_view bookName, const std::string& directory) {
      AddressBook book(directory);
      book.Create(Utf16ToUtf8(bookName));
    });
    app = std::make_unique<Application>();
    scope = std::make_unique<ApplicationScope>(*app);
    LoadApplication(*app, dir.Dir());
  }

  // Undoes SetUp roughly backwards: the window refers to the Application and goes before it, as
  // does the scope. It also runs after a skipped SetUp, when these pointers are still null, which
  // reset() accepts.
  void TearDown() override {
    window.reset();
    scope.reset();
    app.reset();
    SetAddressBookCreator({});
    SetClipboard(nullptr);
    clipboard.reset();
    SetFontSource(nullptr);
    ResetWidthCaches();
    SetSecrets(nullptr);
    UnloadLanguageFileForTesting();
    SetProgramDirectory("");
  }

  // The reference points into the current account's store, so it is of use only after
  // LoadApplication and until TearDown frees the Application.
  Folder& Inbox() { return app->currentAccount->AccountStore().FolderAt(Store::kInbox); }

  // The folder is chosen through the settings, by name, so this must happen before the window is
  // constructed. Waiting for activation ends after three seconds without failing the test.
  MainWindow& OpenOn(Folder& folder) {
    app->settings.selectedFolder = folder.Name();
    window = std::make_unique<MainWindow>(*app);
    window->show();
    window->activateWindow();
    window->raise();
    QElapsedTimer timer;
    timer.start();
    while (!window->isActiveWindow() && timer.elapsed() < 3000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return *window;
  }

  // Looks one level deep, through the items directly in each menu of the bar, and not into
  // submenus. An item without data reads as 0, so 0 is no usable id here. Null means not found.
  QAction* MenuAction(int id) {
    for (QAction* title : window->menuBar()->actions()) {
      if (title->menu() == nullptr) continue;
      for (QAction* item : title->menu()->actions()) {
        if (item->data().toInt() == id) return item;
      }
    }
    return nullptr;
  }

  test::TempDirectory dir;
  FakeSecrets secrets;
  FixedFontSource fonts;
  std::unique_ptr<QtClipboard> clipboard;
  std::unique_ptr<Application> app;
  std::unique_ptr<ApplicationScope> scope;
  std::unique_ptr<MainWindow> window;
};

TEST_F(CommandsE2ETest, CopyToClipboardIsReadByAnotherXClient) {
  Message& message = Inbox().NewMessage();
  message.SetFrom(u"ada@example.org");
  message.SetSubject(u"Energy");
  message.SetBody(Letter("We have $(E=m c^(2)) and $(F(1|2))."));
  ASSERT_TRUE(message.SaveMessage());
  OpenOn(Inbox());
  window->SelectOnlyRow(0);
  // Compares addresses: the window must be showing the very message object made above, or the copy
  // below would prove nothing about it.
  ASSERT_EQ(window->CurrentMessage(), &message);
  QAction* copy = MenuAction(kCmdCopyClipboard);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->isEnabled());
  copy->trigger();

  const std::u16string quoted = message.QuotedText();
  // Starts at -1 so that a status never filled in can't pass as success.
  int status = -1;
  const QByteArray text = RunServing("xclip", {"-o", "-selection", "clipboard"}, &status);
  ASSERT_EQ(status, 0);
  // The first check compares with the exporter's own output, the second with a literal piece of
  // TeX. Without the literal, a mistake in ToTeX would appear on both sides and go unnoticed.
  EXPECT_EQ(text.toStdString(), Utf16ToUtf8(ToTeX(quoted)));
  EXPECT_NE(text.indexOf("$E=m\\ c^{2}$ and $\\frac{1}{2}$"), -1) << text.toStdString();
  const QByteArray codes =
      RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "application/x-vellumite"}, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(codes.toStdString(), PrivateBlock(quoted));
  // TARGETS is the X convention for asking the owner which formats it offers; the private one must
  // be listed for other programs to find it.
  const QByteArray targets = RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}, &status);
  EXPECT_NE(targets.indexOf("application/x-vellumite"), -1) << targets.toStdString();
}

TEST_F(CommandsE2ETest, TheHelpKeyOpensTheIndexPageWithTheDesktopsBrowser) {
  // The help folder beside the program.
  fs::copy(std::string(VELLUMITE_RUNTIME_DIR) + "Help", dir.File("Help"), fs::copy_options::recursive);
  // The desktop's program for web pages: a stub that notes what it was given.
  test::TempDirectory desktop;
  const std::string stub = desktop.File("stub-browser");
  // The stub appends each argument on a line of its own. "$@" in double quotes keeps an argument
  // with spaces whole.
  WriteFile(stub, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + desktop.File("opened") + "'\n");
  fs::permissions(stub, fs::perms::owner_all);
  fs::create_directories(desktop.File("data/applications"));
  fs::create_directories(desktop.File("config"));
  // The system's file types, so that the page is known as text/html.
  if (fs::is_directory("/usr/share/mime"))
    fs::create_directory_symlink("/usr/share/mime", desktop.File("data/mime"));
  WriteFile(desktop.File("data/applications/vellumite-stub-browser.desktop"),
            "[Desktop Entry]\nType=Application\nName=Stub browser\nExec=" + stub +
                " %u\nMimeType=text/html;application/xhtml+xml;\n");
  // Makes the stub the default both for the page's type and for file addresses, since an opener
  // may look it up by either.
  WriteFile(desktop.File("config/mimeapps.list"),
            "[Default Applications]\ntext/html=vellumite-stub-browser.desktop\n"
            "x-scheme-handler/file=vellumite-stub-browser.desktop\n");
  // Only the stub can be found: no other desktop entries, no desktop
  // session, and the browser variable naming the stub as well.
  ::setenv("XDG_DATA_HOME", desktop.File("data").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", desktop.File("data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", desktop.File("config").c_str(), 1);
  ::setenv("XDG_CONFIG_DIRS", desktop.File("config").c_str(), 1);
  ::setenv("BROWSER", stub.c_str(), 1);
  for (const char* name :
       {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
    ::unsetenv(name);

  OpenOn(Inbox());
  window->MessageList()->setFocus();
  // A real key press from another X client.
  int status = -1;
  // With no window named for the key, xdotool sends it to whichever has the focus, so --sync waits
  // for the focus to arrive first. RunServing keeps our window answering meanwhile.
  RunServing("xdotool", {"windowfocus", "--sync", QString::number(window->winId()), "key", "F1"}, &status);
  EXPECT_EQ(status, 0);
  QElapsedTimer timer;
  timer.start();
  // The shell creates this file when it opens the redirection, before printf writes, so its
  // existence does not yet mean it has content.
  while (!fs::exists(desktop.File("opened")) && timer.elapsed() < 15000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  std::this_thread::sleep_for(200ms);  // the stub's line complete
  const std::string opened = ReadFile(desktop.File("opened"));
  // Searched for rather than compared, because the path may arrive bare or inside a file address.
  EXPECT_NE(opened.find(HelpIndexPath().toStdString()), std::string::npos) << opened;
  for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "BROWSER"})
    ::unsetenv(name);
}

}  // namespace
}  // namespace vellumite
