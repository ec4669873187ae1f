/*
 * Runs one mail transport behind a small progress window and brings the run's requests over to the
 * window's thread. Start hands the task to the worker; Host sends store work to the relay object
 * and waits for it, while progress reports and the final result are queued there without waiting.
 * ShowProgress paints the reports, and Finish joins the worker, hides the window and calls the
 * stored callback. running_ is set by Start and cleared by Finish, and both progress and
 * cancelling are ignored without it.
 */
#include "transport/ui/transport_panel.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

#include "platform/api/code_pages.h"
#include "text/language_file.h"
#include "transport/ui/password_dialog.h"

namespace vellumite {
namespace {

// An empty caption counts as absent, so the built-in text appears in its place.
QString Caption(std::u16string_view section, std::u16string_view key, const char* fallback) {
  const std::u16string text = LangCaption(section, key);
  return text.empty() ? QString::fromUtf8(fallback) : QString::fromStdU16String(text);
}

// The window's own texts; "%1 of %2" stand for the message under way and the
// messages of the stage.
QString PanelText(std::u16string_view key, const char* fallback) {
  return Caption(u"TransportWnd", key, fallback);
}

// Moves the first dialog of `owner` that is shown into the middle of the
// owner's window, once the dialog has placed itself.
class CentreOnOwner : public QObject {
 public:
  // The filter sits on the application because the dialog to be moved is created later, inside the
  // modal call, and cannot be named here.
  explicit CentreOnOwner(QWidget* owner) : owner_(owner) { qApp->installEventFilter(this); }
  ~CentreOnOwner() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    // A null owner_ switches the filter off; the QPointer also turns null if the owner is
    // destroyed meanwhile.
    if (done_ || event->type() != QEvent::Show || dialog == nullptr || owner_ == nullptr ||
        dialog->parentWidget() != owner_)
      return false;
    done_ = true;
    // The cast reaches event(), which is public in QObject but protected in QWidget. This direct
    // call bypasses the event filters, so the Show does not come back here.
    static_cast<QObject*>(dialog)->event(event);  // its own placing first
    const QRect frame = dialog->frameGeometry();
    const QPoint centre = owner_->window()->frameGeometry().center();
    // Shifts the dialog by the distance between the two centres: with the owner's at (500, 400)
    // and the dialog's at (300, 300), it moves by (200, 100).
    dialog->move(dialog->pos() + centre - frame.center());
    // The Show was already delivered by hand; letting it through would run the dialog's showEvent
    // again, which could centre it on the screen once more.
    return true;
  }

 private:
  QPointer<QWidget> owner_;
  bool done_ = false;
};

}  // namespace

std::optional<std::u16string> AskTransportPassword(QWidget* owner, bool, std::u16string& user) {
  std::u16string name = user, password;
  // Must live until the question is answered, since its destructor removes the filter. With a
  // missing or hidden owner it does nothing and the dialog keeps its own place.
  CentreOnOwner centre(owner != nullptr && owner->isVisible() ? owner : nullptr);
  if (AskUserAndPassword(owner, name, password) != 1) return std::nullopt;
  user = name;
  return password;
}

std::unique_ptr<QMessageBox> RunFailureBox(QWidget* owner, const QString& title, const QString& text,
                                           const TransportResult& result) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
  if (!result.dialogue.empty()) box->setDetailedText(QString::fromStdString(result.dialogue));
  return box;
}

void ShowRunFailure(QWidget* owner, const QString& title, const QString& text,
                    const TransportResult& result) {
  RunFailureBox(owner, title, text, result)->exec();
}

class TransportPanel::Host : public TransportHost {
 public:
  Host(TransportPanel& panel, PasswordAsker asker) : panel_(panel), asker_(std::move(asker)) {}

  void RunOnOwner(const std::function<void()>& work) override {
    // A blocking queued call to the thread it is made from would deadlock, so there the work runs
    // directly.
    if (QThread::currentThread() == panel_.relay_->thread()) {
      work();
      return;
    }
    // An exception must not cross Qt's event dispatch, so it is caught on the owner's thread,
    // carried over here and thrown again on the caller's. The lambda may capture by reference
    // because the call waits for it.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        panel_.relay_.get(),
        [&] {
          try {
            work();
          } catch (...) {
            error = std::current_exception();
          }
        },
        Qt::BlockingQueuedConnection);
    if (error) std::rethrow_exception(error);
  }

  std::optional<std::u16string> AskPassword(bool outgoing, std::u16string& user) override {
    // Asked before the window shows anything of the run, over the window
    // that started it.
    QWidget* owner = panel_.parentWidget() != nullptr ? panel_.parentWidget() : &panel_;
    return asker_(owner, outgoing, user);
  }

  // Called often during a transfer: passed on at most every 50 ms, and at
  // every change of stage or message.
  void Progress(const TransportProgress& progress) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const bool step = progress.stage != last_.stage || progress.index != last_.index;
      // The clock is invalid before the first report, so that one passes even if it equals the
      // default last_. Later, reports for the same message at 0, 20 and 60 ms pass on the first
      // and the third.
      if (!step && clock_.isValid() && clock_.elapsed() < 50) return;
      clock_.start();
      last_ = progress;
    }
    // The report is copied into the queued call, so the run never waits for painting. Calls still
    // pending when relay_ is destroyed are dropped by Qt.
    QMetaObject::invokeMethod(
        panel_.relay_.get(), [panel = &panel_, progress] { panel->ShowProgress(progress); },
        Qt::QueuedConnection);
  }

 private:
  TransportPanel& panel_;
  PasswordAsker asker_;
  std::mutex mutex_;
  QElapsedTimer clock_;
  TransportProgress last_;
};

