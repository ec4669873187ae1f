#pragma once
// Key events of Qt turned into the keyboard's virtual-key codes: one number
// per key, the same whatever Shift and the layout make of it. Letters and
// digits of a non-Latin layout are taken by their position on the keyboard,
// so the layers work with Cyrillic and other layouts as with a Latin one.

#include <Qt>
#include <cstdint>
#include <optional>

class QKeyEvent;

namespace vellumite {

// The virtual-key code of a key (0 for a key the keyboard does not know).
// `scanCode` is the platform's key number (X11 and evdev: the evdev code
// plus 8; 0 when unknown, as for synthetic test events). A Latin letter or
// digit key counts as itself; otherwise the key's position decides for the
// letter, digit and punctuation keys, and without a position Shift is taken
// back from the key (a "!" is the 1 key) as on a US keyboard.
int32_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, uint32_t scanCode);
int32_t VirtualKeyOf(const QKeyEvent& event);

// One key event as the keyboard wants it.
struct TranslatedKey {
  int32_t code = 0;
  bool pressed = false;
  // A key pressed while Alt is down and Ctrl is not, or released while Alt
  // was down and Ctrl was not.
  bool system = false;
};

// Follows Alt and Ctrl through the events, since the modifier flags of a
// modifier's own event do not say reliably whether it is down.
class KeyTranslator {
 public:
  // The key of a press or release (code 0 for a key the keyboard does not
  // know); nothing for an auto-repeated release (auto-repeated presses count
  // as presses).
  std::optional<TranslatedKey> Translate(const QKeyEvent& event);
  std::optional<TranslatedKey> Translate(int32_t code, bool pressed, bool autoRepeat,
                                         std::optional<Qt::KeyboardModifiers> modifiersOfOtherKey);
  // Nothing held (focus lost, application deactivated).
  void Reset() { alt_ = ctrl_ = false; }
  bool AltDown() const { return alt_; }
  bool CtrlDown() const { return ctrl_; }

 private:
  bool alt_ = false;
  bool ctrl_ = false;
};

}  // namespace vellumite
