/*
 * Provides modal dialogs laid out in pixels, whose behaviour lives in a message procedure: either
 * a function or a DialogObject. HostDialog turns its start, button clicks and the close box into
 * Init, Command and Close messages and passes them through Deliver. For object dialogs,
 * SharedDialogProc finds the object by its window on one stack shared by the process. An object
 * must be on that stack before its window sends Init, because the first message binds the two. The
 * remaining functions place and draw the controls and centre the window.
 */
#include "widgets/dialog_host.h"

#include <QCloseEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <vector>

#include "text/language_file.h"

namespace vellumite {

namespace {

// The object dialogs running, oldest first, and the one that handled the
// last message. The stack does not own the objects.
struct DialogStack {
  std::vector<DialogObject*> objects;
  size_t last = 0;
};

DialogStack& Stack() {
  static DialogStack stack;
  return stack;
}

// The modal window under every dialog. Messages reach the dialog's
// procedure (or SharedDialogProc for object dialogs) through Deliver, which
// keeps errors from crossing the event dispatch.
class HostDialog : public QDialog {
 public:
  HostDialog(QWidget* owner, DialogProcedure procedure) : QDialog(owner), procedure_(std::move(procedure)) {
    setWindowTitle(QString());
    setFont(DialogFont());
    setSizeGripEnabled(false);
  }

  int Run() {
    // With an owner only its window hierarchy is blocked; without one the whole application has to
    // be, or the dialog would not be modal.
    setWindowModality(parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    Deliver(DialogMessage::Init, 0);
    // Init may already have ended the dialog, through EndDialog or an exception; exec would then
    // show it and wait for an end that has passed.
    if (!ended_) exec();
    // The error kept by Deliver is thrown only here, after the event loop has been left.
    if (error_) std::rethrow_exception(error_);
    return result();
  }

  bool Deliver(DialogMessage message, int id) {
    // After an error the procedure gets no more messages, so the first error is the one Run
    // throws.
    if (error_) return false;
    try {
      return procedure_ ? procedure_(*this, message, id) : SharedDialogProc(this, message, id);
    } catch (...) {
      error_ = std::current_exception();
      done(0);
      // Counts as handled, so that closeEvent does not end the dialog a second time.
      return true;
    }
  }

  void done(int result) override {
    ended_ = true;
    QDialog::done(result);
  }

  // Esc reaches reject(): a dialog ends only through its own code.
  void reject() override {}

  void RememberCentring(QSize client) { centring_ = client; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Qt must not close the window by itself: the procedure decides, and only a Close it leaves
    // unhandled ends the dialog with 0.
    event->ignore();
    if (!Deliver(DialogMessage::Close, 0)) done(0);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      event->accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }

  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // The frame is known only once the window is shown: centre again with it.
    if (centring_.isValid()) CentreDialog(*this, centring_.width(), centring_.height());
  }