TransportPanel::TransportPanel(QWidget* owner, Account& account, TransportTask task,
                               ConnectionSettings settings, PasswordAsker asker)
    : QDialog(owner),
      account_(account),
      task_(task),
      settings_(std::move(settings)),
      relay_(std::make_unique<QObject>()),
      worker_(std::make_unique<TransportWorker>()) {
  host_ = std::make_unique<Host>(*this, std::move(asker));
  setWindowTitle(PanelText(u"Title", "Vellumite"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setMinimumWidth(300);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  cancel_ = new QPushButton(PanelText(u"Text05", "Cancel"), this);
  cancel_->setAutoDefault(false);
  layout->addWidget(status_);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
}

TransportPanel::~TransportPanel() {
  finished_ = nullptr;  // whoever waited for the end goes with this window
  worker_->Cancel();
  // The run may wait for this thread: answer it until it is over.
  while (running_ && worker_->Running()) {
    // Serves the blocking calls the run makes through relay_; joining straight away would deadlock
    // with a run waiting in RunOnOwner. A queued Finish may also be delivered here, and it ends
    // the loop by clearing running_.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  worker_->Join();
}

void TransportPanel::Start(std::function<void(const TransportResult&)> finished) {
  finished_ = std::move(finished);
  running_ = true;
  // ShowProgress takes a disabled button as the sign of a cancelled run, so a new run must enable
  // it again or its progress would stay unpainted.
  cancel_->setEnabled(true);
  status_->clear();
  // The window comes up with the run's first step, after any password
  // question, so that it never says it is connecting while it waits for an
  // answer.
  worker_->Start(task_, account_, *host_, settings_, CurrentCodePages(),
                 [this](const TransportResult& result) {
                   // This callback runs on the worker's thread, which cannot join itself. Queuing
                   // a copy of the result lets Finish do the join on the window's thread.
                   QMetaObject::invokeMethod(
                       relay_.get(), [this, result] { Finish(result); }, Qt::QueuedConnection);
                 });
}

void TransportPanel::Cancel() {
  if (!running_) return;
  cancel_->setEnabled(false);
  status_->setText(PanelText(u"Text04", "Cancelling…"));
  // Only raises the flag and does not wait; the window stays up until the queued Finish arrives.
  worker_->Cancel();
}

// QDialog's own reject would hide the window at once, while the run was still stopping.
void TransportPanel::reject() { Cancel(); }

void TransportPanel::ShowProgress(const TransportProgress& progress) {
  if (!running_) return;
  if (progress.stage != TransportProgress::Stage::Finished && !isVisible()) show();
  if (!cancel_->isEnabled()) return;  // "Cancelling…" stays until the end
  using Stage = TransportProgress::Stage;
  switch (progress.stage) {
    case Stage::Connecting:
      status_->setText(PanelText(u"Text01", "Connecting to the mail server…"));
      bar_->setRange(0, 0);  // busy: nothing to count yet
      return;
    case Stage::Sending:
    case Stage::Receiving: {
      const QString text = progress.stage == Stage::Sending
                               ? PanelText(u"Text02", "Sending message %1 of %2")
                               : PanelText(u"Text03", "Receiving message %1 of %2");
      status_->setText(text.arg(progress.index).arg(progress.count));
      const int count = static_cast<int>(std::min<size_t>(progress.count, 100000));
      // Each message takes 100 steps of the bar. The cap on the count keeps the range at
      // 10,000,000 or less, within int, and a count of 0 still gives 100 steps, because a range of
      // 0 to 0 would show the busy bar.
      bar_->setRange(0, std::max(count, 1) * 100);
      const int part =
          progress.bytesTotal > 0 ? static_cast<int>(100 * progress.bytesDone / progress.bytesTotal) : 0;
      // Message 2 of 3 with 512 of 1024 bytes done gives (2 - 1) * 100 + 50 = 150 of 300. An index
      // of 0 is not decremented, as size_t would wrap, and part stops at 100 so that a message
      // larger than announced does not run into the next one's steps.
      bar_->setValue(static_cast<int>(std::min<size_t>(progress.index - (progress.index > 0), 100000)) * 100 +
                     std::min(part, 100));
      return;
    }
    case Stage::Finished:
      return;
  }
}

void TransportPanel::Finish(const TransportResult& result) {
  // The result was queued from the end of the run, so this waits only for the thread's last steps.
  // The callback comes last and finds the window hidden and Running() false.
  worker_->Join();
  running_ = false;
  hide();
  if (finished_) finished_(result);
}

}  // namespace vellumite
