#pragma once
// Key scripts for the keyboard without a widget: a letter in the marked
// notation of the editing tests, the keys, and the letter expected.
//
// Keys are written as space-separated tokens:
//   +Name   the key goes down        -Name   the key comes up
//   Name    the key goes down and up
//   "text"  characters typed (as the widget's default handling delivers them)
// Names: Ctrl Alt Shift Caps Esc Enter Tab Del Bksp Left Right Up Down Home
// End PgUp PgDn Ins F5 F6 F7 Mul (numeric-pad multiply), a letter A..Z, a
// digit, or the unshifted character of a punctuation key: ; = , - . ` [ \ ] '
//
// The script tracks Alt and Ctrl as the widget does, so a key goes in as a
// system key when Alt is down without Ctrl; a press that the keyboard leaves
// to the default handling types its character (a letter in lower case, in
// upper case with Shift), unless Ctrl or Alt is down.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/keyboard/keyboard.h"
#include "platform/api/caps_lock.h"
#include "platform/fake/fake_clipboard.h"

namespace vellumite::test {

class FakeCapsLock : public CapsLockState {
 public:
  bool Locked() override { return locked; }
  void SetLocked(bool on) override {
    locked = on;
    ++sets;
  }
  bool locked = false;
  int sets = 0;
};

// A letter window without a window: the calls the keyboard makes, and the
// effects of the keys as a window applies them, in order.
class FakeHost : public KeyboardHost {
 public:
  explicit FakeHost(std::string_view marked);

  EditContext& Context() override { return *ctx; }
  Clipboard& SystemClipboard() override { return clipboard; }
  void CycleFocus() override { Log("CycleFocus"); }
  void ShowPanel(int32_t layer) override;
  void ClosePanel() override { panel = 0; }
  void GrabKeyboard(bool grab) override { grabbed = grab; }
  bool WindowCommand(KeyCommand command) override;

  // What a window does with a key's effect: "Paint" for a repaint, the
  // scroll commands by name, the scroll position of Page Up and Page Down.
  void Apply(const KeyEffect& effect);

  void Log(const std::string& call) { calls.push_back(call); }
  bool Command(const std::string& name, bool closes) {
    Log(name);
    return closes;
  }

  std::unique_ptr<EditContext> ctx;
  FakeClipboard clipboard;
  std::vector<std::string> calls;
  std::vector<int32_t> panels;  // every panel shown, 0 for none
  int32_t panel = 0;
  bool grabbed = false;
  bool sendCloses = true;
  int32_t scroll = 0;
  int32_t caretY = 0;
};

// Plays the keys on the shared keyboard (reset first) and answers the last
// outcome (of the press, for a key written once for its press and release).
KeyOutcome PlayKeys(FakeHost& host, std::string_view keys, bool header = false);
// Goes on from where the keys before left the keyboard and the modifiers.
KeyOutcome MoreKeys(FakeHost& host, std::string_view keys, bool header = false);
// The letter in the marked notation.
std::string Marked(const FakeHost& host);

}  // namespace vellumite::test
