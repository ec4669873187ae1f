#include "shell/startup.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "addressbook/address_book.h"
#include "editor/keyboard/keyboard.h"
#include "platform/freetype/freetype_font_source.h"
#include "platform/posix/code_pages_iconv.h"
#include "platform/posix/secrets_sodium.h"
#include "platform/posix/single_instance.h"
#include "platform/posix/termination_signal.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/x11/caps_lock_x11.h"
#include "platform/x11/window_images.h"
#include "render/metrics.h"
#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "text/program_directory.h"
#include "text/utf.h"
#include "text/warnings.h"
#include "widgets/error_boundary.h"

namespace vellumite {

namespace {

// The services the core and the windows reach through process-wide slots,
// installed for the life of the client and taken out again before their
// objects go: the one place where the client chooses its platform's forms.
class InstalledServices {
 public:
  InstalledServices() {
    fonts_ = std::make_unique<FreeTypeFontSource>();
    SetFontSource(fonts_.get());
    ResetWidthCaches();
    secrets_ = std::make_unique<SodiumSecrets>(SodiumSecrets::DefaultKeyFile());
    SetSecrets(secrets_.get());
    SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
      AddressBook book(directory);
      book.Create(Utf16ToUtf8(name));
    });
    clipboard_ = std::make_unique<QtClipboard>();
    SetClipboard(clipboard_.get());
    codePages_ = std::make_unique<IconvCodePages>();
    SetCodePages(codePages_.get());
    // The platform's lock, made now that the application (and its display) is up.
    capsLock_ = CreateCapsLockState();
    Keyboard::Shared().SetCapsLock(capsLock_.get());
    SetWarningPresenter([](const std::u16string& title, const std::u16string& text) {
      QMessageBox box(QMessageBox::Warning, QString::fromStdU16String(title), QString::fromStdU16String(text),
                      QMessageBox::Ok, QApplication::activeWindow());
      box.exec();
    });
  }
  ~InstalledServices() {
    SetWarningPresenter({});
    Keyboard::Shared().SetCapsLock(nullptr);
    SetCodePages(nullptr);
    SetClipboard(nullptr);
    SetAddressBookCreator({});
    SetSecrets(nullptr);
    SetFontSource(nullptr);
    ResetWidthCaches();
  }
  InstalledServices(const InstalledServices&) = delete;
  InstalledServices& operator=(const InstalledServices&) = delete;

 private:
  std::unique_ptr<FreeTypeFontSource> fonts_;
  std::unique_ptr<SodiumSecrets> secrets_;
  std::unique_ptr<QtClipboard> clipboard_;
  std::unique_ptr<IconvCodePages> codePages_;
  std::unique_ptr<CapsLockState> capsLock_;
};

// Calls `done` once, after the window's first paint has been handled.
class FirstPaintWatch : public QObject {
 public:
  FirstPaintWatch(MainWindow& window, std::function<void(MainWindow&)> done)
      : window_(window), done_(std::move(done)) {
    window.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] { Guarded([this] { done_(window_); }); });
    }
    return false;
  }

 private:
  MainWindow& window_;
  std::function<void(MainWindow&)> done_;
  bool seen_ = false;
};

// Tells what the start-up repaired, one message after the other, once the
// event loop runs.
void ShowNotices(MainWindow* window, const std::vector<std::u16string>& notices) {
  for (const std::u16string& notice : notices) {
    const QString text = QString::fromStdU16String(notice);
    QTimer::singleShot(0, window, [window, text] {
      Guarded([&] { QMessageBox::warning(window, QStringLiteral("Vellumite"), text); });
    });
  }
}

void ShowFatalError(std::exception_ptr error) {
  // Shown from the application's own loop, which starts afresh even after
  // the loop that met the error was asked to end.
  auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Vellumite"), ErrorMessageText(error),
                              QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, qApp, [] { QCoreApplication::exit(0); });
  box->show();
  QCoreApplication::exec();
}

// Says why the client does not start: on the standard error stream and, where
// there is a display, in a message box. Answers the exit status.
int RefuseStart(int argc, char** argv, const std::string& why) {
  std::fprintf(stderr, "Vellumite: %s\n", why.c_str());
  const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
                       std::getenv("QT_QPA_PLATFORM") != nullptr;
  if (display) {
    QApplication qtApp(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Vellumite"), QString::fromStdString(why));
  }
  return 1;
}

// Brings the main window back from the task bar and to the front, with the
// dialog it is waiting for (if any) above it.
void BringToFront(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &window) {
    modal->raise();
    modal->activateWindow();
  }
}

}  // namespace

