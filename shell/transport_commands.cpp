#include "shell/transport_commands.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

#include "shell/account_dialog/account_dialog.h"
#include "shell/application.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "transport/ui/transport_panel.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

QPointer<TransportPanel> running;

// Moves the first dialog of `owner` that is shown into the middle of the
// owner's window, once the dialog has placed itself.
class CentreOnOwner : public QObject {
 public:
  explicit CentreOnOwner(QWidget* owner) : owner_(owner) { qApp->installEventFilter(this); }
  ~CentreOnOwner() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (done_ || event->type() != QEvent::Show || dialog == nullptr || owner_ == nullptr ||
        dialog->parentWidget() != owner_)
      return false;
    done_ = true;
    static_cast<QObject*>(dialog)->event(event);  // its own placing first
    const QRect frame = dialog->frameGeometry();
    const QPoint centre = owner_->window()->frameGeometry().center();
    dialog->move(dialog->pos() + centre - frame.center());
    return true;
  }

 private:
  QPointer<QWidget> owner_;
  bool done_ = false;
};

}  // namespace

std::optional<std::u16string> AskRunPassword(QWidget* owner, bool, std::u16string& user) {
  std::u16string name = user, password;
  CentreOnOwner centre(owner != nullptr && owner->isVisible() ? owner : nullptr);
  if (AskUserAndPassword(owner, name, password) != 1) return std::nullopt;
  user = name;
  return password;
}

namespace {

bool StartRun(MainWindow& window, TransportTask task) {
  if (running && running->Running()) {
    running->raise();
    running->activateWindow();
    return false;
  }
  Application& app = window.App();
  if (app.currentAccount == nullptr) return false;
  // Certificates are verified against the system's store.
  auto* panel = new TransportPanel(&window, *app.currentAccount, task, ConnectionSettings(), AskRunPassword);
  running = panel;
  QPointer<MainWindow> owner(&window);
  panel->Start([owner, panel](const TransportResult& result) {
    panel->deleteLater();
    if (owner.isNull()) return;
    Guarded([&] {
      // The list followed the store while the run stored and moved mail; an
      // empty list that received its first rows gets its selection.
      if (owner->SelectionMark() < 0) owner->SelectTopRow();
      owner->UpdateEnablingForList();
      if (result.error) QMessageBox::warning(owner, owner->windowTitle(), ErrorMessageText(result.error));
    });
  });
  return true;
}

}  // namespace

bool DeliverCommand(MainWindow& window) { return StartRun(window, TransportTask::Deliver); }
bool ReceiveCommand(MainWindow& window) { return StartRun(window, TransportTask::Receive); }
bool SendCommand(MainWindow& window) { return StartRun(window, TransportTask::Send); }

}  // namespace vellumite
