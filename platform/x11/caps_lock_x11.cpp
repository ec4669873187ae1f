#include "platform/x11/caps_lock_x11.h"

// Qt first: the X headers define macros (Bool, Status) that Qt's names use.
#include <QGuiApplication>
// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
// clang-format on

namespace vellumite {
namespace {

class X11CapsLock : public CapsLockState {
 public:
  explicit X11CapsLock(Display* display) : display_(display) {}

  bool Locked() override {
    XkbStateRec state{};
    if (XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & LockMask) != 0;
  }

  void SetLocked(bool locked) override {
    XkbLockModifiers(display_, XkbUseCoreKbd, LockMask, locked ? LockMask : 0);
    // Sent now, so that the keys that follow are read with the lock as set.
    XFlush(display_);
  }

 private:
  Display* display_;
};

}  // namespace

std::unique_ptr<CapsLockState> CreateCapsLockState() {
  if (auto* x11 =
          qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    if (Display* display = x11->display()) return std::make_unique<X11CapsLock>(display);
  }
  return std::make_unique<MemoryCapsLock>();
}

}  // namespace vellumite
