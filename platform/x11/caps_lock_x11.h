#pragma once
// The Caps Lock lock of the X server the application runs on.

#include <memory>

#include "platform/api/caps_lock.h"

namespace vellumite {

// Reads the lock with XkbGetState and sets it with XkbLockModifiers on the
// application's X display. Where the application has none (the offscreen
// platform of the tests, Wayland) the lock is a plain flag in memory.
std::unique_ptr<CapsLockState> CreateCapsLockState();

// The flag in memory, for the platforms without an X display.
class MemoryCapsLock : public CapsLockState {
 public:
  bool Locked() override { return locked_; }
  void SetLocked(bool locked) override { locked_ = locked; }

 private:
  bool locked_ = false;
};

}  // namespace vellumite
