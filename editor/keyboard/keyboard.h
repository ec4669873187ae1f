#pragma once
// The letter window's keyboard: the layers (Ctrl commands, Alt Greek letters,
// Ctrl + Alt symbol mnemonics, Caps Lock structure keys), the plain editing
// keys and typed characters. One Keyboard holds the state for the whole
// program: a layer entered in one letter window is still in force when
// another window or a header field gets the next key.
//
// How the letter widget uses it:
//
//   class LetterArea : public QWidget, public KeyboardHost { ... };
//
//   void LetterArea::keyPressEvent(QKeyEvent* e) {
//     const KeyCode key = VirtualKeyOf(*e);          // the widget's key table
//     const bool system = /* Alt down after it, Ctrl not */;
//     switch (Keyboard::Shared().Key(*this, key, true, system)) {
//       case KeyOutcome::Default:                     // not the keyboard's:
//         if (!e->text().isEmpty())                   // a character, if any
//           for (QChar c : e->text()) Keyboard::Shared().Character(*this, c.unicode());
//         break;
//       case KeyOutcome::Handled: break;
//       case KeyOutcome::Closed: return;               // the frame is going: touch nothing
//     }
//   }
//   void LetterArea::keyReleaseEvent(QKeyEvent* e) {
//     if (e->isAutoRepeat()) return;                  // only real releases count
//     Keyboard::Shared().Key(*this, VirtualKeyOf(*e), false, /* Alt down before, Ctrl not */);
//   }
//
// Header fields (To, Cc, Bcc, Subject) pass their presses and releases to
// HeaderKey in an event filter; KeyOutcome::Default means the line edit goes
// on with its own handling. When the application is deactivated the window
// calls Reset.
//
// Every command runs on the host's EditContext, editing commands each as one
// undoable action, and the host is called back for what only the window can
// do (painting, scrolling, focus, the panel, the window commands). A host
// call that closes the frame must not destroy the host before the keyboard
// returns (use deleteLater): the keyboard then answers KeyOutcome::Closed.

#include <array>
#include <cstdint>
#include <span>

#include "document/model/edit_context.h"
#include "editor/keyboard/key_tables.h"
#include "editor/keyboard/keys.h"

namespace vellumite {

class Clipboard;
class CapsLockState;

enum class ScrollDirection : uint8_t { Up, Down, Left, Right };

// What the keyboard asks of a letter window.
class KeyboardHost {
 public:
  virtual ~KeyboardHost() = default;

  virtual EditContext& Context() = 0;
  virtual Clipboard& SystemClipboard() = 0;

  // Painting and scrolling.
  virtual void RefreshWindow() = 0;
  virtual void PaintLetter() = 0;
  virtual void UpdateHighlights() = 0;
  virtual void KeepCaretVisible(bool scrollNow) = 0;
  virtual void RefreshScrollBars(bool updateNow) = 0;
  virtual void ScrollHalfPage(ScrollDirection direction) = 0;
  // The vertical scroll position; the window clamps what it is given.
  virtual int32_t VerticalScroll() = 0;
  virtual void SetVerticalScroll(int32_t position) = 0;
  // The caret's top in the letter (stacked rows), for Page Up.
  virtual int32_t CaretY() = 0;

  // Focus.
  virtual void CycleFocus() = 0;
  virtual void FocusSubject() = 0;

  // The panel of a layer (0 closes it), and closing it before a command.
  virtual void ShowPanel(int32_t layer) = 0;
  virtual void ClosePanel() = 0;
  // The whole keyboard taken from the desktop while the symbol layer is held,
  // so that the desktop's own Ctrl + Alt shortcuts do not take its keys.
  virtual void GrabKeyboard(bool grab) = 0;

  // The window commands. Each answers whether the frame is closing.
  virtual bool Send() = 0;
  virtual bool SaveAs() = 0;
  virtual bool Close() = 0;
  virtual bool Remove() = 0;
  virtual bool EditAddresses() = 0;
  virtual bool EditAttachments() = 0;
};

enum class KeyOutcome : uint8_t {
  Default,  // not the keyboard's: the widget goes on with its own handling
  Handled,
  Closed,  // a command is closing the frame
};

class Keyboard {
 public:
  // The one keyboard of the program.
  static Keyboard& Shared();

  // The Caps Lock lock of the platform; without one the lock is not put back.
  void SetCapsLock(CapsLockState* capsLock) { capsLock_ = capsLock; }

  // A key of the letter area pressed or released. `system` marks the keys
  // that go with Alt held without Ctrl: pressed while Alt is down and Ctrl
  // is not, released while Alt was down and Ctrl was not.
  KeyOutcome Key(KeyboardHost& host, KeyCode key, bool pressed, bool system);
  // A character the letter area's default handling of a press produced.
  KeyOutcome Character(KeyboardHost& host, char16_t c);
  // A key pressed or released in a header field.
  KeyOutcome HeaderKey(KeyboardHost& host, KeyCode key, bool pressed);

  // Back to rest: no key held, no layer, no sequence, no panel.
  void Reset(KeyboardHost* host);

  // The layer of the held modifiers for a key event, showing its panel.
  int32_t ComputeLayer(KeyboardHost& host, KeyCode key, bool pressed);
  // The Ctrl layer's command of a key.
  KeyOutcome RunCommand(KeyboardHost& host, KeyCode key);

  // The state, for tests and the panel.
  int32_t ShownLayer() const { return shownLayer_; }
  int32_t AreaLayer() const { return areaLayer_; }
  bool ShiftHeld() const { return shift_; }
  std::span<const KeyCode> Sequence() const { return {sequence_.data(), static_cast<size_t>(length_)}; }

  static constexpr int32_t kSequenceUnits = 16;  // at most 15 keys and a 0

 private:
  KeyOutcome AreaKeyPressed(KeyboardHost& host, KeyCode key);
  KeyOutcome AreaKeyReleased(KeyboardHost& host, KeyCode key);
  KeyOutcome AreaSystemKeyPressed(KeyboardHost& host, KeyCode key);
  KeyOutcome AreaSystemKeyReleased(KeyboardHost& host, KeyCode key);
  void RunPlainKey(KeyboardHost& host, const PlainKey& key);
  void RunStructureKey(KeyboardHost& host, std::span<const KeyBinding> table, KeyCode key);
  KeyOutcome Execute(KeyboardHost& host, KeyCommand command);
  void EndSymbolLayer(KeyboardHost& host);
  void ApplyDelimiterChoice(KeyboardHost& host);
  void RestoreCapsLock();
  void ToRest(KeyboardHost* host);
  void StartSequence(KeyCode key, int32_t owner);
  void Append(KeyCode key);

  bool alt_ = false;
  bool ctrl_ = false;
  bool caps_ = false;
  int32_t shownLayer_ = 0;
  int32_t areaLayer_ = 0;
  bool shift_ = false;
  KeyCode lastKey_ = 0;
  std::array<KeyCode, kSequenceUnits> sequence_{};
  int32_t length_ = 0;
  int32_t owner_ = 0;
  int32_t headerCtrl_ = 0;
  // Caps Lock as a modifier: whether it is down, and the lock to put back.
  bool capsDown_ = false;
  bool lockBeforePress_ = false;
  // Whether a key went down while Alt was held: its release is then no
  // system key (the Greek layer ends on it).
  bool keyUnderAlt_ = false;
  bool grabbed_ = false;
  CapsLockState* capsLock_ = nullptr;
};

}  // namespace vellumite
