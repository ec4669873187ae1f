#pragma once
// The one place errors stop: no exception crosses Qt's event dispatch. Work
// done for an event or a signal runs inside Guarded; an error that reaches it
// is kept, the event loop is asked to end with status 1, and the start-up
// shows the error's text before the usual shut-down.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace vellumite {

// Runs `work`; an error is kept (the first one counts) and ends the loop.
// False when `work` raised.
bool Guarded(const std::function<void()>& work) noexcept;

// The error kept, or none. Taking it clears it.
bool FatalErrorPending();
std::exception_ptr TakeFatalError();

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