 private:
  DialogProcedure procedure_;
  std::exception_ptr error_;
  bool ended_ = false;
  QSize centring_;
};

// Adds the frame's thickness to a client size. If the frame is 8 pixels wider and 30 taller than
// the client, 224 by 87 becomes 232 by 117; while the window is hidden the client size is used as
// it is.
QSize OuterSize(const QWidget& dialog, int clientWidth, int clientHeight) {
  if (!dialog.isVisible()) return {clientWidth, clientHeight};
  const QRect frame = dialog.frameGeometry();
  const QRect client = dialog.geometry();
  return {clientWidth + frame.width() - client.width(), clientHeight + frame.height() - client.height()};
}

}  // namespace

void DialogObject::EndDialog(int result) {
  // done() is virtual, so this reaches HostDialog::done, which also records the end for Run.
  // Without a window, before Init or after the dialog is over, nothing happens.
  if (dialog_ != nullptr) dialog_->done(result);
}

int RunModalDialog(QWidget* owner, DialogObject& object) {
  DialogStack& stack = Stack();
  object.owner_ = owner;
  // Null marks the object as not yet bound; SharedDialogProc gives a new window only to such an
  // object.
  object.dialog_ = nullptr;
  stack.objects.push_back(&object);
  // Declared before the window and so destroyed after it, also when Run throws. It resets last
  // because erasing an entry can shift the indices.
  struct Pop {
    DialogObject& object;
    ~Pop() {
      DialogStack& stack = Stack();
      std::erase(stack.objects, &object);
      stack.last = 0;
      object.dialog_ = nullptr;
    }
  } pop{object};
  // The empty procedure is what makes Deliver go through SharedDialogProc.
  HostDialog dialog(owner, nullptr);
  return dialog.Run();
}

// Finds the object of a window, or binds a new window to the newest object. If A's handler opens
// B, the stack is [A, B]: B's Init matches no window and binds B, and B's next message finds it at
// index 1, which last then remembers.
bool SharedDialogProc(QDialog* window, DialogMessage message, int id) {
  DialogStack& stack = Stack();
  DialogObject* target = nullptr;
  // The object that took the last message is tried first; the size check covers an empty stack.
  if (stack.last < stack.objects.size() && stack.objects[stack.last]->dialog_ == window) {
    target = stack.objects[stack.last];
  } else {
    for (size_t i = 0; i < stack.objects.size(); ++i) {
      if (stack.objects[i]->dialog_ == window) {
        stack.last = i;
        target = stack.objects[i];
        break;
      }
    }
  }
  if (target == nullptr) {
    // The first message of a new dialog: it belongs to the newest object.
    if (stack.objects.empty() || stack.objects.back()->dialog_ != nullptr) return false;
    target = stack.objects.back();
    target->dialog_ = window;
  }
  return target->DialogProc(message, id);
}

// Dialogs run by RunProcedureDialog are not counted, since they never enter the stack.
size_t DialogStackDepth() { return Stack().objects.size(); }

int RunProcedureDialog(QWidget* owner, DialogProcedure procedure) {
  HostDialog dialog(owner, std::move(procedure));
  return dialog.Run();
}

// For a HostDialog the message goes through Deliver, so an exception is kept for Run instead of
// crossing Qt's click handling. For another QDialog it passes straight to the caller.
bool SendDialogMessage(QDialog& dialog, DialogMessage message, int id) {
  if (auto* host = dynamic_cast<HostDialog*>(&dialog)) return host->Deliver(message, id);
  return SharedDialogProc(&dialog, message, id);
}

// An outer size of 232 by 117 on a 1920 by 1080 screen gives (844, 481). A dialog larger than the
// screen is held at 0, which keeps its top left corner in view.
QPoint CentredPosition(QSize screen, QSize outer) {
  return {std::max(0, (screen.width() - outer.width()) / 2),
          std::max(0, (screen.height() - outer.height()) / 2)};
}

void CentreDialog(QWidget& dialog, int clientWidth, int clientHeight) {
  // Before the window is shown the frame is unknown; the size kept here lets showEvent repeat the
  // centring with it.
  if (auto* host = dynamic_cast<HostDialog*>(&dialog)) host->RememberCentring({clientWidth, clientHeight});
  dialog.resize(clientWidth, clientHeight);
  const QScreen* screen =
      dialog.parentWidget() != nullptr ? dialog.parentWidget()->screen() : dialog.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    dialog.move(0, 0);
    return;
  }
  const QRect area = screen->geometry();
  // The screen's own corner is added because a second screen need not start at 0: with its left
  // edge at 1920, an offset of 844 becomes 2764.
  dialog.move(area.topLeft() + CentredPosition(area.size(), OuterSize(dialog, clientWidth, clientHeight)));
}

void ResizeDialog(QWidget& dialog, int clientWidth, int clientHeight) {
  // The frame's corner is read, not the client's, because move() places a window by its frame.
  const QPoint corner = dialog.frameGeometry().topLeft();
  dialog.resize(clientWidth, clientHeight);
  dialog.move(corner);
}

QFont DialogFont() {
  // Built on the first call and then shared. The font lookup needs a QGuiApplication, so that call
  // must come after it exists.
  static const QFont font = [] {
    QFont wanted(QStringLiteral("MS Sans Serif"));
    if (!QFontInfo(wanted).exactMatch()) wanted = QFont(QStringLiteral("Liberation Sans"));
    // A cell height of 13 is an em of 12 pixels in the Arial-compatible face.
    wanted.setPixelSize(12);
    wanted.setWeight(QFont::Normal);
    wanted.setStyleHint(QFont::SansSerif);
    return wanted;
  }();
  return font;
}

