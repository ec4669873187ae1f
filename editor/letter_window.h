#pragma once
// The letter window: one stored message written and read as a formula letter,
// and the read-only preview of the main window. This header is the contract
// between the shell and the editor; the shell includes nothing else of editor/.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <memory>

#include "export/shown_letter.h"

namespace vellumite {

class Message;
class Account;
class LetterWindow;

// What a letter window tells the main window. Implemented by the shell. What
// the window changes in its message reaches the views through the store's
// notifications alone (store/store_listener.h).
class LetterWindowHost {
 public:
  virtual ~LetterWindowHost() = default;
  // The frame is being destroyed; the window no longer shows its message.
  virtual void LetterWindowClosed(LetterWindow& window) = 0;
  // The zoom a new window shows its letter at, and the writer's change of it
  // in one window (Ctrl + the mouse wheel), for the others and the settings.
  virtual int LetterZoom() const { return 1; }
  virtual void LetterZoomChanged(int zoom) { static_cast<void>(zoom); }
  // Whether received mail's TeX formulas show as structures (export/
  // shown_letter.h) in the windows opened from now on.
  virtual MailTeX MailTeXShown() const { return MailTeX::Read; }
  // "Edit as new" in the window of mail someone sent: a draft copy of the
  // message to change, in a window of its own.
  virtual void EditAsNew(Message& message) { static_cast<void>(message); }
};

class LetterWindow {
 public:
  explicit LetterWindow(LetterWindowHost& host);
  ~LetterWindow();
  LetterWindow(const LetterWindow&) = delete;
  LetterWindow& operator=(const LetterWindow&) = delete;

  // Shows the message in a new frame window at the given outer placement.
  // False when the frame cannot be created. The account lists the window.
  // Mail someone sent (addressbook/received_mail.h) is shown read-only, with
  // its sender and date, and is never written.
  bool OpenWindow(Account& account, Message& message, int x, int y, int width, int height);

  // The message shown, or nullptr once the frame is gone.
  Message* ShownMessage() const;
  // The top-level frame while open, else nullptr.
  QWidget* Frame() const;
  // Whether the window shows its message read-only.
  bool ReadOnly() const;
  // Shows the letter at the zoom (1 to 4).
  void SetZoom(int zoom);
  // Brings the open frame to the front and gives it the focus.
  void Activate();
  // Closes the frame as its close button does: the letter is saved first,
  // and when that fails the failure is shown and the window stays open
  // (false). True when no frame is open any more.
  bool Close();

  // Paints the message's letter read-only into `target` at `rect` (the main
  // window's preview pane), `scale` whole device pixels per letter pixel;
  // `tex` as for a letter window (export/shown_letter.h).
  static void RenderPreview(Message& message, const QRect& rect, QImage& target, int scale = 1,
                            MailTeX tex = MailTeX::Read);

  // The open letter window that shows the message, or nullptr. A message is
  // shown in one window at most: OpenWindow for a message another window
  // shows brings that window to the front and answers false.
  static LetterWindow* ShowingMessage(const Message& message);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellumite
