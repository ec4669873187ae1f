#pragma once
// The keyboard's commands, one row each: the command, its item on the
// layer's panel (the language-file key, also used by the help pages), what
// it does in a few words (the help pages), the function that runs it and the
// effect the letter area applies once the key is over. The panels, the help
// pages and the keyboard's dispatch all read these rows; the key tables
// (key_tables.h) say which key runs which command.

#include <cstdint>
#include <span>
#include <string_view>

namespace vellumite {

class KeyboardHost;

enum class KeyCommand : uint8_t {
  Nothing,
  // Plain keys and their Shift forms.
  DeleteBackward,
  BreakLine,
  PageUp,
  PageDown,
  MoveEnd,
  MoveHome,
  MoveLeft,
  MoveUp,
  MoveRight,
  MoveDown,
  DeleteForward,  // the selection when there is one
  ExtendPageUp,
  ExtendPageDown,
  ExtendEnd,
  ExtendHome,
  ExtendLeft,
  ExtendUp,
  ExtendRight,
  ExtendDown,
  // Ctrl with Home and End, and with Shift too.
  MoveLetterStart,
  MoveLetterEnd,
  ExtendLetterStart,
  ExtendLetterEnd,
  // The Ctrl layer.
  Send,
  ScrollLeft,
  ScrollRight,
  ScrollUp,
  ScrollDown,
  Remove,
  SelectAll,
  Copy,
  Delete,
  Close,
  SaveAs,
  Paste,
  Cut,
  Redo,
  Undo,
  EditAddress,
  EditSubject,
  EditAttach,
  // Caps Lock inside a bracket element.
  InsertLeftElement,
  InsertRightElement,
  RemoveElement,
  // Caps Lock inside a matrix entry.
  InsertLeftCol,
  InsertRightCol,
  InsertUpRow,
  InsertDownRow,
  RemoveCol,
  RemoveRow,
  // Ctrl+Shift+V.
  PastePlainText,
  // The Ctrl layer's view keys: the letter larger, smaller, at its own size.
  ZoomIn,
  ZoomOut,
  ZoomReset,
  kCount
};

// What a key changed. The keyboard answers it for every key; the letter area
// applies it once when the key is over (LetterArea::Apply), and the window
// saves the letter when it says so.
struct KeyEffect {
  enum class Scroll : uint8_t {
    None,
    HalfPageUp,
    HalfPageDown,
    HalfPageLeft,
    HalfPageRight,
    PageUp,
    PageDown
  };
  bool repaint = false;  // the changed rows and the caret's highlights are painted
  bool caret = false;    // the caret moved: it is kept in view, the scroll bars follow the letter
  bool save = false;     // the letter may have changed: its message is saved
  Scroll scroll = Scroll::None;

  constexpr KeyEffect& operator|=(const KeyEffect& other) {
    repaint = repaint || other.repaint;
    caret = caret || other.caret;
    save = save || other.save;
    if (other.scroll != Scroll::None) scroll = other.scroll;
    return *this;
  }
  constexpr bool operator==(const KeyEffect&) const = default;
};

inline constexpr KeyEffect kNoEffect{};
inline constexpr KeyEffect kRepainted{true, false, false};
inline constexpr KeyEffect kCaretMoved{true, true, false};
inline constexpr KeyEffect kLetterChanged{true, false, true};
inline constexpr KeyEffect kTyped{true, true, true};

struct KeyCommandRow {
  KeyCommand command;
  std::string_view item;  // the panel's item; empty for the plain keys, which have none
  std::string_view help;  // what the command does
  // Runs the command on the host's letter; true when it closes the frame.
  bool (*run)(KeyboardHost& host);
  KeyEffect effect;
  // The command opens a dialog or closes the window: the Ctrl layer and its
  // panel end before it runs.
  bool leavesWindow = false;
};

// Every command's row, in the order of KeyCommand.
std::span<const KeyCommandRow> CommandRows();
const KeyCommandRow& CommandRow(KeyCommand command);
// Whether the command changes the letter or its message (typing, deleting,
// pasting, undoing, the structure keys, the header and the attachments,
// sending): what a read-only letter refuses.
bool ChangesMessage(KeyCommand command);
// The language-file item of a command ("Send", "InsertLeftCol", ...); empty
// for the plain keys.
std::string_view ItemName(KeyCommand command);

// Where Page Up and Page Down put the letter's vertical scroll position,
// from where it stands, the view's height and the caret's top; the window
// clamps it.
int32_t PageScrollPosition(KeyEffect::Scroll page, int32_t scroll, int32_t viewHeight, int32_t caretY);

}  // namespace vellumite
