#pragma once
// The window of one mail run (send, receive or both): what is under way, a
// progress bar and a Cancel button. It is not modal: the main window goes on
// working while mail is sent and received. The run itself happens on a
// thread of its own; what it does to the store and the questions it asks
// come back to the window's thread.

#include <QDialog>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "transport/transport_run.h"

class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;

namespace vellumite {

class Account;

// Asks for the password of the incoming (or outgoing) server; the answer is
// used for this run only. `user` may be changed.
using PasswordAsker =
    std::function<std::optional<std::u16string>(QWidget* owner, bool outgoing, std::u16string& user)>;

// The password question of a run: the password dialog with the account's
// user name, centred on `owner`'s window; the answer is kept nowhere.
std::optional<std::u16string> AskTransportPassword(QWidget* owner, bool outgoing, std::u16string& user);

// The message of a failed run: `text` (the error's), and behind its
// "Show Details" button the server dialogue of the run (its password left
// out), when there is one. Not yet shown; ShowRunFailure runs it modally.
std::unique_ptr<QMessageBox> RunFailureBox(QWidget* owner, const QString& title, const QString& text,
                                           const TransportResult& result);
void ShowRunFailure(QWidget* owner, const QString& title, const QString& text, const TransportResult& result);

class TransportPanel : public QDialog {
 public:
  TransportPanel(QWidget* owner, Account& account, TransportTask task, ConnectionSettings settings,
                 PasswordAsker asker = AskTransportPassword);
  // Cancels a run still going and waits for its end, answering its
  // requests meanwhile.
  ~TransportPanel() override;

  // Starts the run; the window shows itself at the run's first step (after
  // the password questions, which come up over the owner). `finished` is
  // called on the window's thread once it is over.
  void Start(std::function<void(const TransportResult&)> finished);
  bool Running() const { return running_; }
  // Stops the run: the button is disabled at once, and the run gives up
  // what it waits for.
  void Cancel();

  QProgressBar* Bar() const { return bar_; }
  QPushButton* CancelButton() const { return cancel_; }
  QLabel* Status() const { return status_; }

 protected:
  void reject() override;  // Esc and the close box cancel

 private:
  class Host;
  void ShowProgress(const TransportProgress& progress);
  void Finish(const TransportResult& result);

  Account& account_;
  TransportTask task_;
  ConnectionSettings settings_;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::unique_ptr<QObject> relay_;  // receives the run's requests on this thread
  std::unique_ptr<Host> host_;
  std::unique_ptr<TransportWorker> worker_;
  std::function<void(const TransportResult&)> finished_;
  bool running_ = false;
};

}  // namespace vellumite
