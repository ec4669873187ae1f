#include "shell/transport_commands.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

#include "shell/account_dialog/account_dialog.h"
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

bool StartRun(const CommandTarget& target, TransportTask task) {
  if (running && running->Running()) {
    running->raise();
    running->activateWindow();
    return false;
  }
  if (target.account == nullptr) return false;
  // Certificates are verified against the system's store.
  auto* panel = new TransportPanel(target.owner, *target.account, task, ConnectionSettings(), AskRunPassword);
  running = panel;
  // The view is the owner window's: it lives as long as the owner does.
  QPointer<QWidget> owner(target.owner);
  CommandView* view = target.view;
  panel->Start([owner, view, panel](const TransportResult& result) {
    panel->deleteLater();
    if (owner.isNull()) return;
    Guarded([&] {
      // The list followed the store while the run stored and moved mail.
      view->MailRunEnded();
      if (result.error) ShowRunFailure(owner, owner->windowTitle(), ErrorMessageText(result.error), result);
    });
  });
  return true;
}

}  // namespace

bool DeliverCommand(const CommandTarget& target) { return StartRun(target, TransportTask::Deliver); }
bool ReceiveCommand(const CommandTarget& target) { return StartRun(target, TransportTask::Receive); }
bool SendCommand(const CommandTarget& target) { return StartRun(target, TransportTask::Send); }

}  // namespace vellumite
