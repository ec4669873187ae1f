#pragma once
// The one place errors stop: no exception crosses Qt's event dispatch. Work
// done for an event or a signal runs inside Guarded; an error that reaches it
// is kept, the event loop is asked to end with status 1, and the start-up
// shows the error's text before the usual shut-down.

#include <QApplication>
#include <QString>
#include <exception>

namespace vellumite {

// The error kept, or none. Taking it clears it.
bool FatalErrorPending();
std::exception_ptr TakeFatalError();
// Keeps `error` unless one is kept already, and ends a running loop.
void KeepFatalError(std::exception_ptr error) noexcept;

// Runs `work`; an error is kept (the first one counts) and ends the loop.
// False when `work` raised, and at once, without running it, once an error
// is kept (the client is on its way out). A template, so that a keystroke's
// handler costs no std::function.
template <class Work>
bool Guarded(Work&& work) noexcept {
  if (FatalErrorPending()) return false;
  try {
    work();
    return true;
  } catch (...) {
    KeepFatalError(std::current_exception());
    return false;
  }
}

// The text to show for an error: the error file's text for the system's own
// errors, the memory error's for an exhausted allocation, else what() says.
QString ErrorMessageText(std::exception_ptr error);

// The application object of the client: events whose handlers raise past
// Guarded end up in the same place.
class ClientApplication : public QApplication {
 public:
  ClientApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vellumite
