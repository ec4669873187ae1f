#pragma once
// The Caps Lock lock state of the keyboard. The letter window uses Caps Lock
// as a held modifier, so after each release it puts the lock back as it was
// before the press.

namespace vellumite {

class CapsLockState {
 public:
  virtual ~CapsLockState() = default;
  // Whether Caps Lock is locked now.
  virtual bool Locked() = 0;
  virtual void SetLocked(bool locked) = 0;
};

}  // namespace vellumite
