/*
 * Turns a key script into Qt key events. The script is parsed into strokes, and one Player sends
 * them in order: named keys pass through Lookup, which gives the Qt key and its characters, while
 * quoted text is typed directly. The Player remembers the held modifiers from stroke to stroke, so
 * a script must press a modifier before the keys it is meant for and release it after them.
 */
#include "tests/ui/editor/widget_keys.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>
#include <string>

#include "tests/support/key_notation.h"

namespace vellumite::test {
namespace {

// A key as the scripts name it. Lookup leaves the name empty for the letters and digits it works
// out itself.
struct QtKeyName {
  const char* name;
  Qt::Key key;
  char plain;    // the character the key types, 0 for none
  char shifted;  // with Shift
};

// Searched by exact name. The shifted column follows the US layout, so "," with Shift gives '<'.
constexpr QtKeyName kNames[] = {
    {"Ctrl", Qt::Key_Control, 0, 0},
    {"Alt", Qt::Key_Alt, 0, 0},
    {"Shift", Qt::Key_Shift, 0, 0},
    {"Caps", Qt::Key_CapsLock, 0, 0},
    {"Esc", Qt::Key_Escape, 0, 0},
    {"Enter", Qt::Key_Return, '\r', '\r'},
    {"Tab", Qt::Key_Tab, '\t', '\t'},
    {"Del", Qt::Key_Delete, 0, 0},
    {"Bksp", Qt::Key_Backspace, '\b', '\b'},
    {"Left", Qt::Key_Left, 0, 0},
    {"Right", Qt::Key_Right, 0, 0},
    {"Up", Qt::Key_Up, 0, 0},
    {"Down", Qt::Key_Down, 0, 0},
    {"Home", Qt::Key_Home, 0, 0},
    {"End", Qt::Key_End, 0, 0},
    {"PgUp", Qt::Key_PageUp, 0, 0},
    {"PgDn", Qt::Key_PageDown, 0, 0},
    {"Ins", Qt::Key_Insert, 0, 0},
    {"F1", Qt::Key_F1, 0, 0},
    {"F5", Qt::Key_F5, 0, 0},
    {"F6", Qt::Key_F6, 0, 0},
    {"F7", Qt::Key_F7, 0, 0},
    {"Mul", Qt::Key_Asterisk, '*', '*'},
    {";", Qt::Key_Semicolon, ';', ':'},
    {"=", Qt::Key_Equal, '=', '+'},
    {",", Qt::Key_Comma, ',', '<'},
    {"-", Qt::Key_Minus, '-', '_'},
    {".", Qt::Key_Period, '.', '>'},
    {"`", Qt::Key_QuoteLeft, '`', '~'},
    {"[", Qt::Key_BracketLeft, '[', '{'},
    {"\\", Qt::Key_Backslash, '\\', '|'},
    {"]", Qt::Key_BracketRight, ']', '}'},
    {"'", Qt::Key_Apostrophe, '\'', '"'},
};

// Letters and digits are computed, the rest comes from the table. "B" gives Qt::Key_B with 'b'
// plain and 'B' shifted. Names are case-sensitive: a lower-case "b" is not a key name and throws.
QtKeyName Lookup(const std::string& name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return {"", static_cast<Qt::Key>(Qt::Key_A + (name[0] - 'A')), static_cast<char>(name[0] - 'A' + 'a'),
            name[0]};
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    // Indexed by the digit, so the list begins with the ')' of 0 and "1" gives '!'.
    static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    return {"", static_cast<Qt::Key>(Qt::Key_0 + (name[0] - '0')), name[0], kShiftedDigits[name[0] - '0']};
  }
  for (const QtKeyName& n : kNames)
    if (name == n.name) return n;
  // A misspelt key ends the test with its name instead of being skipped without a sign.
  throw std::invalid_argument("unknown key in key script: " + name);
}

// Sends the strokes of one script and keeps the state of Shift, Ctrl and Alt between them. The
// fallback widget is not owned and must outlive the player.
class Player {
 public:
  explicit Player(QWidget* fallback) : fallback_(fallback) {}

  void Send(const QtKeyName& name, bool pressed) {
    // The state changes before the modifiers are put together, so the press of Shift already
    // carries the Shift modifier and its release no longer does.
    if (name.key == Qt::Key_Shift) shift_ = pressed;
    if (name.key == Qt::Key_Control) ctrl_ = pressed;
    if (name.key == Qt::Key_Alt) alt_ = pressed;
    Qt::KeyboardModifiers modifiers;
    if (shift_) modifiers |= Qt::ShiftModifier;
    if (ctrl_) modifiers |= Qt::ControlModifier;
    if (alt_) modifiers |= Qt::AltModifier;
    // The script's "Mul" is the only name with this key, and the flag marks it as the one on the
    // numeric pad.
    if (name.key == Qt::Key_Asterisk) modifiers |= Qt::KeypadModifier;
    QString text;
    // A 0 leaves the text empty, as for the arrows. Ctrl with Z sends character 26 (Z - A + 1),
    // whether or not Shift is held; other keys keep their character under Ctrl.
    const char c = shift_ ? name.shifted : name.plain;
    // With Ctrl a letter key sends its control character, as keyboards do.
    if (ctrl_ && name.key >= Qt::Key_A && name.key <= Qt::Key_Z)
      text = QChar(static_cast<char16_t>(name.key - Qt::Key_A + 1));
    else if (c != 0)
      text = QChar::fromLatin1(c);
    // One event per stroke: QTest's sendKeyEvent would add presses and
    // releases of the modifiers around every key, ending a held layer.
    QTest::simulateEvent(Target(), pressed, name.key, modifiers, text, false);
  }

  // Quoted text ignores the modifiers held by the script: each character goes out with none. The
  // text is walked in UTF-16 units, with a press and a release for each.
  void Type(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8);
    for (QChar c : text) {
      // The char overload of keyClick derives the Qt key from an ASCII character, hence the limit.
      if (c.unicode() < 128) {
        QTest::keyClick(Target(), static_cast<char>(c.unicode()));
      } else {
        // A character of another layout: no key Qt knows, just its text.
        QTest::sendKeyEvent(QTest::Press, Target(), static_cast<Qt::Key>(0), QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, Target(), static_cast<Qt::Key>(0), QString(c), Qt::NoModifier);
      }
    }
  }

 private:
  // Asked anew for every event, because a stroke can move the focus: what follows a Tab belongs to
  // the next widget.
  QWidget* Target() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : fallback_;
  }

  QWidget* fallback_;
  bool shift_ = false, ctrl_ = false, alt_ = false;
};

}  // namespace

void PlayKeysOnWidgets(QWidget* fallback, std::string_view keys) {
  // One player for the whole script, starting with no key held. A key the script leaves down gets
  // no release at the end.
  Player player(fallback);
  for (const KeyStroke& stroke : ParseKeyScript(keys)) {
    switch (stroke.kind) {
      case KeyStroke::Kind::Text:
        player.Type(stroke.name);
        break;
      case KeyStroke::Kind::Down:
        player.Send(Lookup(stroke.name), true);
        break;
      case KeyStroke::Kind::Up:
        player.Send(Lookup(stroke.name), false);
        break;
      case KeyStroke::Kind::Tap: {
        const QtKeyName name = Lookup(stroke.name);
        player.Send(name, true);
        player.Send(name, false);
        break;
      }
    }
  }
}

}  // namespace vellumite::test
