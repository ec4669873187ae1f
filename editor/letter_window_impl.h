#pragma once
// What a letter window holds while it shows its message (kept in it by a
// LetterKeeper), and what the keyboard asks of it (letter_keys.cpp).

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "document/model/edit_context.h"
#include "editor/keyboard/keyboard.h"
#include "editor/letter_window.h"
#include "editor/panel_window.h"
#include "store/letter_keeper.h"

class QKeyEvent;

namespace vellumite {

class LetterArea;
class LetterFrame;

// Gives the keyboard the platform's Caps Lock lock (once).

struct LetterWindow::Impl : public KeyboardHost {
  Impl(LetterWindow& owner, LetterWindowHost& host) : self(owner), host(host) {}
  ~Impl() override = default;

  // A header field changed: into the message, saved at once.
  void FieldChanged(int32_t id, const QString& text);
  // The frame is asked to close (its close button, the Close command, the
  // client's end): the closing save runs first, while the window still
  // stands. When it fails the failure is shown and the window stays open
  // with its letter unsaved (false); else the window lets its message go.
  bool RequestClose();
  // The frame goes whatever the closing save gives (its owner lets the
  // window go, or the frame is destroyed): a failure can only be reported on
  // the standard error stream. Never throws.
  void LetGo(bool tellHost) noexcept;
  // The closing save: the letter when it is still marked modified, and
  // whatever else of the message is pending. Empty when everything is on
  // disk, else the text of what failed.
  std::optional<std::u16string> ClosingSaveFailure();
  // The message is let go after its closing save; the host hears of it
  // unless it is the one letting the window go.
  void FrameClosing(bool tellHost);
  // The letter is saved into its message by the keeper at every completed
  // edit, and the main window hears of it. Outside a key event that is at
  // once. The save of a key event waits until the key's pixels are on the
  // widget and the event loop has nothing queued (SaveSoon), so keys that
  // arrive together, as an auto-repeated burst does, are saved once, and
  // the next keystroke does not start behind the file's write. Any other
  // input to the window (a click, a header field, the focus leaving the
  // letter) and the closing of the window save first.
  void SaveLetter();
  void SaveSoon();

  // Key events of the letter area and of the header fields, for the keyboard.
  void AreaKey(QKeyEvent& event, bool pressed);
  bool FieldKey(QKeyEvent& event, bool pressed);
  // A row of the command panel clicked (Shift: Paste pastes plain text).
  void PanelCommand(KeyCommand command, bool shift);
  // The keyboard's part of an input, with the saves held and oversized
  // edits refused; what it changed is then painted once and saved soon.
  void RunKeyboard(const std::function<void(KeyResult&)>& keys);
  void Deactivated();

  // --- KeyboardHost ---
  EditContext& Context() override { return context; }
  Clipboard& SystemClipboard() override;
  void CycleFocus() override;
  void ShowPanel(int32_t layer) override;
  void ClosePanel() override;
  void GrabKeyboard(bool grab) override;
  bool WindowCommand(KeyCommand command) override;
  bool LetterReadOnly() const override { return readOnly; }

  // The window commands (letter_window_commands.cpp); each answers whether
  // the frame is closing.
  bool Send();
  bool SaveAs();
  bool Close();
  bool Remove();
  bool EditAddresses();
  bool EditAttachments();

  LetterWindow& self;
  LetterWindowHost& host;
  Account* account = nullptr;
  Message* message = nullptr;
  EditContext context;
  // Keeps the letter in the message while the window is open.
  std::optional<LetterKeeper> keeper;
  // The save of key events, started by SaveSoon; stopped by every save.
  QTimer saveTimer;
  QPointer<LetterFrame> frame;
  LetterArea* area = nullptr;
  // The panel of the layer in force (letter_window_commands.cpp).
  std::unique_ptr<LayerPanels> panels;
  bool open = false;
  bool grabbed = false;
  // Mail someone sent: shown as it came, never saved.
  bool readOnly = false;
};

}  // namespace vellumite