std::string ExecutableDirectory() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  std::string directory = exe.parent_path().string();
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  return directory;
}

std::string ChooseDataDirectory(const std::string& programDirectory) {
  if (::access(programDirectory.c_str(), W_OK | X_OK) == 0) return programDirectory;
  std::string home = "/tmp";
  if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr)
    home = user->pw_dir;
  const std::string share = home + "/.local/share";
  std::error_code ignored;
  std::filesystem::create_directories(share, ignored);
  const std::string directory = share + "/Vellumite/";
  ::mkdir(directory.c_str(), 0700);
  return directory;
}

int RunClient(int argc, char** argv, const ClientOptions& options) {
  // One copy per user; a second one asks the first to show its window and
  // ends, touching no file.
  const std::string lockDirectory =
      options.lockDirectory.empty() ? UserRuntimeDirectory() : options.lockDirectory;
  std::string lockProblem;
  switch (AcquireInstanceLock(lockDirectory, &lockProblem)) {
    case InstanceLock::HeldByOther:
      if (RequestActivation(lockDirectory)) return 0;
      return RefuseStart(argc, argv,
                         "Vellumite is running already, but it did not answer the request to show its window "
                         "(it may be busy). Switch to its window, or end it and start Vellumite again.");
    case InstanceLock::Unavailable:
      // Two copies on one store would overwrite each other's files.
      return RefuseStart(
          argc, argv,
          "Vellumite cannot make sure that it runs only once, so it does not start. " + lockProblem +
              " Make that folder yours alone (mode 0700), or set XDG_RUNTIME_DIR to such a folder.");
    case InstanceLock::Acquired:
      break;
  }
  // Where later starts ask this copy to show its window.
  const int activation = ListenForActivation(lockDirectory);

  SendWindowImagesThroughConnection();
  ClientApplication qtApp(argc, argv);
  qtApp.setQuitOnLastWindowClosed(false);
  const std::string programDirectory =
      options.programDirectory.empty() ? ExecutableDirectory() : options.programDirectory;
  SetProgramDirectory(programDirectory);

  std::exception_ptr error;
  Application app;
  const ApplicationScope scope(app);
  std::unique_ptr<InstalledServices> services;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<FirstPaintWatch> watch;
  try {
    services = std::make_unique<InstalledServices>();
    LoadApplication(app, ChooseDataDirectory(programDirectory));
    // The saved size is the user's wish; the screen decides what can be had.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect available = screen->availableGeometry();
      FitSettingsToScreen(app.settings, available.width(), available.height());
    }
    window = std::make_unique<MainWindow>(app);
    if (options.afterFirstPaint) watch = std::make_unique<FirstPaintWatch>(*window, options.afterFirstPaint);
    window->show();
    ShowNotices(window.get(), app.notices);
    // A termination request from the desktop shuts down as File / Exit does.
    if (const int fd = TerminationRequestDescriptor(); fd >= 0) {
      auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, window.get());
      MainWindow* shown = window.get();
      QObject::connect(notifier, &QSocketNotifier::activated, shown, [shown] {
        ClearTerminationRequest();
        Guarded([shown] { shown->ShutDown(); });
      });
    }
    if (activation >= 0) {
      auto* notifier = new QSocketNotifier(activation, QSocketNotifier::Read, window.get());
      MainWindow* shown = window.get();
      QObject::connect(notifier, &QSocketNotifier::activated, shown, [shown, activation] {
        if (AcceptActivation(activation)) Guarded([shown] { BringToFront(*shown); });
      });
    }
    // The width tables of the letter font, before the first letter needs them.
    NormalCharWidth(16, u'a');
    BoldCharWidth(16, u'a');
  } catch (...) {
    error = std::current_exception();
  }
  int status = 0;
  if (!error && !FatalErrorPending()) status = qtApp.exec();
  if (!error) error = TakeFatalError();
  if (error) {
    status = 1;
    ShowFatalError(error);
    // The usual shut-down, as far as it still goes. The client ends whatever
    // the letter windows' last saves give: they go first, without asking.
    app.letterWindows.clear();
    if (window) {
      try {
        window->ShutDown();
      } catch (...) {
      }
    }
  }
  watch.reset();
  // Letter windows report to the main window: they close first.
  app.letterWindows.clear();
  window.reset();
  // The accounts (and with them the stores, which delete the files of removed
  // messages now) go before the services they may still use.
  app.currentAccount = nullptr;
  app.accounts.clear();
  services.reset();
  if (activation >= 0) ::close(activation);
  return status;
}

}  // namespace vellumite
