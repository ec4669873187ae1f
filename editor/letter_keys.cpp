// The letter window's side of the keyboard: key events translated and handed
// to the program's keyboard, and what the keyboard asks of the window.
#include <QApplication>
#include <QKeyEvent>

#include "document/model/letter_limits.h"
#include "editor/header_field.h"
#include "editor/key_translation.h"
#include "editor/letter_area.h"
#include "editor/letter_frame.h"
#include "editor/letter_window_impl.h"
#include "platform/api/clipboard.h"
#include "text/warnings.h"
#include "widgets/help_page.h"

namespace vellumite {
namespace {

// Alt and Ctrl as the events tell them, for the whole program like the
// keyboard's own state.
KeyTranslator& Translator() {
  static KeyTranslator translator;
  return translator;
}

constexpr int32_t kHelpKey = 112;  // F1

// Runs the keyboard's part of a key. An edit the letter cannot take (a paste
// beyond its largest size) changes nothing and raises: it is refused with its
// message, and the letter and the window go on as they were.
template <typename Keys>
void RefusingOversizedEdits(KeyResult& result, Keys&& keys) {
  try {
    keys();
  } catch (const SExceptionLetterTooLarge& error) {
    result.outcome = KeyOutcome::Handled;
    result.effect |= kRepainted;
    ShowWarning(kTitleEditLetter, kWarningEditRefused, error.ErrorText());
  }
}

}  // namespace

void LetterWindow::Impl::AreaKey(QKeyEvent& event, bool pressed) {
  const std::optional<TranslatedKey> key = Translator().Translate(event);
  if (!key) return;
  if (key->code == kHelpKey && Keyboard::Shared().AreaLayer() == 0) {
    if (pressed) OpenHelpPage();
    return;
  }
  // The area (and the frame) may go away during a command: keep hold of it.
  QPointer<LetterArea> guard(area);
  RunKeyboard([&](KeyResult& result) {
    if (key->code != 0)
      result = Keyboard::Shared().Key(*this, static_cast<KeyCode>(key->code), pressed, key->system);
    if (result.outcome == KeyOutcome::Default && pressed && guard && open) {
      // A press the keyboard left alone types its characters.
      const QString text = event.text();
      for (QChar c : text) {
        const KeyResult typed = Keyboard::Shared().Character(*this, c.unicode());
        result.outcome = typed.outcome;
        result.effect |= typed.effect;
        if (result.outcome == KeyOutcome::Closed || !guard || !open) break;
      }
    }
  });
}

void LetterWindow::Impl::PanelCommand(KeyCommand command, bool shift) {
  RunKeyboard([&](KeyResult& result) { result = Keyboard::Shared().PanelCommand(*this, command, shift); });
}

void LetterWindow::Impl::RunKeyboard(const std::function<void(KeyResult&)>& keys) {
  QPointer<LetterArea> guard(area);
  if (keeper) keeper->HoldSaves(true);
  KeyResult result;
  RefusingOversizedEdits(result, [&] { keys(result); });
  if (keeper) keeper->HoldSaves(false);
  if (result.outcome == KeyOutcome::Closed || !guard || !open) return;
  // What the key changed is painted once, the pixels go onto the widget
  // now, and the save runs once the queued events are handled.
  area->Apply(result.effect);
  if (result.effect.save && keeper && keeper->Pending()) {
    area->ShowNow();
    SaveSoon();
  }
}

bool LetterWindow::Impl::FieldKey(QKeyEvent& event, bool pressed) {
  const std::optional<TranslatedKey> key = Translator().Translate(event);
  if (!key || key->code == 0) return false;
  if (key->code == kHelpKey) {
    if (pressed) OpenHelpPage();
    return true;
  }
  QPointer<LetterFrame> guard(frame);
  if (keeper) keeper->HoldSaves(true);
  KeyResult result;
  RefusingOversizedEdits(result, [&] {
    result = Keyboard::Shared().HeaderKey(*this, static_cast<KeyCode>(key->code), pressed);
  });
  if (keeper) keeper->HoldSaves(false);
  if (!guard || !open) return true;
  if (area != nullptr) area->Apply(result.effect);
  if (result.effect.save) SaveLetter();
  return result.outcome != KeyOutcome::Default;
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

void LetterWindow::Impl::CycleFocus() {
  if (frame) frame->CycleFocus();
}
bool LetterWindow::Impl::WindowCommand(KeyCommand command) {
  switch (command) {
    case KeyCommand::Send:
      return Send();
    case KeyCommand::SaveAs:
      return SaveAs();
    case KeyCommand::Close:
      return Close();
    case KeyCommand::Remove:
      return Remove();
    case KeyCommand::EditAddress:
      return EditAddresses();
    case KeyCommand::EditAttach:
      return EditAttachments();
    case KeyCommand::ZoomIn:
    case KeyCommand::ZoomOut:
    case KeyCommand::ZoomReset:
      if (area != nullptr) {
        const int zoom = area->Zoom();
        area->ZoomTo(command == KeyCommand::ZoomIn    ? zoom + 1
                     : command == KeyCommand::ZoomOut ? zoom - 1
                                                      : 1);
      }
      return false;
    case KeyCommand::EditSubject:
      if (frame) {
        frame->SetFocusWindow(kSubjectField);
        frame->GiveFocus();
      }
      return false;
    default:
      return false;
  }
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
