// The letter window's side of the keyboard: key events translated and handed
// to the program's keyboard, and what the keyboard asks of the window.
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

#include "editor/header_field.h"
#include "editor/key_translation.h"
#include "editor/letter_area.h"
#include "editor/letter_frame.h"
#include "editor/letter_window_impl.h"
#include "platform/api/clipboard.h"
#include "text/program_directory.h"

namespace vellumite {
namespace {

// Alt and Ctrl as the events tell them, for the whole program like the
// keyboard's own state.
KeyTranslator& Translator() {
  static KeyTranslator translator;
  return translator;
}

constexpr int32_t kHelpKey = 112;  // F1

// The help page beside the program, opened by the desktop's own program; a
// page that cannot be opened is not reported.
void OpenHelp() {
  QDesktopServices::openUrl(
      QUrl::fromLocalFile(QString::fromStdString(ProgramDirectory() + "Help/index.html")));
}

}  // namespace

void LetterWindow::Impl::AreaKey(QKeyEvent& event, bool pressed) {
  const std::optional<TranslatedKey> key = Translator().Translate(event);
  if (!key) return;
  if (key->code == kHelpKey && Keyboard::Shared().AreaLayer() == 0) {
    if (pressed) OpenHelp();
    return;
  }
  // The area (and the frame) may go away during a command: keep hold of it.
  QPointer<LetterArea> guard(area);
  inKey = true;
  KeyOutcome outcome = KeyOutcome::Default;
  if (key->code != 0)
    outcome = Keyboard::Shared().Key(*this, static_cast<KeyCode>(key->code), pressed, key->system);
  if (outcome == KeyOutcome::Default && pressed && guard && open) {
    // A press the keyboard left alone types its characters.
    const QString text = event.text();
    for (QChar c : text) {
      outcome = Keyboard::Shared().Character(*this, c.unicode());
      if (outcome == KeyOutcome::Closed || !guard || !open) break;
    }
  }
  inKey = false;
  if (outcome == KeyOutcome::Closed || !guard || !open) return;
  // Whatever the command changed and did not paint yet, then the pixels onto
  // the widget now, and the save once the queued events are handled.
  if (area->RepaintPending()) area->RefreshWindow();
  if (savePending) {
    area->ShowNow();
    SaveSoon();
  }
}

bool LetterWindow::Impl::FieldKey(QKeyEvent& event, bool pressed) {
  const std::optional<TranslatedKey> key = Translator().Translate(event);
  if (!key || key->code == 0) return false;
  if (key->code == kHelpKey) {
    if (pressed) OpenHelp();
    return true;
  }
  QPointer<LetterFrame> guard(frame);
  inKey = true;
  const KeyOutcome outcome = Keyboard::Shared().HeaderKey(*this, static_cast<KeyCode>(key->code), pressed);
  inKey = false;
  if (!guard || !open) return true;
  if (area != nullptr && area->RepaintPending()) area->RefreshWindow();
  if (savePending) SaveLetter();
  return outcome != KeyOutcome::Default;
}

void LetterWindow::Impl::Deactivated() {
  // A platform that activates a window shown without activation (the
  // offscreen one does) would take the layer's own panel for leaving the
  // program: the panel is part of the letter window.
  if (dynamic_cast<PanelWindow*>(QApplication::activeWindow()) != nullptr) {
    if (frame) frame->activateWindow();
    return;
  }
  Translator().Reset();
  Keyboard::Shared().Reset(this);
  if (frame) frame->GiveFocus();
}

Clipboard& LetterWindow::Impl::SystemClipboard() { return CurrentClipboard(); }

void LetterWindow::Impl::RefreshWindow() {
  if (area != nullptr) area->RefreshWindow();
}
void LetterWindow::Impl::PaintLetter() {
  if (area != nullptr) area->RefreshWindow();
}
void LetterWindow::Impl::UpdateHighlights() {
  if (area != nullptr) area->UpdateHighlights();
}
void LetterWindow::Impl::KeepCaretVisible(bool scrollNow) {
  if (area != nullptr) area->KeepCaretVisible(scrollNow);
}
void LetterWindow::Impl::RefreshScrollBars(bool updateNow) {
  if (area != nullptr) area->RefreshScrollBars(updateNow);
}
void LetterWindow::Impl::ScrollHalfPage(ScrollDirection direction) {
  if (area == nullptr) return;
  const bool vertical = direction == ScrollDirection::Up || direction == ScrollDirection::Down;
  const bool forward = direction == ScrollDirection::Down || direction == ScrollDirection::Right;
  area->ScrollHalfPage(vertical, forward);
}
int32_t LetterWindow::Impl::VerticalScroll() { return area != nullptr ? area->VerticalScroll() : 0; }
void LetterWindow::Impl::SetVerticalScroll(int32_t position) {
  if (area != nullptr) area->SetVerticalScroll(position);
}
int32_t LetterWindow::Impl::CaretY() { return area != nullptr ? area->CaretY() : 0; }

void LetterWindow::Impl::CycleFocus() {
  if (frame) frame->CycleFocus();
}
void LetterWindow::Impl::FocusSubject() {
  if (!frame) return;
  frame->SetFocusWindow(kSubjectField);
  frame->GiveFocus();
}

void LetterWindow::Impl::GrabKeyboard(bool grab) {
  if (area == nullptr || grab == grabbed) return;
  grabbed = grab;
  if (grab)
    area->grabKeyboard();
  else
    area->releaseKeyboard();
}

bool LetterWindow::Impl::Close() {
  if (!frame) return false;
  LetterFrame* closing = frame;
  if (!RequestClose()) return false;
  // Deleted once the keyboard has returned from the key that closed it.
  closing->hide();
  closing->deleteLater();
  return true;
}

}  // namespace vellumite
