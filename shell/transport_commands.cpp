#include "shell/transport_commands.h"

#include <QMessageBox>
#include <QPointer>

#include "store/account.h"
#include "transport/ui/transport_panel.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

QPointer<TransportPanel> running;

bool StartRun(const CommandTarget& target, TransportTask task) {
  if (running && running->Running()) {
    running->raise();
    running->activateWindow();
    return false;
  }
  if (target.account == nullptr) return false;
  // Certificates are verified against the system's store.
  auto* panel = new TransportPanel(target.owner, *target.account, task, ConnectionSettings());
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
