#pragma once
// What a letter window holds while it shows its message, and what the
// keyboard asks of it (letter_keys.cpp).

#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "document/model/edit_context.h"
#include "document/model/letter_listener.h"
#include "editor/keyboard/keyboard.h"
#include "editor/letter_window.h"
#include "editor/panel_window.h"
#include "store/letter_keeper.h"  // SyncLetterText

class QKeyEvent;

namespace vellumite {

class LetterArea;
class LetterFrame;

// Gives the keyboard the platform's Caps Lock lock (once).

struct LetterWindow::Impl : public KeyboardHost, public LetterListener {
  Impl(LetterWindow& owner, LetterWindowHost& host) : self(owner), host(host) {}
  ~Impl() override;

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
  // An edit is complete: the letter is saved into its message, and the main
  // window hears of it. Outside a key event that is at once. The save of a
  // key event waits until the key's pixels are on the widget and the event
  // loop has nothing queued (SaveSoon), so keys that arrive together, as an
  // auto-repeated burst does, are saved once, and the next keystroke does not
  // start behind the file's write. Any other input to the window (a click,
  // a header field, the focus leaving the letter) and the closing of the
  // window save first.
  void LetterEdited() override;
  void SaveLetter();
  void SaveSoon();

  // Key events of the letter area and of the header fields, for the keyboard.
  void AreaKey(QKeyEvent& event, bool pressed);
  bool FieldKey(QKeyEvent& event, bool pressed);
  void Deactivated();

  // --- KeyboardHost ---
  EditContext& Context() override { return context; }
  Clipboard& SystemClipboard() override;
  void RefreshWindow() override;
  void PaintLetter() override;
  void UpdateHighlights() override;
  void KeepCaretVisible(bool scrollNow) override;
  void RefreshScrollBars(bool updateNow) override;
  void ScrollHalfPage(ScrollDirection direction) override;
  int32_t VerticalScroll() override;
  void SetVerticalScroll(int32_t position) override;
  int32_t CaretY() override;
  void CycleFocus() override;
  void FocusSubject() override;
  void ShowPanel(int32_t layer) override;
  void ClosePanel() override;
  void GrabKeyboard(bool grab) override;
  bool Send() override;
  bool SaveAs() override;
  bool Close() override;
  bool Remove() override;
  bool EditAddresses() override;
  bool EditAttachments() override;

  LetterWindow& self;
  LetterWindowHost& host;
  Account* account = nullptr;
  Message* message = nullptr;
  EditContext context;
  bool inKey = false;
  bool savePending = false;
  // The save of key events, started by SaveSoon; stopped by every save.
  QTimer saveTimer;
  QPointer<LetterFrame> frame;
  LetterArea* area = nullptr;
  // The panel of the layer in force (letter_window_commands.cpp).
  std::unique_ptr<LayerPanels> panels;
  bool open = false;
  bool grabbed = false;
};

}  // namespace vellumite