void DrawButton(QPainter& painter, const QRect& rect, const QString& text, ButtonLook look) {
  // x1 and y1 are the last pixels inside the rectangle. For 80 by 22 at (0, 0) they are 79 and 21:
  // the top line covers x 1 to 79, the left y 0 to 20, the bottom x 0 to 78 and the right y 1 to
  // 21, so each corner is painted by one line.
  const int x0 = rect.left(), y0 = rect.top(), x1 = rect.left() + rect.width() - 1,
            y1 = rect.top() + rect.height() - 1;
  painter.fillRect(rect, QColor::fromRgb(kButtonFace));
  const QColor first = look == ButtonLook::Pressed ? QColor(0xB0, 0xB0, 0xB0) : QColor(Qt::white);
  const QColor second = look == ButtonLook::Pressed ? QColor::fromRgb(kButtonFace) : QColor(0x80, 0x80, 0x80);
  // Lines without their end points: top from the right corner leftwards, then
  // the left edge downwards; then the bottom edge rightwards and the right
  // edge upwards.
  if (rect.width() > 1) painter.fillRect(QRect(x0 + 1, y0, x1 - x0, 1), first);
  if (rect.height() > 1) painter.fillRect(QRect(x0, y0, 1, y1 - y0), first);
  if (rect.width() > 1) painter.fillRect(QRect(x0, y1, x1 - x0, 1), second);
  if (rect.height() > 1) painter.fillRect(QRect(x1, y0 + 1, 1, y1 - y0), second);
  // The larger inset moves only the left and top of the text box, so the centred text of a pressed
  // button shifts one pixel right and down.
  const int inset = look == ButtonLook::Pressed ? 4 : 2;
  const QRect textRect(x0 + inset, y0 + inset, rect.width() - inset - 2, rect.height() - inset - 2);
  const QPen previous = painter.pen();
  painter.setPen(look == ButtonLook::Disabled ? QColor(0x66, 0x66, 0x66) : QColor(Qt::black));
  painter.setFont(DialogFont());
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
  painter.setPen(previous);
}

DrawnButton::DrawnButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  // QDialog makes its push buttons auto-default; with that off, Enter in an edit presses no
  // button.
  setAutoDefault(false);
  setDefault(false);
  setFont(DialogFont());
}

ButtonLook DrawnButton::Look() const {
  if (!isEnabled()) return ButtonLook::Disabled;
  if (isDown()) return ButtonLook::Pressed;
  return ButtonLook::Normal;
}

void DrawnButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawButton(painter, rect(), text(), Look());
}

DrawnButton* AddButton(QDialog& dialog, int id, const QString& text, const QRect& place) {
  auto* button = new DrawnButton(text, &dialog);
  button->setGeometry(place);
  QDialog* target = &dialog;
  // The button is a child of the dialog, so the captured pointer stays valid as long as the
  // connection does.
  QObject::connect(button, &QPushButton::clicked, button,
                   [target, id] { SendDialogMessage(*target, DialogMessage::Command, id); });
  return button;
}

// Gives an edit its object name, so that id 102 is found again by findChild under "102".
QString ControlName(int id) { return QString::number(id); }

QLabel* AddLabel(QDialog& dialog, const QString& text, const QRect& place) {
  auto* label = new QLabel(text, &dialog);
  label->setFont(DialogFont());
  // The labels' boxes are as tall as a button; their text stands at the top,
  // beside the edit that starts two pixels higher.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(place);
  return label;
}

QLineEdit* AddEdit(QDialog& dialog, int id, const QRect& place) {
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(ControlName(id));
  edit->setFont(DialogFont());
  edit->setGeometry(place);
  return edit;
}

QString LangQt(std::u16string_view section, std::u16string_view key) {
  return QString::fromStdU16String(LangCaption(section, key));
}

}  // namespace vellumite
