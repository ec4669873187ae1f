#include "widgets/error_boundary.h"

#include <QThread>
#include <new>

#include "text/errors.h"

namespace vellumite {

namespace {

std::exception_ptr& Kept() {
  static std::exception_ptr error;
  return error;
}

}  // namespace

void KeepFatalError(std::exception_ptr error) noexcept {
  if (!Kept()) Kept() = error;
  // Only a running loop is ended: asked outside one, the request would make
  // every later modal run (the error's own message box) return at once.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
}

bool FatalErrorPending() { return static_cast<bool>(Kept()); }

std::exception_ptr TakeFatalError() {
  std::exception_ptr error = Kept();
  Kept() = nullptr;
  return error;
}

QString ErrorMessageText(std::exception_ptr error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const SException& e) {
    return QString::fromStdU16String(e.ErrorText());
  } catch (const std::bad_alloc&) {
    return QString::fromStdU16String(SExceptionMemory().ErrorText());
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

bool ClientApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    KeepFatalError(std::current_exception());
    return true;
  }
}

}  // namespace vellumite
