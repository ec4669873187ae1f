#include "editor/letter_window.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "addressbook/received_mail.h"
#include "document/model/code_string.h"
#include "editor/header_field.h"
#include "editor/letter_area.h"
#include "editor/letter_frame.h"
#include "editor/letter_window_impl.h"
#include "editor/message_body.h"
#include "editor/panel_window.h"
#include "store/account.h"
#include "store/message.h"
#include "text/errors.h"
#include "text/utf.h"
#include "text/warnings.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

// The open letter windows, newest last.
std::vector<LetterWindow*>& OpenWindows() {
  static std::vector<LetterWindow*> windows;
  return windows;
}

// An absent text becomes a null QString. The length is passed along, so the text needs no
// terminator.
QString ToQString(const OptionalText& text) {
  if (!text) return {};
  return QString::fromUtf16(text->data(), static_cast<qsizetype>(text->size()));
}

// A window title shows the start of a long Subject only: the window
// manager lays out the whole title at every change.
QString TitleOf(const OptionalText& subject) {
  if (!subject) return {};
  const std::u16string_view shown = ShownStart(*subject);
  return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

OptionalText FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

}  // namespace

void LetterWindow::Impl::SaveSoon() {
  // A zero-time single shot: it runs once the events already queued are
  // handled.
  if (!saveTimer.isActive()) saveTimer.start();
}

void LetterWindow::Impl::SaveLetter() {
  saveTimer.stop();
  // A failed write keeps the change pending in the message; the next edit
  // and the closing of the window write it again.
  if (keeper) keeper->SavePending();
}

void LetterWindow::Impl::FieldChanged(int32_t id, const QString& text) {
  if (message == nullptr || readOnly) return;
  if (context.modified) SaveLetter();
  const OptionalText value = FromQString(text);
  switch (id) {
    case kToField:
      message->SetTo(value);
      break;
    case kCcField:
      message->SetCc(value);
      break;
    case kBccField:
      message->SetBcc(value);
      break;
    case kSubjectField:
      message->SetSubject(value);
      if (frame) frame->setWindowTitle(TitleOf(message->Subject()));
      break;
    default:
      return;
  }
  message->SaveMessage();
}

std::optional<std::u16string> LetterWindow::Impl::ClosingSaveFailure() {
  saveTimer.stop();
  if (message == nullptr || !keeper) return std::nullopt;
  std::u16string failure;
  try {
    if (keeper->SaveBeforeClose()) return std::nullopt;
    // The file was written but could not be put in place: nothing names it.
    failure = SExceptionIO(kErrorFileWrite, message->Path()).ErrorText();
  } catch (const SException& error) {
    failure = error.ErrorText();
  } catch (const std::bad_alloc&) {
    failure = SExceptionMemory().ErrorText();
  }
  // The letter stays pending in its message: the next close writes it again.
  return failure;
}

bool LetterWindow::Impl::RequestClose() {
  if (!open) return true;
  if (const std::optional<std::u16string> failure = ClosingSaveFailure()) {
    ShowWarning(kTitleSaveLetter, kWarningLetterNotSaved, *failure);
    return false;
  }
  FrameClosing(true);
  return true;
}

void LetterWindow::Impl::LetGo(bool tellHost) noexcept {
  if (!open) return;
  try {
    if (const std::optional<std::u16string> failure = ClosingSaveFailure())
      std::fprintf(stderr, "The letter was not saved: %s\n", Utf16ToUtf8(*failure).c_str());
    FrameClosing(tellHost);
  } catch (...) {
    // Only the host's own answer can raise here; the window is gone for it.
    std::fprintf(stderr, "A letter window could not be closed cleanly.\n");
  }
}

void LetterWindow::Impl::FrameClosing(bool tellHost) {
  if (!open) return;
  open = false;
  auto& windows = OpenWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), &self), windows.end());
  saveTimer.stop();
  if (grabbed && area != nullptr) GrabKeyboard(false);
  Keyboard::Shared().Reset(this);
  keeper.reset();
  message = nullptr;
  area = nullptr;
  if (tellHost) host.LetterWindowClosed(self);
}

LetterWindow::LetterWindow(LetterWindowHost& host) : impl_(std::make_unique<Impl>(*this, host)) {}

LetterWindow::~LetterWindow() {
  if (impl_->frame) {
    // Its owner is letting the window go (the host may be going too): the
    // letter is saved, and nobody is told. The owner closes the window
    // first (Close) when a failed save should keep it open.
    LetterFrame* frame = impl_->frame;
    impl_->LetGo(false);
    delete frame;
  }
}

bool LetterWindow::Close() {
  if (!impl_->open || !impl_->frame) return true;
  return impl_->Close() || !impl_->open;
}

