#pragma once
// The letter window's keyboard: the layers (Ctrl commands, Alt Greek letters,
// Ctrl + Alt symbol mnemonics, Caps Lock structure keys), the plain editing
// keys and typed characters. One Keyboard holds the state for the whole
// program: a layer entered in one letter window is still in force when
// another window or a header field gets the next key.
//
// This is the layer state machine; the commands it runs are the rows of
// key_commands.h, found through the key tables of key_tables.h. How the
// letter window uses it:
//
//   void LetterWindow::Impl::AreaKey(QKeyEvent& e, bool pressed) {
//     const TranslatedKey key = translator.Translate(e);   // the virtual key
//     KeyResult result = Keyboard::Shared().Key(*this, key.code, pressed, key.system);
//     if (result.outcome == KeyOutcome::Default && pressed)   // not the keyboard's:
//       for (QChar c : e.text())                               // its characters
//         result.effect |= Keyboard::Shared().Character(*this, c.unicode()).effect;
//     if (result.outcome == KeyOutcome::Closed) return;       // the frame is going
//     area->Apply(result.effect);                             // the one repaint
//     if (result.effect.save) SaveSoon();
//   }
//
// Releases are passed on too (auto-repeated ones are presses). Header fields
// (To, Cc, Bcc, Subject) pass their presses and releases to HeaderKey;
// KeyOutcome::Default means the line edit goes on with its own handling.
// When the application is deactivated the window calls Reset.
//
// Every command runs on the host's EditContext, editing commands each as one
// undoable action, and the host is called back for what only the window can
// do (focus, the panel, the window commands). A host call that closes the
// frame must not destroy the host before the keyboard returns (use
// deleteLater): the keyboard then answers KeyOutcome::Closed.

#include <array>
#include <cstdint>
#include <span>

#include "document/model/edit_context.h"
#include "editor/keyboard/key_commands.h"
#include "editor/keyboard/key_tables.h"
#include "editor/keyboard/keyboard_host.h"
#include "editor/keyboard/keys.h"

namespace vellumite {

class CapsLockState;

enum class KeyOutcome : uint8_t {
  Default,  // not the keyboard's: the widget goes on with its own handling
  Handled,
  Closed,  // a command is closing the frame
};

// What the keyboard did with a key, and what the key changed.
struct KeyResult {
  KeyOutcome outcome = KeyOutcome::Default;
  KeyEffect effect;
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
  KeyResult Key(KeyboardHost& host, KeyCode key, bool pressed, bool system);
  // A character the letter area's default handling of a press produced.
  KeyResult Character(KeyboardHost& host, char16_t c);
  // A key pressed or released in a header field.
  KeyResult HeaderKey(KeyboardHost& host, KeyCode key, bool pressed);

  // Back to rest: no key held, no layer, no sequence, no panel.
  void Reset(KeyboardHost* host);

  // The layer of the held modifiers for a key event, showing its panel.
  int32_t ComputeLayer(KeyboardHost& host, KeyCode key, bool pressed);
  // The Ctrl layer's command of a key.
  KeyOutcome RunCommand(KeyboardHost& host, KeyCode key);
  // A row of the command panel clicked: its command as its key runs it,
  // Paste with Shift held as the plain paste.
  KeyResult PanelCommand(KeyboardHost& host, KeyCommand command, bool shift);

  // The state, for tests and the panel.
  int32_t ShownLayer() const { return shownLayer_; }
  int32_t AreaLayer() const { return areaLayer_; }
  bool ShiftHeld() const { return shift_; }
  std::span<const KeyCode> Sequence() const { return {sequence_.data(), static_cast<size_t>(length_)}; }

  static constexpr int32_t kSequenceUnits = 16;  // at most 15 keys and a 0

 private:
  KeyOutcome AreaKey(KeyboardHost& host, KeyCode key, bool pressed, bool system);
  KeyOutcome FieldKey(KeyboardHost& host, KeyCode key, bool pressed);
  KeyOutcome AreaKeyPressed(KeyboardHost& host, KeyCode key);
  KeyOutcome AreaKeyReleased(KeyboardHost& host, KeyCode key);
  KeyOutcome AreaSystemKeyPressed(KeyboardHost& host, KeyCode key);
  KeyOutcome AreaSystemKeyReleased(KeyboardHost& host, KeyCode key);
  void RunPlainKey(KeyboardHost& host, const PlainKey& key);
  void RunStructureKey(KeyboardHost& host, std::span<const KeyBinding> table, KeyCode key);
  // Runs the command's row; its effect joins the key's.
  KeyOutcome Run(KeyboardHost& host, KeyCommand command);
  // A command of the Ctrl layer chosen by its key or on its panel.
  KeyOutcome RunChosen(KeyboardHost& host, KeyCommand command, bool shift);
  // A key of the symbol layer joins the sequence when it comes up; the keys
  // still down when the layer ends (a quick chord lets the modifiers go
  // first) join it then.
  void RecordSymbolKey(KeyCode key);
  void HoldSymbolKey(KeyCode key);
  void ReleaseSymbolKey(KeyCode key);
  void TakeHeldSymbolKeys();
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
  // The symbol layer's keys that are down and not yet in the sequence.
  std::array<KeyCode, 4> heldSymbolKeys_{};
  int32_t heldCount_ = 0;
  bool grabbed_ = false;
  CapsLockState* capsLock_ = nullptr;
  // What the key being handled changed so far.
  KeyEffect effect_;
};

}  // namespace vellumite
