#pragma once
// What a letter window holds while it shows its message.

#include <QPointer>
#include <cstdint>

#include "document/model/edit_context.h"
#include "editor/letter_window.h"

namespace vellumite {

class LetterArea;
class LetterFrame;

struct LetterWindow::Impl {
  Impl(LetterWindow& owner, LetterWindowHost& host) : self(owner), host(host) {}

  // The letter's codes into the message, which is saved at once.
  void SaveLetter();
  // A header field changed: into the message, saved at once.
  void FieldChanged(int32_t id, const QString& text);
  // The frame is going: the message is saved a last time and let go.
  void FrameClosing();

  LetterWindow& self;
  LetterWindowHost& host;
  Account* account = nullptr;
  Message* message = nullptr;
  EditContext context;
  QPointer<LetterFrame> frame;
  LetterArea* area = nullptr;
  bool open = false;
};

}  // namespace vellumite
