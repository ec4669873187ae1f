#pragma once
// What the keyboard asks of a letter window: the letter, the clipboard, the
// focus, the layer's panel and the commands only the window can run. What a
// key changed in the letter is not asked for: the keyboard answers it as the
// key's effect (key_commands.h), which the letter area applies.

#include <cstdint>

#include "document/model/edit_context.h"
#include "editor/keyboard/key_commands.h"

namespace vellumite {

class Clipboard;

class KeyboardHost {
 public:
  virtual ~KeyboardHost() = default;

  virtual EditContext& Context() = 0;
  virtual Clipboard& SystemClipboard() = 0;

  // Tab released: the next child of the window gets the focus.
  virtual void CycleFocus() = 0;
  // The panel of a layer (0 closes it), and closing it before a command.
  virtual void ShowPanel(int32_t layer) = 0;
  virtual void ClosePanel() = 0;
  // The whole keyboard taken from the desktop while the symbol layer is held,
  // so that the desktop's own Ctrl + Alt shortcuts do not take its keys.
  virtual void GrabKeyboard(bool grab) = 0;

  // Send, Save As, Close, Remove, the address book, the subject field, the
  // attachments and the zoom; answers whether the frame is closing.
  virtual bool WindowCommand(KeyCommand command) = 0;

  // A letter shown read-only (mail someone sent): the keys that would
  // change the letter or its message do nothing; moving, selecting,
  // copying, scrolling and the window's other commands work as ever.
  virtual bool LetterReadOnly() const { return false; }
};

}  // namespace vellumite