bool LetterWindow::OpenWindow(Account& account, Message& message, int x, int y, int width, int height) {
  if (impl_->open) {
    Activate();
    return impl_->message == &message;
  }
  if (LetterWindow* other = ShowingMessage(message)) {
    other->Activate();
    return false;
  }
  Impl& impl = *impl_;
  impl.account = &account;
  impl.saveTimer.setSingleShot(true);
  impl.saveTimer.setInterval(0);
  // Every handler of the window runs inside the client's one error boundary.
  QObject::connect(&impl.saveTimer, &QTimer::timeout, [&impl] { Guarded([&impl] { impl.SaveLetter(); }); });
  impl.message = &message;
  message.LoadMessage();
  impl.readOnly = IsReceivedMail(message, account.OwnAddress());
  const FrameForm form = impl.readOnly ? FrameForm::Received : FrameForm::Draft;

  LetterFrame::Callbacks callbacks;
  callbacks.fieldChanged = [&impl](int32_t id, const QString& text) {
    Guarded([&] { impl.FieldChanged(id, text); });
  };
  // Not guarded: the shut-down after an error still closes the window, and
  // its letter is saved then (LetGo keeps every error to itself).
  callbacks.closing = [&impl](bool mayRefuse) {
    if (mayRefuse) return impl.RequestClose();
    impl.LetGo(true);
    return true;
  };
  callbacks.deactivated = [&impl] { Guarded([&impl] { impl.Deactivated(); }); };
  callbacks.fieldKey = [&impl](QKeyEvent& event, bool pressed) {
    bool taken = true;
    Guarded([&] { taken = impl.FieldKey(event, pressed); });
    return taken;
  };
  callbacks.editAsNew = [&impl] {
    Guarded([&impl] {
      if (impl.message != nullptr) impl.host.EditAsNew(*impl.message);
    });
  };
  auto* frame = new LetterFrame(callbacks, form);
  impl.frame = frame;

  LetterArea::Callbacks areaCallbacks;
  areaCallbacks.key = [&impl](QKeyEvent& event, bool pressed) {
    Guarded([&] { impl.AreaKey(event, pressed); });
  };
  areaCallbacks.focused = [&impl] {
    Guarded([&impl] {
      if (impl.frame) impl.frame->SetFocusWindow(kLetterArea);
    });
  };
  // Input that is not a key of the letter finds the letter saved.
  areaCallbacks.otherInput = [&impl] {
    Guarded([&impl] {
      if (impl.keeper && impl.keeper->Pending()) impl.SaveLetter();
    });
  };
  auto* area = new LetterArea(frame, impl.context, areaCallbacks);
  impl.area = area;
  area->zoomed = [&impl](int zoom) { Guarded([&] { impl.host.LetterZoomChanged(zoom); }); };
  frame->SetArea(area);

  const int32_t viewWidth = std::max(width, 0), viewHeight = std::max(height - HeaderHeight(form), 0);
  ShowMessageBody(impl.context, message, impl.host.MailTeXShown(), viewWidth, viewHeight);
  area->SetZoom(impl.host.LetterZoom());
  // From now on every completed edit saves the letter; mail someone sent is
  // never written.
  if (!impl.readOnly) impl.keeper.emplace(impl.context, message);
  frame->SetFieldTexts(ToQString(message.To()), ToQString(message.Cc()), ToQString(message.Bcc()),
                       ToQString(message.Subject()));
  frame->SetSenderTexts(ToQString(message.From()), ToQString(message.Date()));
  frame->setWindowTitle(TitleOf(message.Subject()));
  frame->move(x, y);
  frame->resize(std::max(width, kMinimumFrameWidth), std::max(height, kMinimumFrameHeight));

  OpenWindows().push_back(this);
  impl.open = true;
  frame->show();
  // A new letter window is where the user types next.
  frame->raise();
  frame->activateWindow();
  area->LetterReplaced();
  frame->SetFocusWindow(kLetterArea);
  frame->GiveFocus();
  return true;
}

Message* LetterWindow::ShownMessage() const { return impl_->open ? impl_->message : nullptr; }

QWidget* LetterWindow::Frame() const { return impl_->open ? impl_->frame.data() : nullptr; }

bool LetterWindow::ReadOnly() const { return impl_->readOnly; }

void LetterWindow::SetZoom(int zoom) {
  if (impl_->open && impl_->area) impl_->area->SetZoom(zoom);
}

void LetterWindow::Activate() {
  if (!impl_->open || !impl_->frame) return;
  LetterFrame* frame = impl_->frame;
  if (frame->isMinimized()) frame->showNormal();
  frame->raise();
  frame->activateWindow();
  frame->GiveFocus();
}

LetterWindow* LetterWindow::ShowingMessage(const Message& message) {
  // Messages are compared by address, not by content. Closed windows have left the list and hold
  // no message.
  for (LetterWindow* window : OpenWindows())
    if (window->impl_->message == &message) return window;
  return nullptr;
}

}  // namespace vellumite
