#include "shell/transport_commands.h"

#include <QMessageBox>
#include <QPointer>
#include <memory>
#include <optional>

#include "shell/application.h"
#include "shell/mail_watch.h"
#include "shell/main_window/main_window.h"
#include "store/account.h"
#include "store/entry.h"
#include "store/folder.h"
#include "store/store.h"
#include "transport/imap/imap_mailbox.h"
#include "transport/ui/transport_panel.h"
#include "widgets/error_boundary.h"

namespace vellumite {
namespace {

// The runs of one command, account by account.
struct MailRound {
  TransportTask task = TransportTask::Deliver;
  std::vector<Account*> accounts;
  size_t next = 0;
  QPointer<QWidget> owner;
  CommandView* view = nullptr;
  QPointer<TransportPanel> panel;
};

std::unique_ptr<MailRound>& Round() {
  static std::unique_ptr<MailRound> round;
  return round;
}

bool OutboxHoldsLetters(Account& account) {
  try {
    Folder& outbox = account.AccountStore().Outbox();
    for (size_t i = 0; i < outbox.EntryCount(); ++i)
      if (!outbox.EntryAt(i).deleted) return true;
  } catch (const SExceptionIO&) {
    return true;  // the run tells what is wrong with it
  }
  return false;
}

// What the account takes part in of the round's task; none: nothing.
std::optional<TransportTask> TaskOf(TransportTask task, Account& account, bool alone) {
  if (alone) return task;
  const bool receives = task != TransportTask::Send && !account.IncomingServer().empty();
  const bool sends =
      task != TransportTask::Receive && (!account.OutgoingServer().empty() || OutboxHoldsLetters(account));
  if (receives && sends) return TransportTask::Deliver;
  if (sends) return TransportTask::Send;
  if (receives) return TransportTask::Receive;
  return std::nullopt;
}

void StartNext() {
  MailRound& round = *Round();
  while (round.next < round.accounts.size() && !round.owner.isNull()) {
    Account& account = *round.accounts[round.next++];
    const std::optional<TransportTask> task = TaskOf(round.task, account, round.accounts.size() == 1);
    if (!task) continue;
    // Certificates are verified against the system's store; an IMAP
    // account's mail is brought up to date by the IMAP sync.
    ConnectionSettings settings;
    settings.mailbox = &ImapMailbox();
    auto* panel = new TransportPanel(round.owner, account, *task, settings);
    round.panel = panel;
    const QString title = round.accounts.size() == 1 ? round.owner->windowTitle()
                                                     : round.owner->windowTitle() + QStringLiteral(" - ") +
                                                           QString::fromStdU16String(account.Name());
    MailRound* started = &round;
    panel->Start([panel, title, started](const TransportResult& result) {
      panel->deleteLater();
      // A round given up with its window has been replaced by now.
      if (Round().get() != started) return;
      MailRound& round = *started;
      if (round.owner.isNull()) {
        Round().reset();
        return;
      }
      QPointer<QWidget> owner = round.owner;
      Guarded([&] {
        // The list followed the store while the run stored and moved mail.
        round.view->MailRunEnded();
        if (result.error) ShowRunFailure(owner, title, ErrorMessageText(result.error), result);
      });
      if (result.cancelled) {
        Round().reset();
        return;
      }
      StartNext();
    });
    return;
  }
  Round().reset();
}

bool StartRound(const CommandTarget& target, TransportTask task) {
  if (MailRunGoing()) {
    if (TransportPanel* panel = Round()->panel) {
      panel->raise();
      panel->activateWindow();
    }
    return false;
  }
  if (target.account == nullptr) return false;
  auto round = std::make_unique<MailRound>();
  round->task = task;
  for (const auto& account : App().accounts) round->accounts.push_back(account.get());
  if (round->accounts.empty()) round->accounts.push_back(target.account);
  round->owner = target.owner;
  round->view = target.view;
  Round() = std::move(round);
  // The run syncs the mailbox itself: the watch gives up its connection now
  // and is started again after the run.
  if (App().mainWindow != nullptr)
    if (MailWatch* watch = App().mainWindow->MailWatcher()) watch->Stop();
  StartNext();
  return true;
}

}  // namespace

bool MailRunGoing() { return Round() != nullptr && !Round()->owner.isNull(); }

bool DeliverCommand(const CommandTarget& target) { return StartRound(target, TransportTask::Deliver); }
bool ReceiveCommand(const CommandTarget& target) { return StartRound(target, TransportTask::Receive); }
bool SendCommand(const CommandTarget& target) { return StartRound(target, TransportTask::Send); }

}  // namespace vellumite
