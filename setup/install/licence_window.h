#pragma once
// The installer's one window: the licence agreement with "Accept" and
// "Cancel". Accept installs and starts the installed client; Cancel ends
// without touching anything.

#include <QWidget>
#include <functional>
#include <string>

#include "setup/common/install_layout.h"
#include "setup/common/installer.h"

class QPlainTextEdit;
class QPushButton;

namespace vellumite::setup {

class LicenceWindow : public QWidget {
 public:
  // Starts the installed client; the installer passes one that runs it
  // directly (no shell), tests one that records the call.
  using Starter = std::function<void(const std::string& programDir)>;
  // Reports an incomplete installation to the user.
  using Reporter = std::function<void(const InstallResult& result)>;

  LicenceWindow(std::string sourceDir, InstallLayout layout, Starter starter, Reporter reporter);

  QPlainTextEdit* TextBox() const { return text_; }
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void Accept();

  std::string sourceDir_;
  InstallLayout layout_;
  Starter starter_;
  Reporter reporter_;
  QPlainTextEdit* text_;
  QPushButton* accept_;
  QPushButton* cancel_;
};

}  // namespace vellumite::setup
