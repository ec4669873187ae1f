#pragma once
// The dialog host: every dialog of the client is an empty modal window whose
// own code creates its controls when it opens, sizes and centres it, and ends
// it with a result of its choice. Push buttons are DrawnButtons, painted by
// DrawButton, and every control uses DialogFont().
//
// Usage, an object dialog:
//
//   class NameDialog : public DialogObject {
//    public:
//     bool DialogProc(DialogMessage message, int id) override {
//       switch (message) {
//         case DialogMessage::Init:               // create the controls here
//           Dialog()->setWindowTitle(LangQt(u"FolderDlg", u"Title02"));
//           AddButton(*Dialog(), 100, LangQt(u"Button", u"OK"), {274, 8, 95, 22});
//           AddButton(*Dialog(), 101, LangQt(u"Button", u"Cancel"), {274, 34, 95, 22});
//           CentreDialog(*Dialog(), 375, 306);
//           return true;
//         case DialogMessage::Command:            // a button's id
//           if (id == 100) EndDialog(1);
//           if (id == 101) EndDialog(0);
//           return true;
//         default:
//           return false;                         // Close unhandled: ends with 0
//       }
//     }
//   };
//   NameDialog dialog;
//   int result = RunModalDialog(owner, dialog);   // errors thrown inside come out here
//
// A dialog with a procedure of its own (the shell's small dialogs) runs with
// RunProcedureDialog(owner, procedure); the procedure gets the dialog window
// with each message and is not put on the dialog stack.
//
// Controls other than buttons forward what the dialog must hear with
// SendDialogMessage(dialog, DialogMessage::Notify, id) from their signals;
// an error raised by the procedure then closes the dialog (result 0) and is
// raised again by the Run function once the modal run has ended.

#include <QDialog>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <cstddef>
#include <functional>
#include <string_view>

class QLabel;
class QLineEdit;
class QPainter;

namespace vellumite {

enum class DialogMessage {
  Init,     // the dialog window is made and still hidden: create the controls
  Command,  // a push button (or menu-like control) with this id was used
  Notify,   // a control with this id reports a change (selection, text...)
  Close,    // the user closes the window; unhandled, the dialog ends with 0
};

class DialogObject {
 public:
  DialogObject() = default;
  virtual ~DialogObject() = default;
  DialogObject(const DialogObject&) = delete;
  DialogObject& operator=(const DialogObject&) = delete;

  // The dialog's message handler: true when handled.
  virtual bool DialogProc(DialogMessage message, int id) = 0;

  // Set by RunModalDialog.
  QWidget* Owner() const { return owner_; }
  // None until the dialog's first message binds it.
  QDialog* Dialog() const { return dialog_; }
  // Ends the modal run with `result`.
  void EndDialog(int result);

 private:
  friend int RunModalDialog(QWidget* owner, DialogObject& object);
  friend bool SharedDialogProc(QDialog* window, DialogMessage message, int id);
  QWidget* owner_ = nullptr;
  QDialog* dialog_ = nullptr;
};

// Runs an object dialog modally (only its owner gets no input until it ends)
// and answers its result. Object dialogs may nest.
int RunModalDialog(QWidget* owner, DialogObject& object);

// The procedure under every object dialog: finds the object whose dialog is
// `window` on the dialog stack (binding the newest unbound object to a new
// window) and answers what its DialogProc answers; false when no object has
// the window.
bool SharedDialogProc(QDialog* window, DialogMessage message, int id);

// The objects whose dialogs are running, oldest first (for tests).
size_t DialogStackDepth();

// A dialog with its own procedure.
using DialogProcedure = std::function<bool(QDialog& dialog, DialogMessage message, int id)>;
int RunProcedureDialog(QWidget* owner, DialogProcedure procedure);

// Delivers a message to the dialog's procedure with the host's error
// handling: an error closes the dialog and is raised again after the run.
bool SendDialogMessage(QDialog& dialog, DialogMessage message, int id);

// Sizes the dialog to a client area of width x height and centres it on the
// owner's screen; where the screen is unknown, or smaller, at (0, 0).
void CentreDialog(QWidget& dialog, int clientWidth, int clientHeight);
// Sizes the dialog to that client area, keeping its top-left corner.
void ResizeDialog(QWidget& dialog, int clientWidth, int clientHeight);
// The top-left corner that centres an outer size on a screen: truncating
// halves, a negative value becomes 0.
QPoint CentredPosition(QSize screen, QSize outer);

// "MS Sans Serif" of height 13: the face the desktop gives for that name,
// Liberation Sans where the desktop has none.
QFont DialogFont();

// DrawButton's three looks.
enum class ButtonLook { Normal, Pressed, Disabled };
inline constexpr QRgb kButtonFace = 0xFFF0F0F0;
// Paints one push button into `rect`: face, the two edge pens, the caption on
// one line centred in the rectangle inset by 2 (pressed: 4 at the top and
// left), disabled captions in grey.
void DrawButton(QPainter& painter, const QRect& rect, const QString& text, ButtonLook look);

// A push button painted by DrawButton. It is never a default button: Enter
// and Esc do not press it.
class DrawnButton : public QPushButton {
 public:
  DrawnButton(const QString& text, QWidget* parent);
  ButtonLook Look() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A button of the dialog at `place` (client coordinates) whose clicks send
// Command with `id` to the dialog's procedure.
DrawnButton* AddButton(QDialog& dialog, int id, const QString& text, const QRect& place);
// The object name of control `id`, by which a dialog finds it again.
QString ControlName(int id);
// A caption at `place`, its text at the top left, in DialogFont().
QLabel* AddLabel(QDialog& dialog, const QString& text, const QRect& place);
// An edit at `place` named ControlName(id), in DialogFont().
QLineEdit* AddEdit(QDialog& dialog, int id, const QRect& place);

// A caption of the language file as a QString ("" when missing).
QString LangQt(std::u16string_view section, std::u16string_view key);

}  // namespace vellumite
